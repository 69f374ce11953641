// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Stores of several processes and threads into one hive, serialised by the
// lock file beside it.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/registry.h"
#include "tests/support/temp_dirs.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::AtomicFile;
using platform::FileLock;
using platform::HiveTransaction;
using platform::Registry;
using platform::RootKey;
using testsupport::Entries;
using testsupport::ReadFile;

namespace {

// Stops at the first step that fails, so Commit() is not reached after a failed open or write, and
// the caller gets false.
bool WriteWhole(const fs::path& path, const std::string& text) {
    AtomicFile file(path.string());
    return file.Open() && file.Write(text) && file.Commit();
}

// Waits for a child and gives its exit code, -1 when it did not exit.
int ExitCodeOf(pid_t child) {
    int status = 0;
    // A child killed by a signal counts as -1 too, so a crash can't pass for the exit code 0 that
    // the tests expect.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Another process that holds a lock until Release(), then runs whileHeld
// (still holding it) and lets go by ending.
class LockHolder {
public:
    // Uses two pipes. The child sends one byte through ready once it has the lock, and waits on
    // release until the parent closes its end. The constructor blocks until the child has reported
    // or ended, so Locked() is final when it returns.
    LockHolder(const fs::path& lockFile, void (*whileHeld)() = nullptr) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            // Created after the fork, so the lock belongs to the child alone and the parent has no
            // part in it.
            FileLock lock(lockFile.string());
            // Ending here closes the child's end of ready without a byte, which the parent sees as
            // a lock not taken. _exit() is used throughout the child so that the copied test
            // program runs no destructors or exit handlers.
            if (!lock.Lock(0ms)) _exit(2);
            char c = 'x';
            if (::write(ready[1], &c, 1) != 1) _exit(3);
            // No byte is ever sent on release: read() blocks until every write end is closed and
            // then gives 0. The child closed its own copy above, or this loop would not end.
            while (::read(release[0], &c, 1) > 0) {
            }
            // Still under the lock, so what it stores is in place before a waiting process can go
            // on.
            if (whileHeld) whileHeld();
            _exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        // Kept open as long as the child is to hold the lock; closing it is the signal to go on.
        release_ = release[1];
        char c;
        // Gives 1 for the child's byte and 0 when the child ended without one. The parent's own
        // write end must be closed first, otherwise a failed child would leave this read waiting
        // for good.
        locked_ = child_ > 0 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    // Ends and reaps the child even when a failed ASSERT leaves the test early.
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool Locked() const { return locked_; }

    // Lets the holder go on and end; its exit code.
    int Release() {
        // The exchange leaves -1 behind, so a second call, such as the destructor's after an
        // explicit Release(), closes nothing twice and returns -1.
        if (release_ >= 0) ::close(std::exchange(release_, -1));
        if (child_ <= 0) return -1;
        return ExitCodeOf(std::exchange(child_, -1));
    }

private:
    // -1 in this field and the next means there is no child to wait for and no pipe end to close,
    // which is also the state after a failed pipe().
    pid_t child_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

class HiveLockTest : public ::testing::Test {
protected:
    fs::path UserHive() const { return home_.config() / "ZANTO Software" / "user.reg"; }
    // The suffix is added to the whole name, giving user.reg.lock; the .reg extension is not
    // replaced.
    fs::path LockFile() const { return UserHive().string() + ".lock"; }

    // A failed ASSERT in here leaves only this helper; the calling test is marked as failed but
    // goes on.
    void WriteUserHive(const std::string& text) const {
        fs::create_directories(UserHive().parent_path());
        ASSERT_TRUE(WriteWhole(UserHive(), text));
    }

    // Lives as long as the test, so the parent and the children it forks work on the same user
    // hive.
    testsupport::ScopedXdgHome home_;
};

// --- Two processes storing into one hive -------------------------------------

enum class Stores { Transactions, SingleWrites };

// One way of storing, with the label that becomes the test's name.
struct HammerCase {
    const char* label;
    Stores stores;
};
void PrintTo(const HammerCase& c, std::ostream* os) { *os << c.label; }

constexpr int kProcesses = 2;
// Rounds run from 0 to 299, so each process leaves the values T0 to T299 and a last counter of
// 299.
constexpr int kRounds = 300;

// One process's rounds; the exit code counts the stores that failed or
// whose value this process did not read back.
[[noreturn]] void Hammer(int id, const HammerCase& c, int startFd) {
    char ch;
    // Blocks until all write ends of the start pipe are closed, then gives 0. Only an error is
    // negative, and its code 100 lies above the 0 to 99 used for counted failures.
    if (::read(startFd, &ch, 1) < 0) _exit(100);
    const std::string me = std::to_string(id);
    int failures = 0;
    for (int i = 0; i < kRounds; ++i) {
        const std::string round = std::to_string(i);
        // Optional, so that one loop serves both variants: with it the three writes of a round are
        // committed together, without it each write is a store of its own. It ends with the round.
        std::optional<HiveTransaction> transaction;
        if (c.stores == Stores::Transactions) transaction.emplace(RootKey::CurrentUser);
        Registry reg(RootKey::CurrentUser);
        // Three values in two keys: T is never written twice, Counter belongs to this process
        // alone, and Shared is fought over by both.
        bool ok = reg.OpenKey("\\Hammer\\P" + me, true) && reg.WriteString("T" + round, "1") &&
                  reg.OpenKey("\\Hammer", true) && reg.WriteString("Counter" + me, round) &&
                  reg.WriteString("Shared", me + ":" + round);
        // Commit() stands first so that it is called even after a failed write.
        if (transaction) ok = transaction->Commit() && ok;
        // Reads back its own counter and not Shared, which the other process may have replaced by
        // now.
        if (!ok || reg.ReadString("Counter" + me) != round) ++failures;
    }
    // An exit status keeps only eight bits: 256 failures would come out as 0 and look like
    // success, hence the cap at 99.
    _exit(failures > 99 ? 99 : failures);
}

class HammerTest : public HiveLockTest, public ::testing::WithParamInterface<HammerCase> {};

TEST_P(HammerTest, NoStoreOfEitherProcessIsLost) {
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int id = 0; id < kProcesses; ++id) {
        pid_t child = ::fork();
        // Leaves the loop without a failure yet, so that the pipe is closed below and a child
        // already forked can start and end.
        if (child < 0) break;
        if (child == 0) {
            ::close(start[1]);
            // Does not return, so the child never gets to the parent's part of the loop and forks
            // no children of its own.
            Hammer(id, GetParam(), start[0]);
        }
        children.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);  // both start at once
    ASSERT_EQ(children.size(), static_cast<std::size_t>(kProcesses));
    // Waiting for both comes before any reading, so the checks below see the final hive.
    for (pid_t child : children) EXPECT_EQ(ExitCodeOf(child), 0) << "stores that answered false";

    Registry reg(RootKey::CurrentUser);
    std::set<std::string> lastShared;
    for (int id = 0; id < kProcesses; ++id) {
        const std::string me = std::to_string(id);
        ASSERT_TRUE(reg.OpenKey("\\Hammer\\P" + me, false));
        int lost = 0;
        // A missing value compares unequal to "1" as well, so lost counts both absent and wrong
        // values.
        for (int i = 0; i < kRounds; ++i) lost += reg.ReadString("T" + std::to_string(i)) != "1";
        EXPECT_EQ(lost, 0) << "rounds of process " << id << " lost";
        ASSERT_TRUE(reg.OpenKey("\\Hammer", false));
        EXPECT_EQ(reg.ReadString("Counter" + me), std::to_string(kRounds - 1)) << "process " << id;
        // Collects the two possible final values of Shared, "0:299" and "1:299"; which one wins
        // depends on timing.
        lastShared.insert(me + ":" + std::to_string(kRounds - 1));
    }
    // The last store of all was the last round of one of them.
    ASSERT_TRUE(reg.OpenKey("\\Hammer", false));
    // Anything else, say "0:150", would mean that an old state was written over a newer one. An
    // absent value becomes an empty string, which is not in the set.
    EXPECT_EQ(lastShared.count(reg.ReadString("Shared").value_or("")), 1u) << reg.ReadString("Shared").value_or("");
}

INSTANTIATE_TEST_SUITE_P(Stores, HammerTest,
                         ::testing::Values(HammerCase{"Transactions", Stores::Transactions},
                                           HammerCase{"SingleWrites", Stores::SingleWrites}),
                         [](const auto& test) { return std::string(test.param.label); });

// --- A lock held by another process ------------------------------------------

// What the holder stores while it holds the lock, as another process's
// store would.
void StoreTheirs() {
    // Runs in the holder's process and writes the file directly, since a store through Registry
    // would wait for the lock this process already has.
    const std::string hive = platform::HiveFile(RootKey::CurrentUser);
    // The code 5 reaches the test through Release(), apart from the 2 and 3 of the holder itself.
    if (!WriteWhole(hive, "ZANTO REGISTRY 1\n[A]\n\"Old\"=\"1\"\n\"Theirs\"=\"1\"\n")) _exit(5);
}

struct HeldCase {
    const char* label;
    Stores stores;
};
void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.label; }

class HeldLockTest : public HiveLockTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldLockTest, AStoreWaitsForTheHolderAndKeepsItsStore) {
    WriteUserHive("ZANTO REGISTRY 1\n[A]\n\"Old\"=\"1\"\n");
    Registry reg(RootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey("\\A", false));
    // Reading now means that reg has seen the hive before the holder adds Theirs. If the later
    // store were built on this old view, Theirs would be lost.
    ASSERT_EQ(reg.ReadString("Old"), "1");

