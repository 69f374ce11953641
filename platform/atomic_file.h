// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Writes a file so that readers see either its old content or the whole new
// one, never a part.
//
// The bytes go to a temporary file beside the destination (same folder, a
// name of the form ".<name>.<random>"), which Commit() flushes to disk and
// renames over the destination. Destroyed without a commit, the temporary
// file is removed and the destination stays as it was. Failures are return
// values; nothing throws.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class AtomicFile {
public:
    explicit AtomicFile(std::string destination);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file. False when it cannot be created (missing
    // folder, no rights); errno tells why. An existing destination lends it
    // its permission bits.
    bool Open();
    bool IsOpen() const { return fd_ >= 0; }

    // Appends bytes to the temporary file. False when the file is not open
    // or writing fails; after a failure the file can no longer be committed.
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }

    // Flushes the temporary file to disk and renames it over the destination.
    // On failure the temporary file is removed and the destination is left
    // untouched.
    bool Commit();

    // Removes the temporary file; the destination stays as it was.
    void Discard();

    const std::string& Destination() const { return destination_; }
    // The temporary file while it exists, "" otherwise.
    const std::string& TemporaryPath() const { return temp_; }

    // Runs hook in Commit() after the temporary file is complete and flushed,
    // right before the rename; nullptr removes it. Lets a test stop a process
    // at that point.
    static void SetBeforeCommitHookForTesting(void (*hook)());

private:
    std::string destination_;
    std::string temp_;
    int fd_ = -1;
    bool failed_ = false;
};

// An exclusive advisory lock on a lock file, held from Lock() until
// Unlock() or destruction, to serialise a read-modify-replace of the file
// beside it. It is an open file description lock (F_OFD_SETLK): it belongs
// to this object's own open of the lock file, so two threads of one process
// exclude each other as two processes do, and no close() of another
// descriptor of the file drops it. The lock file is created (mode 0600)
// when missing and never removed: removing a lock file races with the next
// process that opens it. A lock path that is a symbolic link or anything
// but a regular file is never opened.
class FileLock {
public:
    explicit FileLock(std::string path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock, waiting at most `wait` for another holder to let go.
    // False when the lock file cannot be opened or is no regular file, or
    // the wait ran out (errno ETIMEDOUT); nothing is held then.
    bool Lock(std::chrono::milliseconds wait);
    void Unlock();
    bool IsLocked() const { return fd_ >= 0; }

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

// The destination name that a temporary file name of the form
// ".<name>.<random>" stands for, or nullopt for any other name.
std::optional<std::string_view> DestinationOfTemporaryName(std::string_view fileName);

// Removes from folder the temporary files that a process ended before
// Commit() or Discard() left behind: regular files whose name is a temporary
// name for a destination that isDestination accepts, last modified more than
// minAge ago. Nothing else is touched. Returns how many were removed.
std::size_t RemoveStaleTemporaryFiles(const std::string& folder,
                                      const std::function<bool(std::string_view)>& isDestination,
                                      std::chrono::seconds minAge);

}  // namespace platform
