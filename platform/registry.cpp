// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/registry.h"

// The file format is described in platform/hive.h.

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/hive.h"
#include "platform/paths.h"

namespace platform {

namespace {

using hive::Hive;
using hive::KeyPath;
using hive::SplitKey;

constexpr std::string_view kHiveFolderName = "ZANTO Software";

// Far longer than any healthy store holds the lock (a read, a write and two
// fsyncs), short enough that a hung holder does not hang us with it.
std::chrono::milliseconds g_lockWait{10'000};

enum class LoadResult { Loaded, Missing, Unreadable };

// What tells one version of a hive file from another without reading it.
struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    mode_t mode = 0;
    timespec mtime{};
    timespec ctime{};
};

Stamp StampOf(const struct stat& st) {
    return Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mode, st.st_mtim, st.st_ctim};
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
bool Before(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool SameStamp(const Stamp& a, const Stamp& b) {
    return a.dev == b.dev && a.ino == b.ino && a.size == b.size && a.mode == b.mode && SameTime(a.mtime, b.mtime) &&
           SameTime(a.ctime, b.ctime);
}

// File times come from the coarse clock. A file last changed before the
// coarse time at which we looked cannot change again without a new time;
// one changed at that very tick could, unseen, so it is read again.
timespec CoarseNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

bool SettledBefore(const Stamp& stamp, const timespec& lookedAt) {
    return Before(stamp.mtime, lookedAt) && Before(stamp.ctime, lookedAt);
}

// The parsed content of a hive file as last seen on disk.
struct Snapshot {
    bool valid = false;
    bool settled = false;  // its stamp tells every later change
    std::string file;
    LoadResult result = LoadResult::Missing;
    std::optional<Stamp> stamp;  // none for a missing file
    Hive hive;
    std::uint64_t generation = 0;
};

// A change to a hive: a key created, or a value set.
struct Change {
    KeyPath path;
    bool createKey = false;
    std::string name;
    std::string data;
};

struct HiveState {
    Snapshot snapshot;
    std::uint64_t generations = 0;
    HiveFileCounts counts;

    // The open transaction.
    int depth = 0;
    bool dropped = false;
    std::optional<Hive> working;  // the content with the pending changes
    LoadResult workingResult = LoadResult::Missing;
    std::uint64_t baseGeneration = 0;
    std::vector<Change> changes;
};

HiveState g_hives[2];

HiveState& StateOf(RootKey root) { return g_hives[root == RootKey::CurrentUser ? 0 : 1]; }

void ReadInto(HiveState& state, Snapshot& s, const timespec& lookedAt) {
    ++state.counts.reads;
    int fd = ::open(s.file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        s.result = errno == ENOENT ? LoadResult::Missing : LoadResult::Unreadable;
        return;  // not settled: the next look reads again
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        s.result = LoadResult::Unreadable;
        return;
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            s.result = LoadResult::Unreadable;
            return;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    s.stamp = StampOf(st);
    s.settled = SettledBefore(*s.stamp, lookedAt);
    if (auto parsed = Hive::Parse(text)) {
        s.hive = std::move(*parsed);
        s.result = LoadResult::Loaded;
    } else {
        s.result = LoadResult::Unreadable;
    }
}

// The snapshot of a hive, read again when its file changed.
Snapshot& Fresh(RootKey root) {
    HiveState& state = StateOf(root);
    Snapshot& s = state.snapshot;
    std::string file = HiveFile(root);
    const timespec lookedAt = CoarseNow();
    struct stat st {};
    const bool found = ::stat(file.c_str(), &st) == 0;
    const int error = found ? 0 : errno;
    if (s.valid && s.settled && s.file == file) {
        if (found ? s.stamp && SameStamp(*s.stamp, StampOf(st)) : error == ENOENT && !s.stamp) return s;
    }

    s = Snapshot{};
    s.valid = true;
    s.file = std::move(file);
    s.generation = ++state.generations;
    if (!found) {
        s.result = error == ENOENT ? LoadResult::Missing : LoadResult::Unreadable;
        s.settled = error == ENOENT;  // a file that appears has a stamp
    } else if (!S_ISREG(st.st_mode)) {
        // Folders, pipes and devices are never opened.
        s.result = LoadResult::Unreadable;
        s.stamp = StampOf(st);
        s.settled = SettledBefore(*s.stamp, lookedAt);
    } else {
        ReadInto(state, s, lookedAt);
    }
    return s;
}

// Takes the lock of a hive for a read-modify-replace, creating the hive
// folder first. Not locked when the folder cannot be made, the lock file is
// not a regular file or cannot be opened, or the wait ran out.
bool LockHive(RootKey root, FileLock& lock) {
    std::error_code ec;
    std::filesystem::path folder = HiveFolder(root);
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) return false;
    return lock.Lock(g_lockWait);
}

// Replaces the hive file; the caller holds its lock.
bool StoreHive(RootKey root, const Hive& hive) {
    HiveState& state = StateOf(root);
    // Our own write makes the snapshot old; the next look reads the file.
    state.snapshot.valid = false;
    ++state.counts.writes;
    AtomicFile file(HiveFile(root));
    return file.Open() && file.Write(hive.Serialize()) && file.Commit();
}

// True when hive changed.
bool Apply(Hive& hive, const Change& change) {
    if (change.createKey) {
        if (hive.KeyExists(change.path)) return false;
        hive.SectionFor(change.path);
        return true;
    }
    return hive.SetValue(hive.SectionFor(change.path), change.name, change.data);
}

// True when Apply would change hive.
bool Changes(const Hive& hive, const Change& change) {
    if (change.createKey) return !hive.KeyExists(change.path);
    auto section = hive.FindSection(change.path);
    if (!section) return true;
    const std::string* data = hive.FindValue(*section, change.name);
    return !data || *data != change.data;
}

// The content that reads and changes of a hive work on: the open
// transaction's, or the file's.
struct View {
    LoadResult result;
    Hive* hive;
};

View Current(RootKey root) {
    HiveState& state = StateOf(root);
    if (state.depth > 0) return View{state.workingResult, &*state.working};
    Snapshot& s = Fresh(root);
    return View{s.result, &s.hive};
}

// Makes a change: kept for the open transaction, or stored at once onto
// the file's content as read under the lock.
bool MakeChange(RootKey root, const View& view, Change change) {
    HiveState& state = StateOf(root);
    if (state.depth > 0) {
        if (Apply(*view.hive, change)) state.changes.push_back(std::move(change));
        return true;
    }
    if (!Changes(*view.hive, change)) return true;
    FileLock lock(HiveLockFile(root));
    if (!LockHive(root, lock)) return false;
    Snapshot& s = Fresh(root);
    if (s.result == LoadResult::Unreadable) return false;
    if (!Apply(s.hive, change)) return true;  // another process stored it already
    return StoreHive(root, s.hive);
}

std::string EnvDirectory(const char* name) {
    const char* value = std::getenv(name);
    // Empty and relative values are ignored, as XDG asks.
    if (value && value[0] == '/') return value;
    return {};
}

std::string HomeDirectory() {
    if (std::string home = EnvDirectory("HOME"); !home.empty()) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return ".";
}

}  // namespace

std::string HiveFolder(RootKey root) {
    const bool user = root == RootKey::CurrentUser;
    std::string base = EnvDirectory(user ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME");
    if (base.empty()) base = JoinPath(HomeDirectory(), user ? ".config" : ".local/share");
    return JoinPath(base, kHiveFolderName);
}

std::string HiveFile(RootKey root) {
    return JoinPath(HiveFolder(root), root == RootKey::CurrentUser ? "user.reg" : "system.reg");
}

std::string HiveLockFile(RootKey root) { return HiveFile(root) + ".lock"; }


namespace {

KeyPath TargetPath(const std::string& current, const std::string& key) {
    if (!key.empty() && key.front() == '\\') return SplitKey(key);
    KeyPath path = SplitKey(current);
    for (auto& part : SplitKey(key)) path.push_back(std::move(part));
    return path;
}

}  // namespace

bool Registry::OpenKey(const std::string& key, bool canCreate) {
    KeyPath target = TargetPath(current_, key);
    View view = Current(root_);
    target = view.hive->StoredSpelling(std::move(target));
    if (!view.hive->KeyExists(target)) {
        if (!canCreate || view.result == LoadResult::Unreadable) return false;
        if (!MakeChange(root_, view, Change{target, true, {}, {}})) return false;
    }
    current_ = hive::JoinKey(target);
    open_ = true;
    return true;
}

void Registry::CloseKey() {
    current_.clear();
    open_ = false;
}

bool Registry::KeyExists(const std::string& key) const {
    return Current(root_).hive->KeyExists(TargetPath(current_, key));
}

bool Registry::ValueExists(const std::string& name) const { return ReadString(name).has_value(); }

std::optional<std::string> Registry::ReadString(const std::string& name) const {
    if (!open_) return std::nullopt;
    View view = Current(root_);
    auto section = view.hive->FindSection(SplitKey(current_));
    if (!section) return std::nullopt;
    const std::string* data = view.hive->FindValue(*section, name);
    if (!data) return std::nullopt;
    return *data;
}

bool Registry::WriteString(const std::string& name, const std::string& value) {
    if (!open_) return false;
    View view = Current(root_);
    if (view.result == LoadResult::Unreadable) return false;
    return MakeChange(root_, view, Change{SplitKey(current_), false, name, value});
}

HiveTransaction::HiveTransaction(RootKey root) : root_(root) {
    HiveState& state = StateOf(root);
    if (state.depth++ > 0) return;
    Snapshot& s = Fresh(root);
    state.working = s.hive;
    state.workingResult = s.result;
    state.baseGeneration = s.generation;
    state.changes.clear();
    state.dropped = false;
}

HiveTransaction::~HiveTransaction() {
    if (done_) return;
    HiveState& state = StateOf(root_);
    if (--state.depth > 0) {
        state.dropped = true;
        return;
    }
    state.working.reset();
    state.changes.clear();
}

bool HiveTransaction::Commit() {
    if (done_) return false;
    done_ = true;
    HiveState& state = StateOf(root_);
    if (--state.depth > 0) return !state.dropped;

    Hive working = std::move(*state.working);
    std::vector<Change> changes = std::move(state.changes);
    state.working.reset();
    state.changes.clear();
    if (state.dropped) return false;
    if (changes.empty()) return true;

    // From the look at the file to its replacement no other store may come between.
    FileLock lock(HiveLockFile(root_));
    if (!LockHive(root_, lock)) return false;
    Snapshot& s = Fresh(root_);
    if (s.generation == state.baseGeneration) return StoreHive(root_, working);
    // Another process changed the file: the changes go onto its new content.
    if (s.result == LoadResult::Unreadable) return false;
    Hive rebuilt = s.hive;
    for (const Change& change : changes) Apply(rebuilt, change);
    return StoreHive(root_, rebuilt);
}

HiveFileCounts HiveFileCountsForTesting(RootKey root) { return StateOf(root).counts; }

std::chrono::milliseconds SetHiveLockWaitForTesting(std::chrono::milliseconds wait) {
    return std::exchange(g_lockWait, wait);
}

}  // namespace platform
