// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/cache_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/pipe_wait.h"
#include "tests/support/temp_dirs.h"

namespace {

using testsupport::SetAge;
using testsupport::Entries;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ReadFile;
using testsupport::TempDir;

// Turns text into the byte vectors that the engine functions take and return.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }


// Looks at the entry itself, so a link is reported as a link and not as what it points to. A
// missing path gives not_found.
fs::file_type TypeAt(const fs::path& p) { return fs::symlink_status(p).type(); }

// The mask can only be read by setting it, so it is zero for a moment and then put back. It
// belongs to the whole process: no other thread should be creating files meanwhile.
unsigned Umask() {
    const mode_t old = ::umask(0);
    ::umask(old);
    return old;
}


using enginetest::FinishesWithin;

// Temporary names come from a fixed list, the last one repeated.
class ScopedNames {
public:
    explicit ScopedNames(std::vector<std::string> names) {
        names_ = std::move(names);
        next_ = 0;
        engine::SetTemporaryNameSourceForTesting([] {
            // With AAAAAAAA and BBBBBBBB the calls yield A, B, B, B and so on. The atomic counter
            // gives concurrent callers different positions.
            const std::size_t i = next_.fetch_add(1);
            return names_[std::min(i, names_.size() - 1)];
        });
    }
    ~ScopedNames() { engine::SetTemporaryNameSourceForTesting(nullptr); }

private:
    static inline std::vector<std::string> names_;
    static inline std::atomic<std::size_t> next_{0};
};

enum class Kind { Missing, File, Link, DanglingLink, Folder, Pipe };

// Puts a thing of kind at p; links point to target.
void Make(Kind kind, const fs::path& p, const fs::path& target = {}, const std::string& content = "old") {
    switch (kind) {
        case Kind::Missing: break;
        case Kind::File: std::ofstream(p, std::ios::binary) << content; break;
        case Kind::Link:
        case Kind::DanglingLink: fs::create_symlink(target, p); break;
        case Kind::Folder:
            // The file inside keeps the folder from being empty, so it cannot be removed or
            // replaced by a simple call, and its content later shows whether the folder was
            // touched.
            fs::create_directory(p);
            std::ofstream(p / "inside") << "kept";
            break;
        // Opening a pipe for reading normally blocks until someone opens the other end, which is
        // why the tests run such calls through FinishesWithin.
        case Kind::Pipe: ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); break;
    }
}

