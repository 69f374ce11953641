// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The results file of kvr_solve --prove, format 2: one fact a line, each
// ending in " CRC" (CRC-32 of the text before it, 8 lowercase hex digits),
// appended and forced to disk as it is proven:
//   kvarelo-prove 2 size N
//   lower V                  the value is at least V
//   survives B C,R ZONE      the king survives B walls after a first wall on
//                            C,R; ZONE (16 hex digits, bit = row * 8 + column,
//                            0-based) holds the squares that proof depends on
//   upper V C,R              a first wall on C,R traps within V walls
//   value V certificate FILE
// Format 1 had no checksums and is refused.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace solve {

// What the results file says about the current budget.
struct Progress {
    int lower = 1;                          // value >= lower
    int upper = 0;                          // 0: none proven beyond the trivial one
    std::map<int, std::uint64_t> survived;  // budget `lower`: root wall (internal square) -> zone
    bool torn = false;                      // the last line had no line end and was dropped
    std::size_t tornOffset = 0;             // where that line starts
    bool fresh = false;                     // no header yet: an empty file or a header cut short
};

std::uint32_t Crc32(std::string_view text);
// A lower-case hexadecimal word of exactly digits digits.
bool HexWord(std::string_view word, std::size_t digits, std::uint64_t& out);
// The words of a line, split at each single space.
std::vector<std::string_view> SplitWords(std::string_view line);
// text + " " + its checksum.
std::string ChecksummedLine(const std::string& text);

// Parses the whole file's text for a field of the size given. A last line
// without its line end (an interrupted append) is dropped; every other
// fault fails with "line N: ..." in error.
bool ParseResults(std::string_view text, int size, Progress& progress, std::string& error);

// Appends lines to the results file, each forced to disk.
class ResultsFile {
public:
    // Opens path for appending, creating it when missing, never through a
    // symbolic link and only when it is a regular file; truncates a torn
    // last line at tornOffset when given. nullptr with error on failure.
    static std::unique_ptr<ResultsFile> Open(const std::string& path, std::string& error,
                                             std::size_t tornOffset = std::string::npos);
    ~ResultsFile();
    ResultsFile(const ResultsFile&) = delete;
    ResultsFile& operator=(const ResultsFile&) = delete;
    // Writes text with its checksum and a line end, then fsync; false when
    // either fails (the line may then be missing or torn).
    bool Append(const std::string& text);

private:
    explicit ResultsFile(int fd) : fd_(fd) {}
    int fd_;
    std::mutex mutex_;
};

}  // namespace solve
