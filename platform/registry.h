// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A registry in the manner of the Windows one, kept in two text files.
//
// HKEY_CURRENT_USER lives in $XDG_CONFIG_HOME/ZANTO Software/user.reg
// (default ~/.config), HKEY_LOCAL_MACHINE in
// $XDG_DATA_HOME/ZANTO Software/system.reg (default ~/.local/share). Key
// paths are "\"-separated; key and value names are compared without regard
// to ASCII letter case. Only string values exist. Every change rewrites its
// hive file atomically; a HiveTransaction gathers many changes into one
// rewrite. Lines of a hive that cannot be parsed read as nothing and are
// written back unchanged.
//
// A parsed hive is kept while its file is unchanged on disk (same file,
// size, modification and change times), so reading many values reads the
// file once. Everything runs on one thread.
//
// Every store re-reads the hive and replaces it while holding an exclusive
// lock on "<hive>.lock" beside it (see FileLock), so no store overwrites
// one that another process made meanwhile. A store fails, leaving the hive
// as it was, when the lock path is not a regular file or the lock stays
// taken for ten seconds (a hung holder). Reads take no lock: the file is
// only ever replaced whole.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

enum class RootKey { CurrentUser, LocalMachine };

// The folder of a hive, read from the environment at every call.
std::string HiveFolder(RootKey root);
// The hive file itself.
std::string HiveFile(RootKey root);
// The lock file beside it, taken by every store.
std::string HiveLockFile(RootKey root);

// One session on a hive: a root and the key opened last, like the registry
// object of the Windows toolkit. It holds no file open between calls.
class Registry {
public:
    explicit Registry(RootKey root) : root_(root) {}

    // Opens key (relative to the current key, or from the root when it
    // starts with "\"); with canCreate a missing key is created and stored.
    // False when the key is missing and may not be created, or storing fails.
    bool OpenKey(const std::string& key, bool canCreate);
    void CloseKey();

    // The key exists (relative to the current key, or from the root when it
    // starts with "\"). A key exists when it was created or has a subkey.
    bool KeyExists(const std::string& key) const;
    bool ValueExists(const std::string& name) const;

    // The string value name of the current key, or std::nullopt.
    std::optional<std::string> ReadString(const std::string& name) const;
    // Stores the value under the current key; false when the hive cannot be written.
    bool WriteString(const std::string& name, const std::string& value);

    // The current key from the root, "" when none is open.
    const std::string& CurrentPath() const { return current_; }

private:
    RootKey root_;
    std::string current_;
    bool open_ = false;
};

// Gathers the changes that any Registry makes to one hive while it lives
// and stores them in Commit() with one atomic replace of the hive file, so
// that a crash leaves either none of them or all. Until then the changes
// are seen by every read of that hive in this process and by no other
// process. Destroyed without a commit, the changes are dropped.
// Transactions on one hive nest; the outermost one stores.
class HiveTransaction {
public:
    explicit HiveTransaction(RootKey root);
    ~HiveTransaction();
    HiveTransaction(const HiveTransaction&) = delete;
    HiveTransaction& operator=(const HiveTransaction&) = delete;

    // Stores the changes, applied again to the file's content should
    // another process have changed it meanwhile. False when the hive cannot
    // be written (as a single WriteString would fail) or an inner
    // transaction was dropped; the file then stays as it was.
    bool Commit();

private:
    RootKey root_;
    bool done_ = false;
};

// How often this process opened a hive file: to read it, and to write a new
// one (each write is one atomic replace).
struct HiveFileCounts {
    std::uint64_t reads = 0;
    std::uint64_t writes = 0;
};
HiveFileCounts HiveFileCountsForTesting(RootKey root);

// How long a store waits for the hive lock before it fails; a test shortens
// it. Returns the previous wait.
std::chrono::milliseconds SetHiveLockWaitForTesting(std::chrono::milliseconds wait);

}  // namespace platform