TEST(ReadRegularFile, OnlyARegularFileWithinTheLimit) {
    struct Case {
        const char* what;
        Kind kind;
        std::size_t maxBytes;
        bool read;
        // Seven bytes by default; the cases with limits of 7 and 6 depend on that length.
        const char* content = "content";
    };
    const Case cases[] = {
        {"regular file", Kind::File, 100, true},
        {"empty file", Kind::File, 100, true, ""},
        {"exactly the limit", Kind::File, 7, true},
        {"one byte over the limit", Kind::File, 6, false},
        {"missing", Kind::Missing, 100, false},
        {"link to a regular file", Kind::Link, 100, false},
        {"dangling link", Kind::DanglingLink, 100, false},
        {"folder", Kind::Folder, 100, false},
        {"pipe", Kind::Pipe, 100, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Written for each kind, so that in the link case there is a readable file behind the link
        // and only the link itself can be the reason for refusing.
        const fs::path target = dir.Write("target", c.content);
        const fs::path p = dir.path() / "file";
        if (c.kind == Kind::File) Make(c.kind, p, {}, c.content);
        else Make(c.kind, p, c.kind == Kind::Link ? target : dir.path() / "nowhere");
        std::optional<std::vector<std::uint8_t>> got;
        ASSERT_TRUE(FinishesWithin([&] { got = engine::ReadRegularFile(p.string(), c.maxBytes); }, p)) << c.what;
        // The optional equals the bytes only when it holds a value, so an empty file must come
        // back as an empty vector and not as a failure.
        if (c.read) EXPECT_EQ(got, Bytes(c.content)) << c.what;
        else EXPECT_FALSE(got) << c.what;
    }
}

TEST(ReadRegularFile, NeverADevice) {
    // /dev/null reads as empty and /dev/zero as endless zeros: neither is a file.
    for (const char* device : {"/dev/null", "/dev/zero"}) EXPECT_FALSE(engine::ReadRegularFile(device, 100)) << device;
}

TEST(ReadRegularFileOfSize, ExactSizeOnly) {
    TempDir dir;
    // The size asked for is 5. One byte less, one byte more and an empty file are all refused.
    const struct {
        std::string content;
        bool read;
    } cases[] = {{"1234", false}, {"12345", true}, {"123456", false}, {"", false}};
    for (const auto& c : cases) {
        const fs::path p = dir.Write("file", c.content);
        auto got = engine::ReadRegularFileOfSize(p.string(), 5);
        if (c.read) EXPECT_EQ(got, Bytes(c.content)) << c.content;
        else EXPECT_FALSE(got) << c.content;
    }
}

TEST(WriteFileAtomically, ReplacesWhatIsAtThePathWithoutWritingThroughIt) {
    // A folder is not among these, because it cannot be replaced; the failure test below covers
    // it.
    const Kind kinds[] = {Kind::Missing, Kind::File, Kind::Link, Kind::DanglingLink, Kind::Pipe};
    for (Kind kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        TempDir dir;
        // The written file gets a folder of its own, so the listing further down shows just what
        // the writer left there and not the link targets.
        const fs::path folder = dir.path() / "cache";
        fs::create_directory(folder);
        const fs::path target = dir.Write("elsewhere/target", "precious");
        const fs::path dangling = dir.path() / "elsewhere" / "nothing";
        const fs::path p = folder / "data.bin";
        Make(kind, p, kind == Kind::Link ? target : dangling);
        bool ok = false;
        ASSERT_TRUE(FinishesWithin([&] { ok = engine::WriteFileAtomically(p.string(), Bytes("new content")); }, p));
        EXPECT_TRUE(ok);
        EXPECT_EQ(TypeAt(p), fs::file_type::regular);
        EXPECT_EQ(ReadFile(p), "new content");
        struct stat st {};
        ASSERT_EQ(::lstat(p.c_str(), &st), 0);
        // New files get 0644 less the bits of the mask: 022 leaves 0644, 077 leaves 0600. lstat is
        // used so that a surviving link would not lend its target's mode.
        EXPECT_EQ(st.st_mode & 0777, 0644 & ~Umask());
        EXPECT_EQ(Entries(folder), std::set<std::string>{"data.bin"});  // no temporary left
        EXPECT_EQ(ReadFile(target), "precious");
        // Writing through the dangling link would have created this file.
        EXPECT_FALSE(fs::exists(fs::symlink_status(dangling)));
    }
}

// Makes writes fail once a file passes a size, with EFBIG instead of a signal.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // Has to come before the limit is lowered: the default action of SIGXFSZ ends the process,
        // and with the signal ignored write returns EFBIG.
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit changes. The hard limit stays, so the destructor can raise the soft
        // one again without privileges.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in reverse, so the signal stays ignored for as long as the small limit is in force.
    // The limit covers the whole process, so these objects should live briefly.
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    sighandler_t oldHandler_;
};

