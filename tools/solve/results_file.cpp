// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/solve/results_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <vector>

namespace solve {

namespace {

// Reads and appends the line-based record of proven bounds. ParseResults takes the whole text,
// checks a line's checksum before its fields and folds the facts into a Progress, so that later
// lines tighten what earlier ones gave. The torn offset it reports is meant for ResultsFile::Open,
// which cuts the partial line off before Append puts a new one behind it. ParseResults and
// ChecksummedLine share Crc32, so reading and writing agree on the sum. Number is the common gate
// for small integers: one to three characters, no leading zero.
bool Number(std::string_view s, int& out) {
    if (s.empty() || s.size() > 3 || (s.size() > 1 && s[0] == '0')) return false;
    // from_chars stops at the first character it cannot use, so the end must be reached: "12x"
    // fails. It accepts a minus sign, so "-5" comes through and is left to the callers' range
    // checks.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// C,R on the field to the internal square (row * 8 + column, 0-based), or -1.
int Square(std::string_view s, int size) {
    const std::size_t comma = s.find(',');
    int c = 0, r = 0;
    if (comma == std::string_view::npos || !Number(s.substr(0, comma), c) || !Number(s.substr(comma + 1), r) ||
        c < 1 || r < 1 || c > size || r > size)
        return -1;
    // The stride is 8 on every field size: "3,2" gives (2 - 1) * 8 + 3 - 1 = 10.
    return (r - 1) * 8 + c - 1;
}

bool WriteAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        // write may take fewer bytes than asked, so the loop goes on with the rest.
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Without this a write that takes nothing would loop for ever.
        if (w == 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace

// out is set to zero and built digit by digit, so after false it may hold part of a word. Sixteen
// digits just fill the 64 bits; "1f" with digits 2 gives 1 * 16 + 15 = 31.
bool HexWord(std::string_view s, std::size_t digits, std::uint64_t& out) {
    if (s.size() != digits) return false;
    out = 0;
    for (char ch : s) {
        const int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
        if (d < 0) return false;
        out = out * 16 + static_cast<std::uint64_t>(d);
    }
    return true;
}

// Two spaces in a row give an empty word, and an empty text gives one empty word, so the result
// has at least one element and w[0] exists. The words are views into the caller's text and must
// not outlive it.
std::vector<std::string_view> SplitWords(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = s.find(' ', start);
        out.push_back(s.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos) return out;
        start = space + 1;
    }
}

// The usual reflected CRC-32, worked out bit by bit without a table; "123456789" gives cbf43926.
std::uint32_t Crc32(std::string_view text) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : text) {
        crc ^= ch;
        // 0 - 1 is all ones in unsigned arithmetic, so the polynomial is mixed in just when the
        // bit shifted out is set.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string ChecksummedLine(const std::string& text) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", Crc32(text));
    return text + " " + buf;
}

// Progress is reset first and filled line by line, so after false it may hold the facts before the
// faulty line and should not be used.
bool ParseResults(std::string_view text, int size, Progress& p, std::string& error) {
    p = Progress{};
    // The walls the builder could ever place: every square but the king's.
    const int most = size * size - 1;
    bool header = false;
    std::size_t start = 0;
    for (int number = 1; start < text.size(); ++number) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            // An append cut short: its work is simply done again.
            p.torn = true;
            p.tornOffset = start;
            break;
        }
        const std::string_view whole = text.substr(start, end - start);
        start = end + 1;
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        // This comes before the checksum test, which would otherwise reject such a line with a
        // less helpful message.
        if (number == 1 && whole.rfind("kvarelo-prove 1 ", 0) == 0)
            return fail("a results file of format 1, whose lines carry no checksums; it is not read. Move it away "
                        "to prove afresh");
        // The last space is the divider, so the text before it may hold spaces of its own.
        const std::size_t space = whole.rfind(' ');
        std::uint64_t sum = 0;
        if (space == std::string_view::npos || !HexWord(whole.substr(space + 1), 8, sum))
            return fail("no checksum at the end of the line");
        const std::string_view line = whole.substr(0, space);
        if (sum != Crc32(line)) return fail("checksum mismatch: the line is damaged");
        for (char ch : line)
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return fail("a control character");
        const auto w = SplitWords(line);
        int v = 0;
        if (!header) {
            int version = 0, n = 0;
            if (w.size() != 4 || w[0] != "kvarelo-prove" || w[2] != "size" || !Number(w[1], version) ||
                !Number(w[3], n))
                return fail("not the header of a results file of kvr_solve --prove");
            if (version != 2) return fail("a results file of format " + std::string(w[1]) + ", not 2");
            if (n != size)
                return fail("the results of the " + std::string(w[3]) + " x " + std::string(w[3]) +
                            " field, not of the " + std::to_string(size) + " x " + std::to_string(size) +
                            " field (another field size)");
            header = true;
            continue;
        }
        auto bound = [&](std::string_view s, int& out) {
            if (!Number(s, out)) return fail("a bound must be a whole number: " + std::string(s));
            if (out < 1 || out > most)
                return fail("the bound " + std::string(s) + " is outside 1.." + std::to_string(most) + " for this field");
            return true;
        };
        if (w[0] == "lower") {
            if (w.size() != 2) return fail("malformed lower bound");
            if (!bound(w[1], v)) return false;
            // Zones belong to one budget only. A higher bound makes those gathered so far useless,
            // so they go; an equal or lower one changes nothing.
            if (v > p.lower) {
                p.lower = v;
                p.survived.clear();
            }
        } else if (w[0] == "upper") {
            if (w.size() != 3) return fail("malformed upper bound");
            if (!bound(w[1], v)) return false;
            if (Square(w[2], size) < 0) return fail("the square " + std::string(w[2]) + " is not on the field");
            // Zero stands for no bound yet, so the first one is taken as it is and after that the
            // smallest wins.
            if (p.upper == 0 || v < p.upper) p.upper = v;
        } else if (w[0] == "survives") {
            std::uint64_t zone = 0;
            if (w.size() != 4) return fail("malformed survives line");
            if (!bound(w[1], v)) return false;
            const int sq = Square(w[2], size);
            if (sq < 0) return fail("the square " + std::string(w[2]) + " is not on the field");
            if (!HexWord(w[3], 16, zone)) return fail("the zone must be 16 hex digits: " + std::string(w[3]));
            // Zones for another budget are checked but not kept: after "lower 7" a line for 7
            // walls is stored and one for 6 is dropped. A repeated square replaces its zone.
            if (v == p.lower) p.survived[sq] = zone;
        } else if (w[0] == "value") {
            // Four words are the minimum, not the exact count, because the file name may contain
            // spaces. The line is only checked; it changes nothing in Progress.
            if (w.size() < 4 || w[2] != "certificate") return fail("malformed value line");
            if (!bound(w[1], v)) return false;
        } else if (w[0] == "kvarelo-prove") {
            return fail("a second header");
        } else {
            return fail("unknown line: " + std::string(w[0]));
        }
    }
    // start is still 0 only when no complete line was read.
    if (!header && start == 0) {
        p.fresh = true;  // empty, or a header cut short
        return true;
    }
    if (!header) {
        error = "line 1: not the header of a results file of kvr_solve --prove";
        return false;
    }
    // Equal bounds are allowed: they mean that the value is settled.
    if (p.upper != 0 && p.lower > p.upper) {
        error = "the lower bound " + std::to_string(p.lower) + " is above the upper bound " + std::to_string(p.upper);
        return false;
    }
    return true;
}

