// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <random>
#include <utility>

namespace platform {

namespace {

std::atomic<void (*)()> g_beforeCommitHook{nullptr};

// Keeps ".<name>.<random>" within the 255 bytes a file name may have.
constexpr std::size_t kMaxNamePart = 200;
constexpr int kNameAttempts = 64;
constexpr std::size_t kRandomLength = 8;
constexpr int kLockAttempts = 16;
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool InAlphabet(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

std::string RandomPart() {
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t bits = 0;
    try {
        std::random_device device;
        bits = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
        // No entropy source: the clock and a counter still differ per attempt.
        bits = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^ static_cast<std::uint64_t>(::getpid());
    }
    std::string out;
    for (std::size_t i = 0; i < kRandomLength; ++i) {
        out += kAlphabet[bits % (sizeof(kAlphabet) - 1)];
        bits /= sizeof(kAlphabet) - 1;
    }
    return out;
}

// The folder part with its trailing "/" ("" for a bare name) and the name.
std::pair<std::string, std::string> SplitFolder(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

struct flock WholeFile() {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;  // l_start 0, l_len 0: the whole file
    return lock;
}

// 0 once fd holds the lock, else an errno value. The kernel has no lock
// wait with a time limit, so a taken lock is tried again every millisecond
// or so until the deadline; the pauses vary at random so that a waiter does
// not keep step with a holder that takes the lock over and over.
int LockWithin(int fd, std::chrono::steady_clock::time_point deadline) {
    std::minstd_rand jitter(static_cast<std::uint_fast32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ ::getpid()));
    for (;;) {
        struct flock lock = WholeFile();
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) return 0;
        if (errno != EAGAIN && errno != EACCES) return errno;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return ETIMEDOUT;
        const auto pause = std::min<std::chrono::steady_clock::duration>(
            std::chrono::microseconds(250 + jitter() % 1500), deadline - now);
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(pause);
        timespec ts{static_cast<time_t>(seconds.count()),
                    static_cast<long>(std::chrono::nanoseconds(pause - seconds).count())};
        ::nanosleep(&ts, nullptr);  // a signal only ends the pause early
    }
}

}  // namespace

AtomicFile::AtomicFile(std::string destination) : destination_(std::move(destination)) {}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Open() {
    if (fd_ >= 0) return true;
    failed_ = false;
    auto [folder, name] = SplitFolder(destination_);
    if (name.empty()) {
        errno = EISDIR;
        return false;
    }
    if (name.size() > kMaxNamePart) name.resize(kMaxNamePart);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate = folder + "." + name + "." + RandomPart();
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            temp_ = std::move(candidate);
            struct stat old {};
            if (::stat(destination_.c_str(), &old) == 0 && S_ISREG(old.st_mode))
                ::fchmod(fd_, old.st_mode & 07777);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool AtomicFile::Write(const void* data, std::size_t size) {
    if (fd_ < 0 || failed_) return false;
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFile::Commit() {
    if (fd_ < 0) return false;
    if (failed_ || ::fsync(fd_) != 0) {
        Discard();
        return false;
    }
    int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) {
        Discard();
        return false;
    }
    if (auto hook = g_beforeCommitHook.load()) hook();
    if (::rename(temp_.c_str(), destination_.c_str()) != 0) {
        Discard();
        return false;
    }
    temp_.clear();
    SyncFolder(SplitFolder(destination_).first);
    return true;
}

void AtomicFile::Discard() {
    int saved = errno;
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    errno = saved;
}

std::optional<std::string_view> DestinationOfTemporaryName(std::string_view fileName) {
    // "." + name + "." + kRandomLength characters, name not empty.
    if (fileName.size() < kRandomLength + 3 || fileName.front() != '.') return std::nullopt;
    const std::size_t dot = fileName.size() - kRandomLength - 1;
    if (fileName[dot] != '.') return std::nullopt;
    for (char c : fileName.substr(dot + 1))
        if (!InAlphabet(c)) return std::nullopt;
    std::string_view name = fileName.substr(1, dot - 1);
    if (name.size() > kMaxNamePart || name.find('/') != std::string_view::npos) return std::nullopt;
    return name;
}

std::size_t RemoveStaleTemporaryFiles(const std::string& folder,
                                      const std::function<bool(std::string_view)>& isDestination,
                                      std::chrono::seconds minAge) {
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return 0;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return 0;
    }
    const auto now = std::chrono::system_clock::now();
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        auto destination = DestinationOfTemporaryName(name);
        if (!destination || !isDestination(*destination)) continue;
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        const auto modified = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
        if (now - modified <= minAge) continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

FileLock::FileLock(std::string path) : path_(std::move(path)) {}

FileLock::~FileLock() { Unlock(); }

bool FileLock::Lock(std::chrono::milliseconds wait) {
    if (fd_ >= 0) return true;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Someone may remove or replace the lock file while we wait for it; a
    // lock on a file no longer at the path excludes nobody, so we try again.
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        struct stat seen {};
        if (::lstat(path_.c_str(), &seen) == 0 && !S_ISREG(seen.st_mode)) {
            errno = S_ISDIR(seen.st_mode) ? EISDIR : S_ISLNK(seen.st_mode) ? ELOOP : EINVAL;
            return false;
        }
        // O_NONBLOCK: a pipe that took the file's place meanwhile does not block the open.
        int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
        if (fd < 0) return false;
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            errno = EINVAL;
            return false;
        }
        if (int error = LockWithin(fd, deadline); error != 0) {
            ::close(fd);
            errno = error;
            return false;
        }
        struct stat now {};
        if (::lstat(path_.c_str(), &now) == 0 && now.st_dev == opened.st_dev && now.st_ino == opened.st_ino) {
            fd_ = fd;
            return true;
        }
        ::close(fd);
    }
    errno = EAGAIN;
    return false;
}

void FileLock::Unlock() {
    // Closing the only descriptor of the open file description releases its lock.
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

void AtomicFile::SetBeforeCommitHookForTesting(void (*hook)()) { g_beforeCommitHook.store(hook); }

}  // namespace platform