TEST(WriteFileAtomically, FailureKeepsTheOldFileAndLeavesNoTemporary) {
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path& folder)> prepare;  // the path to write
        std::function<bool(const fs::path& p)> write;
    };
    const auto writeBig = [](const fs::path& p) {
        // 65536 bytes, sixteen times the limit of 4096 used below, so the failure comes after part
        // of the data has been written.
        return engine::WriteFileAtomically(p.string(), std::vector<std::uint8_t>(1 << 16, 'x'));
    };
    const Case cases[] = {
        {"a folder at the path",
         [](const fs::path& folder) {
             Make(Kind::Folder, folder / "data.bin");
             return folder / "data.bin";
         },
         writeBig},
        {"missing folder", [](const fs::path& folder) { return folder / "missing" / "data.bin"; }, writeBig},
        {"writing fails",
         [](const fs::path& folder) {
             Make(Kind::File, folder / "data.bin");
             return folder / "data.bin";
         },
         [&](const fs::path& p) {
             // Lives only for this one call; the checks and the test output afterwards run under
             // the normal limit.
             ScopedFileSizeLimit limit(4096);
             return writeBig(p);
         }},
        {"every temporary name taken",
         [](const fs::path& folder) {
             Make(Kind::File, folder / "data.bin");
             // Temporary names are a dot, the file name, another dot and eight characters. With
             // this one taken and the source repeating it, the writer must give up in the end and
             // leave the other file as it is.
             Make(Kind::File, folder / ".data.bin.AAAAAAAA", {}, "someone else's");
             return folder / "data.bin";
         },
         [&](const fs::path& p) {
             ScopedNames names({"AAAAAAAA"});
             return writeBig(p);
         }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path p = c.prepare(dir.path());
        // Taken before the attempt and compared afterwards. This also shows that the missing
        // folder was not created along the way.
        const auto before = Entries(dir.path());
        const auto old = ReadFile(p);
        EXPECT_FALSE(c.write(p)) << c.what;
        EXPECT_EQ(Entries(dir.path()), before) << c.what;
        EXPECT_EQ(ReadFile(p), old) << c.what;
        if (fs::exists(dir.path() / ".data.bin.AAAAAAAA")) {
            EXPECT_EQ(ReadFile(dir.path() / ".data.bin.AAAAAAAA"), "someone else's");
        }
        if (fs::is_directory(p)) {
            EXPECT_EQ(ReadFile(p / "inside"), "kept") << c.what;
        }
    }
}

TEST(WriteFileAtomically, AnythingAtATemporaryNameIsLeftAlone) {
    for (Kind kind : {Kind::File, Kind::Link, Kind::DanglingLink, Kind::Folder, Kind::Pipe}) {
        SCOPED_TRACE(static_cast<int>(kind));
        TempDir dir;
        const fs::path target = dir.Write("target", "precious");
        const fs::path dangling = dir.path() / "nothing";
        const fs::path planted = dir.path() / ".data.bin.AAAAAAAA";
        Make(kind, planted, kind == Kind::Link ? target : dangling, "someone else's");
        // The first name is occupied and the second is free, so the writer has to notice the
        // collision and try again.
        ScopedNames names({"AAAAAAAA", "BBBBBBBB"});
        const fs::path p = dir.path() / "data.bin";
        bool ok = false;
        // Here the pipe sits at the temporary name, so that path and not the final one goes to
        // FinishesWithin.
        ASSERT_TRUE(FinishesWithin([&] { ok = engine::WriteFileAtomically(p.string(), Bytes("new")); }, planted));
        EXPECT_TRUE(ok);
        EXPECT_EQ(ReadFile(p), "new");
        // A writer that opened the taken name without insisting on creating it would have followed
        // the link and overwritten this.
        EXPECT_EQ(ReadFile(target), "precious");
        EXPECT_FALSE(fs::exists(fs::symlink_status(dangling)));
        EXPECT_EQ(TypeAt(planted), kind == Kind::File     ? fs::file_type::regular
                                   : kind == Kind::Folder ? fs::file_type::directory
                                   : kind == Kind::Pipe   ? fs::file_type::fifo
                                                          : fs::file_type::symlink);
        if (kind == Kind::File) {
            EXPECT_EQ(ReadFile(planted), "someone else's");
        }
        // The second temporary became data.bin by renaming, so its name must be gone.
        EXPECT_FALSE(fs::exists(dir.path() / ".data.bin.BBBBBBBB"));
    }
}