    LockHolder holder(LockFile(), &StoreTheirs);
    ASSERT_TRUE(holder.Locked());
    // The holder stores and lets go a moment after our store began to wait.
    int holderExit = -1;
    // Needs a thread of its own because the test's thread is about to block in the store.
    std::thread releaser([&] {
        std::this_thread::sleep_for(200ms);
        holderExit = holder.Release();
    });
    bool stored;
    if (GetParam().stores == Stores::Transactions) {
        HiveTransaction transaction(RootKey::CurrentUser);
        stored = reg.WriteString("Mine", "1");
        // Commits whatever WriteString() answered; both must succeed for stored to be true.
        stored = transaction.Commit() && stored;
    } else {
        stored = reg.WriteString("Mine", "1");
    }
    // holderExit is written by the other thread, so it may be read only after this join.
    releaser.join();
    EXPECT_EQ(holderExit, 0);
    EXPECT_TRUE(stored);
    // Theirs comes from the holder and Mine from the waiting store. The empty line before [A],
    // absent from both texts written by hand, shows that the registry wrote this file.
    EXPECT_EQ(ReadFile(UserHive()), "ZANTO REGISTRY 1\n\n[A]\n\"Old\"=\"1\"\n\"Theirs\"=\"1\"\n\"Mine\"=\"1\"\n");
}