std::unique_ptr<ResultsFile> ResultsFile::Open(const std::string& path, std::string& error, std::size_t tornOffset) {
    struct stat seen {};
    // A missing path falls through to open, which creates it; the tests here give the precise
    // message for a path that exists.
    if (::lstat(path.c_str(), &seen) == 0) {
        if (S_ISLNK(seen.st_mode)) {
            error = path + " is a symbolic link";
            return nullptr;
        }
        if (!S_ISREG(seen.st_mode)) {
            error = path + " is not a regular file";
            return nullptr;
        }
    }
    // O_NOFOLLOW also refuses a link put there after lstat, and O_NONBLOCK keeps the open from
    // waiting on a pipe without a reader. O_APPEND puts each write at the current end, so no seek
    // is needed after the cut below.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                          0644);
    if (fd < 0) {
        error = "cannot write " + path;
        return nullptr;
    }
    // From here the object owns the descriptor, so the failing returns below close it.
    std::unique_ptr<ResultsFile> file(new ResultsFile(fd));
    struct stat st {};
    // This asks about the file actually opened, which the earlier look at the path cannot vouch
    // for.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
        return nullptr;
    }
    if (tornOffset != std::string::npos &&
        (::ftruncate(fd, static_cast<off_t>(tornOffset)) != 0 || ::fsync(fd) != 0)) {
        error = "cannot cut the torn last line of " + path;
        return nullptr;
    }
    return file;
}

ResultsFile::~ResultsFile() { ::close(fd_); }

bool ResultsFile::Append(const std::string& text) {
    const std::string line = ChecksummedLine(text) + "\n";
    // The lock covers both write and fsync, so lines from several threads cannot mix even when a
    // write is split.
    std::lock_guard<std::mutex> lock(mutex_);
    return WriteAll(fd_, line.data(), line.size()) && ::fsync(fd_) == 0;
}

}  // namespace solve