TEST(WriteFileAtomically, ConcurrentWritersNeverShowAPart) {
    TempDir dir;
    const fs::path p = dir.path() / "data.bin";
    std::vector<std::vector<std::uint8_t>> contents;
    // Each content has its own letter and its own length, from 262144 to 265144 bytes. A cut or
    // mixed file therefore equals none of the four.
    for (int w = 0; w < 4; ++w) contents.emplace_back((std::size_t{1} << 18) + w * 1000, static_cast<std::uint8_t>('a' + w));
    std::atomic<int> running{4};
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    // The number w is captured by value because the loop changes it. The rest is captured by
    // reference, so the threads must be joined before these variables go out of scope.
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < 25; ++i)
                if (!engine::WriteFileAtomically(p.string(), contents[w])) ++failures;
            --running;
        });
    int seen = 0, parts = 0;
    while (running > 0) {
        // The limit of 1 MiB is above the largest content, so size is no reason for a refusal.
        auto got = engine::ReadRegularFile(p.string(), std::size_t{1} << 20);
        // Before the first writer finishes there is no file yet, so a failed read is not counted
        // as an error.
        if (!got) continue;
        ++seen;
        if (std::find(contents.begin(), contents.end(), *got) == contents.end()) ++parts;
    }
    for (auto& t : writers) t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(parts, 0) << "of " << seen << " reads";
    EXPECT_NE(std::find(contents.begin(), contents.end(), engine::ReadRegularFile(p.string(), 1 << 20)), contents.end());
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"data.bin"});
}

TEST(RemoveStaleTemporaryFiles, OnlyOldTemporariesOfThatFile) {
    struct Entry {
        const char* name;
        Kind kind;
        bool old;
        bool removed;
    };
    // A name qualifies with the leading dot, the same file name and exactly eight letters or
    // digits; seven, nine or a hyphen do not. The link, folder and pipe have fitting names, so
    // only their type protects them.
    const Entry entries[] = {
        {".data.bin.ABCDEFGH", Kind::File, true, true},
        {".data.bin.0123abcz", Kind::File, true, true},
        {".data.bin.ABCDEFGI", Kind::File, false, false},  // a live writer's
        {".data.bin.ABCDEFG", Kind::File, true, false},
        {".data.bin.ABCDEFGHI", Kind::File, true, false},
        {".data.bin.ABCD-FGH", Kind::File, true, false},
        {"data.bin.ABCDEFGH", Kind::File, true, false},
        {".other.bin.ABCDEFGH", Kind::File, true, false},
        {".data.bin", Kind::File, true, false},
        {"data.bin", Kind::File, true, false},
        {".data.bin.LINKLINK", Kind::Link, true, false},
        {".data.bin.DIRDIRDI", Kind::Folder, true, false},
        {".data.bin.PIPEPIPE", Kind::Pipe, true, false},
    };
    TempDir dir;
    const fs::path target = dir.Write("elsewhere/target", "precious");
    // The target is made old as well. If the check followed the link it would find an old regular
    // file, so the case really tests that it does not.
    SetAge(target, 24h);
    std::size_t expected = 0;
    for (const Entry& e : entries) {
        const fs::path p = dir.path() / e.name;
        Make(e.kind, p, target);
        if (e.old) SetAge(p, 1h);
        // Adds 1 for each entry marked as removed, which makes 2 with this table.
        expected += e.removed;
    }
    EXPECT_EQ(engine::RemoveStaleTemporaryFiles((dir.path() / "data.bin").string(), 10min), expected);
    for (const Entry& e : entries)
        EXPECT_EQ(fs::exists(fs::symlink_status(dir.path() / e.name)), !e.removed) << e.name;
    EXPECT_EQ(ReadFile(target), "precious");
}