INSTANTIATE_TEST_SUITE_P(Stores, HeldLockTest,
                         ::testing::Values(HeldCase{"Transaction", Stores::Transactions},
                                           HeldCase{"SingleWrite", Stores::SingleWrites}),
                         [](const auto& test) { return std::string(test.param.label); });

class ShortLockWait {
public:
    // The setter returns the wait that was set before, which the destructor puts back however the
    // test ends.
    ShortLockWait() : old_(platform::SetHiveLockWaitForTesting(100ms)) {}
    ~ShortLockWait() { platform::SetHiveLockWaitForTesting(old_); }

private:
    std::chrono::milliseconds old_;
};

TEST_F(HiveLockTest, AHolderThatNeverLetsGoFailsTheStoreButNotTheReads) {
    const std::string text = "ZANTO REGISTRY 1\n[A]\n\"V\"=\"1\"\n";
    WriteUserHive(text);
    // Must be set before the stores below, each of which waits its full time in vain.
    ShortLockWait shortWait;
    LockHolder holder(LockFile());
    ASSERT_TRUE(holder.Locked());

    Registry reg(RootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey("\\A", false));
    EXPECT_FALSE(reg.WriteString("V", "2"));
    // Creating a key is a store too and needs the lock, unlike opening the existing key above.
    EXPECT_FALSE(reg.OpenKey("\\B", true));
    {
        HiveTransaction transaction(RootKey::CurrentUser);
        // Inside a transaction the write is only gathered and succeeds; the lock that can't be had
        // shows at Commit().
        ASSERT_TRUE(reg.WriteString("V", "3"));
        EXPECT_FALSE(transaction.Commit());
    }
    EXPECT_EQ(ReadFile(UserHive()), text);
    // Neither the failed "2" nor the uncommitted "3" may linger in what reg reads.
    EXPECT_EQ(reg.ReadString("V"), "1");
    EXPECT_TRUE(reg.WriteString("V", "1"));  // no change, nothing to store

    EXPECT_EQ(holder.Release(), 0);
    // The same object can store again once the lock is free; the earlier failures leave it usable.
    EXPECT_TRUE(reg.WriteString("V", "2"));
    EXPECT_EQ(reg.ReadString("V"), "2");
}

