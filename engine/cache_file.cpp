// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/cache_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>
#include <utility>

namespace engine {

namespace {

// ".<name>.<random>" stays within the 255 bytes of a file name.
constexpr std::size_t kMaxNamePart = 200;
// Shared by RandomPart and IsTemporaryNameFor; with another length, leftovers that carry the old
// one would no longer be recognized.
constexpr std::size_t kRandomLength = 8;
// Limits the retries when temporary names turn out to be taken.
constexpr int kNameAttempts = 64;
// InAlphabet must accept exactly these 62 characters, or the cleanup would overlook some temporary
// files.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Leaves out the terminating zero: 63 bytes, 62 characters.
constexpr std::size_t kAlphabetSize = sizeof(kAlphabet) - 1;

// Null selects the random generator. Atomic, so that writers on other threads may read it while it
// is set.
std::atomic<std::string (*)()> g_nameSource{nullptr};

// Plain ranges instead of isalnum, whose answer depends on the locale.
bool InAlphabet(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

std::string RandomPart() {
    if (auto source = g_nameSource.load()) return source();
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t bits = 0;
    // std::random_device may throw when it has no source, and a write should not fail for that.
    try {
        std::random_device device;
        bits = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
        // No entropy source: the clock, a counter and the process still differ per attempt.
        bits = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^ (static_cast<std::uint64_t>(::getpid()) << 40);
    }
    std::string out;
    // Takes eight base-62 digits, lowest first. 62^8 is below 2^48, so 64 bits are enough for all
    // of them.
    for (std::size_t i = 0; i < kRandomLength; ++i) {
        out += kAlphabet[bits % kAlphabetSize];
        bits /= kAlphabetSize;
    }
    return out;
}

// The folder part (".", or the path before the last slash, "/" for the root) and the name.
std::pair<std::string, std::string> SplitFolder(const std::string& path) {
    // "a.bin" gives "." and "a.bin", "/a.bin" gives "/" and "a.bin", and "d/" gives "d" with an
    // empty name, which the callers turn down.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Owns a descriptor and, unlike a plain guard, lets the writer close early and see the result,
// since a write error may show only at close.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    // The number is given up before the close, so the destructor cannot close it again even when
    // this close fails. Nothing open counts as success.
    bool Close() { return fd_ < 0 || ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

// Both limits are inclusive; equal limits ask for an exact size. A file that changes its length
// while being read gives nullopt instead of partial content.
std::optional<std::vector<std::uint8_t>> Read(const std::string& path, std::size_t minBytes, std::size_t maxBytes) {
    // Anything but a regular file is not even opened (opening a device may act);
    // O_NONBLOCK: should a pipe take its place meanwhile, it opens at once and fstat turns it away.
    struct stat seen {};
    if (::lstat(path.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode)) return std::nullopt;
    // O_NOFOLLOW covers a link put in place after the lstat, and O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    Fd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.ok()) return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // Checked before the vector is made, so a file that is too large costs no memory.
    if (size < minBytes || size > maxBytes) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::size_t done = 0;
    // One byte past the size the file had: it must not have grown meanwhile.
    for (;;) {
        std::uint8_t extra;
        // Once the vector is full, reads go to the spare byte. A file of 5 bytes takes one read of
        // 5, if it comes whole, and one of 1 that must find the end; an empty file starts with the
        // spare byte.
        std::uint8_t* at = done < bytes.size() ? bytes.data() + done : &extra;
        const std::size_t want = done < bytes.size() ? bytes.size() - done : 1;
        const ssize_t n = ::read(fd.get(), at, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        if (at == &extra) return std::nullopt;
        done += static_cast<std::size_t>(n);
    }
    // The end came early: the file has shrunk since fstat.
    if (done != bytes.size()) return std::nullopt;
    return bytes;
}

// Goes on after a short write or an interrupting signal until all bytes are out. With size 0 it
// succeeds at once, and p is not used.
bool WriteAll(int fd, const std::uint8_t* p, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path, std::size_t maxBytes) {
    return Read(path, 0, maxBytes);
}

std::optional<std::vector<std::uint8_t>> ReadRegularFileOfSize(const std::string& path, std::size_t size) {
    return Read(path, size, size);
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    const auto [folder, name] = SplitFolder(path);
    // These names stand for folders or for nothing, so no file could take their place.
    if (name.empty() || name == "." || name == "..") return false;
    // Create, rename and flush in the one folder, whatever happens to its path meanwhile.
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.ok()) return false;
    std::string prefix(1, '.');
    prefix.append(name, 0, kMaxNamePart).push_back('.');
    std::string temp;
    int created = -1;
    for (int attempt = 0; attempt < kNameAttempts && created < 0; ++attempt) {
        temp = prefix + RandomPart();
        // O_EXCL makes a taken name, even a dangling link, fail with EEXIST, which calls for
        // another name. With any other error a new name would not help.
        created = ::openat(dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                           0644);
        if (created < 0 && errno != EEXIST) return false;
    }
    if (created < 0) return false;
    Fd file(created);
    // The content is flushed before the rename; otherwise a crash could leave the final name on a
    // file whose bytes never reached the disk.
    const bool written = WriteAll(file.get(), bytes.data(), bytes.size()) && ::fsync(file.get()) == 0;
    // Close comes first in the condition, so it happens even after a failed write, and the rename
    // runs only when all before it succeeded. Both names lie in one folder, so the rename swaps
    // the file in one step.
    if (!file.Close() || !written || ::renameat(dir.get(), temp.c_str(), dir.get(), name.c_str()) != 0) {
        ::unlinkat(dir.get(), temp.c_str(), 0);
        return false;
    }
    ::fsync(dir.get());  // the rename itself; the new file is complete either way
    return true;
}

// Mirrors how the writer builds the name, with the same cut at kMaxNamePart. For "a.bin",
// ".a.bin.Ab3dE9xZ" fits: 5 + 8 + 2 = 15 characters.
bool IsTemporaryNameFor(std::string_view fileName, std::string_view name) {
    name = name.substr(0, kMaxNamePart);
    if (name.empty() || fileName.size() != name.size() + kRandomLength + 2) return false;
    // The length test above has to come first, as it keeps these positions inside fileName.
    if (fileName[0] != '.' || fileName.substr(1, name.size()) != name || fileName[name.size() + 1] != '.')
        return false;
    for (char c : fileName.substr(name.size() + 2))
        if (!InAlphabet(c)) return false;
    return true;
}

std::size_t RemoveStaleFiles(const std::string& folder, const std::function<bool(std::string_view)>& matches,
                             std::chrono::seconds minAge) {
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return 0;
    // On success the stream takes over dirFd: it stays usable for the calls below until closedir
    // closes it.
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return 0;
    }
    // Read once for the whole pass. A file written later, or dated in the future, has a negative
    // age and stays.
    const auto now = std::chrono::system_clock::now();
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view fileName = entry->d_name;
        if (fileName == "." || fileName == ".." || !matches(fileName)) continue;
        struct stat st {};
        // Judges the entry itself, not what a link points to.
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        const auto modified = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
        // A file exactly minAge old still stays.
        if (now - modified <= minAge) continue;
        // Counts only what this call removed; a file that another process deleted first is not
        // included.
        if (::unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

std::size_t RemoveStaleTemporaryFiles(const std::string& path, std::chrono::seconds minAge) {
    const auto [folder, name] = SplitFolder(path);
    if (name.empty()) return 0;
    // The init-capture gives the lambda a name it may capture where a structured binding is not
    // allowed. The reference holds, since the lambda is used only during this call.
    return RemoveStaleFiles(
        folder, [&name = name](std::string_view fileName) { return IsTemporaryNameFor(fileName, name); }, minAge);
}

// The results of mkdir are ignored, because a level that exists already is no failure; the check
// at the end decides. "/a/b" tries "/a", then "/a/b".
bool PrepareFolder(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();  // "dir/" would follow a link at dir
    // Only an empty argument gets here empty, since the stripping above leaves "/" alone.
    if (path.empty()) return false;
    // Each missing level in turn; an existing one, link or not, is left as it is.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
    struct stat st {};
    // lstat does not follow a link in the last component, so a link to a folder gives false.
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A plain function pointer, so source cannot be a lambda with captures.
void SetTemporaryNameSourceForTesting(std::string (*source)()) { g_nameSource.store(source); }

}  // namespace engine