TEST(RemoveStaleTemporaryFiles, RemovesWhatAWriterKilledMidWriteLeft) {
    TempDir dir;
    const fs::path p = dir.Write("data.bin", "old");
    // The writer has to die from a signal, so it runs in a child process and the test survives it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SIGXFSZ, whose default ends the process, strikes in the middle of the write.
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // SIGXFSZ normally leaves a core dump as well. A limit of 0 prevents a stray file.
        rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(SIGXFSZ, SIG_DFL);
        // The write passes 4096 of its 65536 bytes and the signal ends the child here. If it did
        // return, the exit below would end the child without running the rest of the tests, and
        // the parent would see a normal exit.
        engine::WriteFileAtomically(p.string(), std::vector<std::uint8_t>(1 << 16, 'x'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Without this check a child that finished its write would make the rest of the test
    // meaningless.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename() != "data.bin") left.push_back(e.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(engine::IsTemporaryNameFor(left[0].filename().string(), "data.bin")) << left[0];
    // The data goes to the temporary first, so a death midway leaves the old content in place.
    EXPECT_EQ(ReadFile(p), "old");

    EXPECT_EQ(engine::RemoveStaleTemporaryFiles(p.string(), 10min), 0u);  // could be a live writer's
    // Ages the file past the ten minutes, after which the same call must remove it.
    SetAge(left[0], 1h);
    EXPECT_EQ(engine::RemoveStaleTemporaryFiles(p.string(), 10min), 1u);
    EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"data.bin"});
}

TEST(PrepareFolder, MakesAPrivateFolderAndRefusesALink) {
    using Modes = std::map<std::string, int>;  // folders below the base and their modes afterwards
    struct Case {
        const char* what;
        std::function<void(const fs::path& base)> setup;
        const char* folder;  // below the base
        bool usable;
        Modes modes;
    };
    // The mode that a new folder gets, less the bits of the current mask, so that the test holds
    // under different masks.
    const int kPrivate = static_cast<int>(0700 & ~Umask());
    const auto linkToFolder = [](const fs::path& b) {
        fs::create_directory(b / "real");
        fs::create_directory_symlink(b / "real", b / "cache");
    };
    // A trailing slash makes the system follow a link at the end of a path, so "cache/" would look
    // like an ordinary folder unless the slash is dealt with first.
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, "cache", true, Modes{{"cache", kPrivate}}},
        {"missing with its parent", [](const fs::path&) {}, "parent/cache", true,
         Modes{{"parent", kPrivate}, {"parent/cache", kPrivate}}},
        {"existing",
         [](const fs::path& b) {
             fs::create_directory(b / "cache");
             // Set separately because the mask affects the mode at creation. An existing folder
             // must keep 0750 and not be tightened.
             fs::permissions(b / "cache", fs::perms(0750));
         },
         "cache", true, Modes{{"cache", 0750}}},
        {"link to a folder", linkToFolder, "cache", false, {}},
        {"link to a folder, with a slash", linkToFolder, "cache/", false, {}},
        {"dangling link", [](const fs::path& b) { fs::create_symlink(b / "nothing", b / "cache"); }, "cache", false, {}},
        {"regular file", [](const fs::path& b) { std::ofstream(b / "cache") << "x"; }, "cache", false, {}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        c.setup(dir.path());
        EXPECT_EQ(engine::PrepareFolder((dir.path() / c.folder).string()), c.usable) << c.what;
        // Covers created parents too; the refused cases list no folders and skip this.
        for (const auto& [folder, mode] : c.modes)
            EXPECT_EQ(static_cast<int>(fs::status(dir.path() / folder).permissions()), mode) << c.what << " " << folder;
        // Preparing a folder through the dangling link would have made its target appear.
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "nothing"))) << c.what;
        if (fs::exists(dir.path() / "real")) {
            EXPECT_TRUE(fs::is_empty(dir.path() / "real")) << c.what;
        }
    }
}

}  // namespace