// --- Lock paths that must not be used ----------------------------------------

enum class BadLock { Symlink, DanglingSymlink, Fifo, Folder };

struct BadLockCase {
    const char* label;
    BadLock kind;
};
void PrintTo(const BadLockCase& c, std::ostream* os) { *os << c.label; }

class BadLockTest : public HiveLockTest, public ::testing::WithParamInterface<BadLockCase> {};

TEST_P(BadLockTest, StoresFailAtOnceAndTouchNothing) {
    const std::string text = "ZANTO REGISTRY 1\n[A]\n\"V\"=\"1\"\n";
    WriteUserHive(text);
    // Lies outside the hive's folder, so it does not disturb the check of that folder's entries at
    // the end.
    const fs::path target = home_.config() / "target";
    switch (GetParam().kind) {
        case BadLock::Symlink:
            // The content would show if a store followed the link and truncated or wrote the file.
            ASSERT_TRUE(WriteWhole(target, "not a lock"));
            fs::create_symlink(target, LockFile());
            break;
        // Here the target does not exist; following the link with a creating open would make it.
        case BadLock::DanglingSymlink: fs::create_symlink(target, LockFile()); break;
        // Opening a pipe can block until the other end is opened, so a store could hang here.
        case BadLock::Fifo: ASSERT_EQ(::mkfifo(LockFile().c_str(), 0600), 0); break;
        case BadLock::Folder: fs::create_directory(LockFile()); break;
    }
    // Looks at the entry itself and not at what a link points to.
    const auto type = fs::symlink_status(LockFile()).type();
    const auto targetBefore = ReadFile(target);

    Registry reg(RootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey("\\A", false));
    EXPECT_FALSE(reg.WriteString("V", "2"));
    {
        HiveTransaction transaction(RootKey::CurrentUser);
        ASSERT_TRUE(reg.WriteString("V", "3"));
        EXPECT_FALSE(transaction.Commit());
    }
    EXPECT_EQ(reg.ReadString("V"), "1");
    EXPECT_EQ(ReadFile(UserHive()), text);
    EXPECT_EQ(fs::symlink_status(LockFile()).type(), type);
    // For a target that never existed both sides are empty, so this also shows that none was
    // created.
    EXPECT_EQ(ReadFile(target), targetBefore);
    // The exact set also rules out a temporary file left behind by the failed stores.
    EXPECT_EQ(Entries(UserHive().parent_path()), (std::set<std::string>{"user.reg", "user.reg.lock"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadLockTest,
                         ::testing::Values(BadLockCase{"Symlink", BadLock::Symlink},
                                           BadLockCase{"DanglingSymlink", BadLock::DanglingSymlink},
                                           BadLockCase{"Fifo", BadLock::Fifo},
                                           BadLockCase{"Folder", BadLock::Folder}),
                         [](const auto& test) { return std::string(test.param.label); });

// --- The lock file itself ------------------------------------------------------

TEST_F(HiveLockTest, OnlyStoresMakeTheLockFileAndNothingRemovesIt) {
    WriteUserHive("ZANTO REGISTRY 1\n[A]\n\"V\"=\"1\"\n");
    Registry reg(RootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey("\\A", false));
    ASSERT_EQ(reg.ReadString("V"), "1");
    ASSERT_TRUE(reg.WriteString("V", "1"));  // unchanged: nothing stored
    // Asks about the entry itself, so even a dangling link at the lock path would count as
    // existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(LockFile())));

    ASSERT_TRUE(reg.WriteString("V", "2"));
    struct stat first {};
    ASSERT_EQ(::lstat(LockFile().c_str(), &first), 0);
    EXPECT_TRUE(S_ISREG(first.st_mode));
    // The mask 0077 picks the permission bits of group and others; none may be set.
    EXPECT_EQ(first.st_mode & 0077, 0u) << "open to others";

    // Old as it is, it is no temporary file for the start-up clean-up.
    timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, LockFile().c_str(), old, 0), 0);
    // The filter accepts every name and the age limit is zero, so neither of them spares the lock
    // file; the count of 0 shows that it is not taken for a temporary file.
    EXPECT_EQ(platform::RemoveStaleTemporaryFiles(UserHive().parent_path().string(),
                                                  [](std::string_view) { return true; }, 0s),
              0u);
    ASSERT_TRUE(reg.WriteString("V", "3"));
    struct stat later {};
    ASSERT_EQ(::lstat(LockFile().c_str(), &later), 0);
    // Replacing the file would let one process lock the old inode and another the new one, both at
    // once.
    EXPECT_EQ(later.st_ino, first.st_ino);  // the same file, never replaced
}

// --- The lock on its own -------------------------------------------------------

class FileLockTest : public ::testing::Test {
protected:
    std::string Path() const { return (dir_.path() / "data.lock").string(); }
    testsupport::TempDir dir_;
};

// Truncates and writes in place, unlike WriteWhole(), so a reader without the lock could find the
// file empty or half written. The file must exist already.
bool Overwrite(const fs::path& path, const std::string& text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close() stands first so that the descriptor is closed even after a short write.
    return ::close(fd) == 0 && ok;
}

TEST_F(FileLockTest, ThreadsOfOneProcessExcludeEachOther) {
    // Each thread increments a number in a file, read and written apart.
    const fs::path counter = dir_.Write("counter", "0");
    constexpr int kThreads = 4, kIncrements = 250;
    std::vector<std::thread> threads;
    // One slot for each thread, so the counts need no lock.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kIncrements; ++i) {
                // A new lock object in each round; its destructor lets go at the end of the round,
                // also on continue.
                FileLock lock(Path());
                if (!lock.Lock(60s)) {
                    ++failures[t];
                    continue;
                }
                const std::string text = ReadFile(counter).value_or("");
                // Invites a switch between read and write: without the lock two threads could both
                // read 7 and both write 8, losing one increment.
                std::this_thread::yield();
                // The empty text is tested first because std::stoi throws on it, and an exception
                // leaving a thread ends the program.
                if (text.empty() || !Overwrite(counter, std::to_string(std::stoi(text) + 1))) ++failures[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    // 4 threads with 250 increments each must give exactly 1000.
    EXPECT_EQ(ReadFile(counter), std::to_string(kThreads * kIncrements));
}

TEST_F(FileLockTest, AWaitThatRunsOutHoldsNothing) {
    FileLock holder(Path());
    ASSERT_TRUE(holder.Lock(0ms));
    FileLock waiter(Path());
    // Cleared so that ETIMEDOUT below can only come from the failed wait.
    errno = 0;
    EXPECT_FALSE(waiter.Lock(50ms));
    EXPECT_EQ(errno, ETIMEDOUT);
    EXPECT_FALSE(waiter.IsLocked());
    holder.Unlock();
    EXPECT_TRUE(waiter.Lock(0ms));  // a free lock needs no wait
    // The roles are swapped now: the timed-out waiter can still take the lock, and it excludes the
    // former holder.
    EXPECT_FALSE(holder.Lock(0ms));
}

// A lock file removed while a waiter waits for it excludes nobody: the
// waiter takes the lock of the file now at the path.
TEST_F(FileLockTest, AWaiterFollowsALockFileThatWasRemoved) {
    FileLock holder(Path());
    ASSERT_TRUE(holder.Lock(0ms));
    FileLock waiter(Path());
    bool locked = false;
    std::thread waiting([&] { locked = waiter.Lock(60s); });
    std::this_thread::sleep_for(100ms);  // let it wait on the old file
    // Removes only the name; the holder's lock stays on the file it has open. This must come
    // before Unlock(), so that the waiter wakes with the lock of a file no longer at the path.
    EXPECT_EQ(::unlink(Path().c_str()), 0);
    holder.Unlock();
    waiting.join();
    ASSERT_TRUE(locked);
    FileLock third(Path());
    // A newcomer opens the file now at the path. It would get the lock if the waiter had kept only
    // that of the removed file.
    EXPECT_FALSE(third.Lock(0ms));
}

}  // namespace
