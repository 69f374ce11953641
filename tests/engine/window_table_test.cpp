// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <latch>
#include <random>
#include <set>
#include <thread>

#include "engine/cache_file.h"
#include "engine/window_table.h"
#include "tests/engine/minimax.h"
#include "tests/engine/pipe_wait.h"
#include "tests/support/temp_dirs.h"

namespace {

using testsupport::SetAge;
using testsupport::Entries;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::TempDir;

// Checks the precomputed table of 4 x 5 window values from three sides: its numbers against a
// plain search, its bound on 5 x 5 boards, and the cache file it is written to and read from. The
// function below builds one table in memory on first use, and later tests compare whatever a load
// or rebuild returns with it. The cache tests plant something at the cache path, at a temporary
// name or in place of the folder, call LoadOrBuild, then look at both the returned table and what
// is left on disk. A correct table is expected even where nothing can be cached.
const engine::WindowTable& Table() {
    static const auto table = engine::WindowTable::Build();
    return *table;
}

TEST(WindowTable, ValuesAreTheFourByFiveGame) {
    // The 4 x 5 window is a 5 x 5 field whose last row is walled.
    const auto& table = Table();
    enginetest::Minimax m(5);
    // Bits 20 to 24, the fifth row of a 5 x 5 field, so squares 0 to 19 keep the same numbers in
    // the window and in the field.
    const std::uint64_t lastRow = 0x1f00000;
    std::mt19937_64 rng(3);
    for (int i = 0; i < 1000; ++i) {
        int king = static_cast<int>(rng() % 20);
        // Mostly half-walled windows, some emptier ones.
        std::uint64_t bits = i % 50 == 0 ? rng() & rng() : rng();
        // Keeps the 20 window squares and clears the king's own: with the king on 7, bit 7 is
        // dropped whatever was drawn.
        unsigned walls = static_cast<unsigned>(bits & 0xfffff) & ~(1u << king);
        // A king with no step left is already walled in, so there is no game to compare. Such
        // draws are skipped, and fewer than 1000 positions may be checked.
        if (m.Steps(walls | lastRow, king).empty()) continue;
        ASSERT_EQ(table.Value(walls, king), m.Builder(walls | lastRow, king)) << "walls " << walls << " king " << king;
    }
}

// Upright and turned windows at every place around the king: never above
// the exact value, and equal to it when the field outside one window is walled.
TEST(WindowTable, BoundNeverPassesTheExactValue) {
    const engine::WindowTable& table = Table();
    enginetest::Minimax m(5);
    std::mt19937_64 rng(4);
    // The column mask has bits 4, 9, 14, 19 and 24 set, which is column 4 in each of the five
    // rows.
    const std::uint64_t lastRow = 0x1f00000, lastColumn = 0x1084210;
    for (int i = 0; i < 240; ++i) {
        const int kind = i % 3;  // open field, last row walled, last column walled
        // Row and column count from 1 and stop at 4, so the king never stands on the last row or
        // column, which may be walled further down.
        engine::Position p{5, 0, {static_cast<int>(rng() % 4) + 1, static_cast<int>(rng() % 4) + 1}, true};
        for (int bit = 0; bit < 25; ++bit)
            if (bit != engine::SquareBit(5, p.king) && rng() % 2 == 0) p.walls |= std::uint64_t{1} << bit;
        // With the last row walled the open field is 4 rows of 5, an upright window; with the last
        // column walled it is 5 rows of 4, a turned one. One window then sees the whole game,
        // which is why the bound must be exact.
        if (kind == 1) p.walls |= lastRow;
        if (kind == 2) p.walls |= lastColumn;
        if (m.Steps(p.walls, engine::SquareBit(5, p.king)).empty()) continue;
        engine::Bits zone = 0;
        const int bound = table.LowerBound(engine::ToBoard(p), &zone);
        if (kind == 0) EXPECT_LE(bound, m.Value(p)) << "position " << i;
        else EXPECT_EQ(bound, m.Value(p)) << "position " << i;
    }
}

// Gives each test a cache folder path of its own process. The folder is removed but not created
// before a test, so a test either makes it or relies on LoadOrBuild to do so.
class WindowCache : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder.
        dir = fs::temp_directory_path() / ("kvr-window-" + std::to_string(::getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path File() const { return dir / engine::WindowTable::FileName(); }
    fs::path dir;
};

TEST_F(WindowCache, WrittenLoadedAndRebuiltWhenDamaged) {
    auto built = engine::WindowTable::LoadOrBuild(dir.string());
    ASSERT_TRUE(built);
    ASSERT_TRUE(fs::exists(File()));
    EXPECT_EQ(built->Data(), Table().Data());
    const auto size = fs::file_size(File());
    // The write time is taken before the second call, because equal contents alone could not tell
    // a load from a rebuild.
    const auto stamp = fs::last_write_time(File());

    auto loaded = engine::WindowTable::LoadOrBuild(dir.string());
    EXPECT_EQ(loaded->Data(), built->Data());
    EXPECT_EQ(fs::last_write_time(File()), stamp);  // loaded, not written again

    struct Damage {
        const char* what;
        void (*apply)(const fs::path&);
    };
    const Damage damages[] = {
        {"flipped byte", [](const fs::path& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             // Offset 1000 lies among the values, which start at 16 with 20 per wall set: 984 = 49
             // * 20 + 4. Wall set 49 holds squares 0, 4 and 5, so the king on 4 stands on a wall,
             // where a build gives 0, and the new byte surely differs.
             io.seekp(1000);
             io.put('\x7f');
         }},
        {"truncated", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        {"foreign", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "not a table"; }},
    };
    // Each damage is applied to the file the round before rewrote, so a rebuild that did not
    // restore the file would also upset the next round.
    for (const Damage& d : damages) {
        d.apply(File());
        auto rebuilt = engine::WindowTable::LoadOrBuild(dir.string());
        ASSERT_TRUE(rebuilt) << d.what;
        EXPECT_EQ(rebuilt->Data(), built->Data()) << d.what;
        EXPECT_EQ(fs::file_size(File()), size) << d.what;
        auto again = engine::WindowTable::LoadOrBuild(dir.string());
        EXPECT_EQ(again->Data(), built->Data()) << d.what;
    }
}

// The file a build writes, as read back.
const std::vector<std::uint8_t>& GoodFile() {
    // Built once in a folder apart from the fixture's, so tests that damage their cache file still
    // have the whole bytes to copy and compare with.
    static const std::vector<std::uint8_t> bytes = [] {
        TempDir dir;
        engine::WindowTable::LoadOrBuild(dir.str());
        return *engine::ReadRegularFile((dir.path() / engine::WindowTable::FileName()).string(), 1 << 30);
    }();
    return bytes;
}

// Empty when there is no regular file at the path. The limit of 1 << 30 bytes is far above the
// roughly 20 MB a table file takes.
std::optional<std::vector<std::uint8_t>> FileAt(const fs::path& p) { return engine::ReadRegularFile(p.string(), 1 << 30); }

// Without printing 20 MB when it fails.
testing::AssertionResult HoldsGoodFile(const fs::path& p) {
    const auto bytes = FileAt(p);
    if (!bytes) return testing::AssertionFailure() << p << " is no regular file";
    // Sizes must match before the bytes are compared: std::mismatch gets no end for the second
    // range and would run past it if the file were longer.
    if (bytes->size() != GoodFile().size()) return testing::AssertionFailure() << p << " holds " << bytes->size() << " bytes";
    const auto at = std::mismatch(bytes->begin(), bytes->end(), GoodFile().begin()).first;
    if (at != bytes->end()) return testing::AssertionFailure() << p << " differs at byte " << (at - bytes->begin());
    return testing::AssertionSuccess();
}

void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary, so the file is flushed and closed when the statement ends and the
    // next LoadOrBuild sees all of it.
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                static_cast<std::streamsize>(bytes.size()));
}



// LoadOrBuild(dir), freed and null should it hang on a pipe at the cache path.
std::unique_ptr<engine::WindowTable> LoadOrBuildWithin(const fs::path& dir) {
    std::unique_ptr<engine::WindowTable> table;
    const fs::path pipe = dir / engine::WindowTable::FileName();
    // Opening a pipe for reading blocks until someone opens it for writing, so a build that opened
    // the cache path carelessly would stall the whole test run instead of failing.
    if (enginetest::FinishesWithin([&] { table = engine::WindowTable::LoadOrBuild(dir.string()); }, pipe)) return table;
    ADD_FAILURE() << "LoadOrBuild hung on " << pipe;
    return nullptr;
}

// FNV-1a over the values, as the file's last eight bytes hold it.
void FixChecksum(std::vector<std::uint8_t>& file) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // The 16 header bytes and the checksum itself are left out of the hash, so damage to the
    // header has to be noticed by other checks.
    for (std::size_t i = 16; i < file.size() - 8; ++i) {
        h ^= file[i];
        h *= 0x100000001b3ull;
    }
    // Lowest byte first: a hash ending in 0x0102 puts 0x02 at the first checksum byte and 0x01 at
    // the second.
    for (int i = 0; i < 8; ++i) file[file.size() - 8 + i] = static_cast<std::uint8_t>(h >> (8 * i));
}

// Every byte a reader relies on is checked: the file is rebuilt and replaced.
TEST_F(WindowCache, EveryDamageIsRebuiltAndReplaced) {
    struct Damage {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> apply;
    };
    // One byte for each of 20 king squares under each of 2^20 wall sets, 20,971,520 in all. The
    // value for a wall set and a king is at 16 + walls * 20 + king.
    constexpr std::size_t kValues = std::size_t{20} << 20;
    // The entries up to "empty" leave the stored checksum as it was or break the layout. The later
    // ones recompute it, so only a check of the values can reject them.
    const Damage damages[] = {
        {"magic", [](auto& f) { f[0] ^= 1; }},
        {"version", [](auto& f) { f[8] ^= 2; }},
        {"value count", [](auto& f) { f[12] ^= 1; }},
        {"a value", [](auto& f) { f[16 + 123456] ^= 4; }},
        {"checksum", [](auto& f) { f.back() ^= 0x80; }},
        {"one byte more", [](auto& f) { f.push_back(0); }},
        {"last byte missing", [](auto& f) { f.pop_back(); }},
        {"empty", [](auto& f) { f.clear(); }},
        // Checksums that match values no build gives.
        {"a value where the king stands on a wall", [](auto& f) {
             // Wall set 1 is square 0 alone, so this is offset 36, with the king on that very
             // wall.
             f[16 + 1 * 20 + 0] = 1;  // walls {0}, king on 0
             FixChecksum(f);
         }},
        {"no value where the king can move", [](auto& f) {
             f[16 + 0] = 0;  // no walls, king on 0
             FixChecksum(f);
         }},
        // Plausible, but not the game's: a proof would rest on it.
        {"a value one above the game's", [](auto& f) {
             f[16 + 0] += 1;  // no walls, king on 0
             FixChecksum(f);
         }},
        {"a value one below the game's", [](auto& f) {
             // Bit 7 is cleared because the king stands on 7: 0x5a5a5 becomes 0x5a525, a wall set
             // that leaves the king's square open.
             const std::size_t at = 16 + (std::size_t{0x5a5a5} & ~std::size_t{1 << 7}) * 20 + 7;
             // The value must be at least 2, so that one less is still a possible count and not
             // the 0 of a king that cannot move.
             ASSERT_GT(f[at], 1);
             f[at] -= 1;
             FixChecksum(f);
         }},
        {"more moves than open squares", [](auto& f) {
             // Every square walled but 0 and 1, king on 0: one move at most.
             const std::size_t walls = ((std::size_t{1} << 20) - 1) & ~std::size_t{3};
             // Confirms the offset and the true value first, so that the 2 written next is known
             // to exceed the single open square.
             ASSERT_EQ(f[16 + walls * 20], 1);
             f[16 + walls * 20] = 2;
             FixChecksum(f);
         }},
    };
    // The 24 bytes beyond the values are the 16 of the header and the 8 of the checksum. The
    // offsets used above depend on this.
    ASSERT_EQ(GoodFile().size(), kValues + 24);
    for (const Damage& d : damages) {
        fs::create_directories(dir);
        // A fresh copy for each case, so damages do not add up and a failure points to one cause.
        std::vector<std::uint8_t> bytes = GoodFile();
        d.apply(bytes);
        WriteBytes(File(), bytes);
        auto table = engine::WindowTable::LoadOrBuild(dir.string());
        ASSERT_TRUE(table) << d.what;
        // Compared inside EXPECT_TRUE because EXPECT_EQ would try to print both tables on failure.
        EXPECT_TRUE(table->Data() == Table().Data()) << d.what;
        EXPECT_TRUE(HoldsGoodFile(File())) << d.what;
    }
}

TEST_F(WindowCache, NoRegularFileAtTheCachePathIsRebuiltAndNeverFollowed) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& file, const fs::path& elsewhere)> make;
        // True where a regular file must take the place of what was planted; false for the folder,
        // which must stay with its contents while the table is still returned.
        bool replaced;
    };
    const Case cases[] = {
        {"pipe", [](const fs::path& f, const fs::path&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, true},
        {"link to a good table file",
         [](const fs::path& f, const fs::path& e) {
             // The target holds valid bytes, so following the link would give a correct table too.
             // Only the file type at the cache path, checked below, shows that the link was
             // replaced.
             WriteBytes(e / "table", GoodFile());
             fs::create_symlink(e / "table", f);
         },
         true},
        {"link to another file",
         [](const fs::path& f, const fs::path& e) {
             std::ofstream(e / "precious") << "precious";
             fs::create_symlink(e / "precious", f);
         },
         true},
        {"dangling link", [](const fs::path& f, const fs::path& e) { fs::create_symlink(e / "nothing", f); }, true},
        {"link to a device", [](const fs::path& f, const fs::path&) { fs::create_symlink("/dev/zero", f); }, true},
        {"folder",
         [](const fs::path& f, const fs::path&) {
             fs::create_directory(f);
             std::ofstream(f / "inside") << "kept";
         },
         false},
    };
    for (const Case& c : cases) {
        TempDir elsewhere;
        fs::create_directories(dir);
        c.make(File(), elsewhere.path());
        // Listed after planting, so the comparison at the end finds a file created through a link
        // as well as one that was removed.
        const auto before = Entries(elsewhere.path());
        auto table = LoadOrBuildWithin(dir);
        if (!table) {
            ADD_FAILURE() << c.what << ": no table";
            // The early continue skips the cleanup at the end of the loop, and the next case could
            // not plant its entry if this one were still there.
            fs::remove_all(dir);
            continue;
        }
        EXPECT_TRUE(table->Data() == Table().Data()) << c.what;
        if (c.replaced) {
            // symlink_status does not follow links, so a link to a regular file still counts as a
            // link here and fails.
            EXPECT_EQ(fs::symlink_status(File()).type(), fs::file_type::regular) << c.what;
            EXPECT_TRUE(HoldsGoodFile(File())) << c.what;
        } else {
            EXPECT_EQ(testsupport::ReadFile(File() / "inside"), "kept") << c.what;
        }
        EXPECT_EQ(Entries(elsewhere.path()), before) << c.what;
        if (fs::exists(elsewhere.path() / "precious")) {
            EXPECT_TRUE(testsupport::ReadFile(elsewhere.path() / "precious") == "precious") << c.what;
        }
        if (fs::exists(elsewhere.path() / "table")) {
            EXPECT_TRUE(HoldsGoodFile(elsewhere.path() / "table")) << c.what;
        }
        fs::remove_all(dir);
    }
}

// Counts the names handed out. It is atomic, so exactly one caller gets the first name even when
// several threads ask.
std::atomic<int> g_names{0};

// The first temporary name is "AAAAAAAA", every later one "BBBBBBBB".
struct ScopedNames {
    ScopedNames() {
        // Starting again from 0 makes the colliding name come first in each scope, not just in the
        // first one.
        g_names = 0;
        engine::SetTemporaryNameSourceForTesting([] { return std::string(g_names++ == 0 ? "AAAAAAAA" : "BBBBBBBB"); });
    }
    ~ScopedNames() { engine::SetTemporaryNameSourceForTesting(nullptr); }
};

// A link or a live writer's file at a name a writer of this process would
// take for its temporary file is neither followed nor overwritten nor moved.
TEST_F(WindowCache, WhatIsAtATemporaryNameIsLeftAlone) {
    const std::string name = engine::WindowTable::FileName();
    // Where earlier versions and this one put their temporary files.
    const std::string temporaries[] = {name + ".tmp" + std::to_string(::getpid()), "." + name + ".AAAAAAAA"};
    enum Planted { LinkToAFile, DanglingLink, WritersFile };
    for (Planted planted : {LinkToAFile, DanglingLink, WritersFile}) {
        SCOPED_TRACE(planted == LinkToAFile ? "link to a file" : planted == DanglingLink ? "dangling link" : "writer's file");
        TempDir elsewhere;
        fs::create_directories(dir);
        for (const std::string& t : temporaries) {
            const fs::path target = elsewhere.path() / ("target" + t);
            if (planted == LinkToAFile) std::ofstream(target) << "precious";
            // The else belongs to this if alone. A link to a file therefore gets both its target
            // and the link, a dangling link gets only the link, and a writer's file is a plain
            // file with no link.
            if (planted == WritersFile) std::ofstream(dir / t) << "half written";
            else fs::create_symlink(target, dir / t);
        }
        // Lives for one round, so every kind of planted entry meets the same first name.
        ScopedNames names;
        auto table = engine::WindowTable::LoadOrBuild(dir.string());
        ASSERT_TRUE(table);
        EXPECT_TRUE(HoldsGoodFile(File()));
        for (const std::string& t : temporaries) {
            const fs::path target = elsewhere.path() / ("target" + t);
            switch (planted) {
                case LinkToAFile:
                    EXPECT_TRUE(fs::is_symlink(dir / t)) << t;
                    EXPECT_TRUE(testsupport::ReadFile(target) == "precious") << t;
                    break;
                case DanglingLink:
                    EXPECT_TRUE(fs::is_symlink(dir / t)) << t;
                    // The target must not have come into being: opening the dangling link for
                    // writing would have created it.
                    EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << t;
                    break;
                case WritersFile: EXPECT_TRUE(testsupport::ReadFile(dir / t) == "half written") << t; break;
            }
        }
        fs::remove_all(dir);
    }
}

TEST_F(WindowCache, StaleTemporariesRemovedWhenLoadedOrBuilt) {
    const std::string name = engine::WindowTable::FileName();
    // A file is expected to go only if it is both old and named exactly like a temporary of this
    // table. The entries vary one of the two at a time: a fresh one, one with a letter after the
    // digits, and one for another file's name.
    struct Entry {
        std::string name;
        bool old;
        bool removed;
    };
    const Entry entries[] = {
        {"." + name + ".ABCDEFGH", true, true},
        {"." + name + ".ABCDEFGI", false, false},  // a live writer's
        {name + ".tmp4242", true, true},           // an earlier version's
        {name + ".tmp4243", false, false},
        {name + ".tmp42x", true, false},
        {name + ".bak", true, false},
        {".other.bin.ABCDEFGH", true, false},
    };
    // Stale files must go on both paths: without a cache file the table is built and written, with
    // a good one it is only loaded.
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "loaded" : "built");
        fs::create_directories(dir);
        if (cached) WriteBytes(File(), GoodFile());
        for (const Entry& e : entries) {
            std::ofstream(dir / e.name) << "left";
            // Files not aged here keep the time of their creation a moment ago, which is how a
            // writer still at work looks.
            if (e.old) SetAge(dir / e.name, 1h);
        }
        // An old link with a temporary's name stays, and so does its target.
        TempDir elsewhere;
        std::ofstream(elsewhere.path() / "target") << "precious";
        SetAge(elsewhere.path() / "target", 1h);
        fs::create_symlink(elsewhere.path() / "target", dir / ("." + name + ".LINKLINK"));
        SetAge(dir / ("." + name + ".LINKLINK"), 1h);

        ASSERT_TRUE(engine::WindowTable::LoadOrBuild(dir.string()));
        for (const Entry& e : entries) EXPECT_EQ(fs::exists(dir / e.name), !e.removed) << e.name;
        EXPECT_TRUE(fs::is_symlink(dir / ("." + name + ".LINKLINK")));
        EXPECT_TRUE(testsupport::ReadFile(elsewhere.path() / "target") == "precious");
        EXPECT_TRUE(HoldsGoodFile(File()));
        fs::remove_all(dir);
    }
}

TEST_F(WindowCache, FolderIsMadePrivateAndNeverALink) {
    struct Case {
        const char* what;
        const char* below;  // the cache folder below the fixture's
        std::function<void(const fs::path& folder, const fs::path& elsewhere)> make;
        // False where the folder path is taken by a link or a file. The table is then still
        // returned, but nothing may be written through the link or over the file.
        bool written;
    };
    const Case cases[] = {
        {"missing", "", [](const fs::path&, const fs::path&) {}, true},
        {"missing with its parent", "cache", [](const fs::path&, const fs::path&) {}, true},
        {"link to a folder", "", [](const fs::path& d, const fs::path& e) { fs::create_directory_symlink(e, d); }, false},
        {"dangling link", "", [](const fs::path& d, const fs::path& e) { fs::create_symlink(e / "nothing", d); }, false},
        {"regular file", "", [](const fs::path& d, const fs::path&) { std::ofstream(d) << "a file"; }, false},
    };
    // The mask can only be read by setting it, so it is set to 0 and put back at once. It belongs
    // to the whole process, and files made in between would get wider permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (const Case& c : cases) {
        TempDir elsewhere;
        // An empty name must not be appended: dir / "" ends in a slash, and such a path is
        // resolved through a link instead of naming the link itself.
        const fs::path folder = *c.below ? dir / c.below : dir;
        // Clears what the case before left. For a link this removes the link and not the folder it
        // points to.
        fs::remove_all(dir);
        c.make(folder, elsewhere.path());
        auto table = engine::WindowTable::LoadOrBuild(folder.string());
        ASSERT_TRUE(table) << c.what;
        EXPECT_TRUE(table->Data() == Table().Data()) << c.what;
        EXPECT_TRUE(fs::is_empty(elsewhere.path())) << c.what;
        if (c.written) {
            EXPECT_TRUE(HoldsGoodFile(folder / engine::WindowTable::FileName())) << c.what;
            // Walks from the cache folder up to the fixture's and checks both: for "cache" that is
            // dir/cache, then dir, ending at the temp folder. With a mask of 022 the expected mode
            // stays 0700.
            for (fs::path p = folder; p != dir.parent_path(); p = p.parent_path())
                EXPECT_EQ(fs::status(p).permissions(), fs::perms(0700 & ~mask)) << c.what << " " << p;
        } else if (fs::is_regular_file(fs::symlink_status(folder))) {
            EXPECT_EQ(testsupport::ReadFile(folder), "a file") << c.what;
        }
    }
}

// Builders racing on one folder: whenever the file is there it is whole, and
// no temporary is left.
TEST_F(WindowCache, ConcurrentBuildersLeaveOneWholeFile) {
    constexpr int kBuilders = 4;
    for (int round = 0; round < 3; ++round) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        // One more than the builders, because this thread arrives too: all five are released
        // together and the watching starts while the builds run.
        std::latch start(kBuilders + 1);
        std::atomic<int> running{kBuilders};
        std::vector<std::unique_ptr<engine::WindowTable>> tables(kBuilders);
        std::vector<std::thread> builders;
        for (int b = 0; b < kBuilders; ++b)
            builders.emplace_back([&, b] {
                // The index is captured by value since the loop changes it. Each thread writes
                // only its own slot of the vector, so no lock is needed, and the slots are read
                // after the joins.
                start.arrive_and_wait();
                tables[b] = engine::WindowTable::LoadOrBuild(dir.string());
                --running;
            });
        start.arrive_and_wait();
        int seen = 0, parts = 0;
        while (running > 0) {
            struct stat st {};
            // Before the first builder has finished writing there is no file, which is allowed and
            // not counted as a look.
            if (::lstat(File().c_str(), &st) != 0) continue;
            ++seen;
            // The size is compared first, so the file is read in full only if it has the right
            // length. An empty result from FileAt is unequal to any bytes, so a file that vanished
            // after the lstat counts as a failure too.
            if (static_cast<std::size_t>(st.st_size) != GoodFile().size() || FileAt(File()) != GoodFile()) ++parts;
        }
        for (auto& t : builders) t.join();
        // The number of looks is only reported: a round in which the file was never seen in time
        // still passes this check.
        EXPECT_EQ(parts, 0) << "of " << seen << " looks, round " << round;
        for (const auto& t : tables) {
            ASSERT_TRUE(t);
            EXPECT_TRUE(t->Data() == Table().Data());
        }
        EXPECT_TRUE(HoldsGoodFile(File()));
        // The folder may hold nothing but the final file name, so a temporary left by any of the
        // four builders fails here.
        EXPECT_EQ(Entries(dir), std::set<std::string>{engine::WindowTable::FileName()}) << "round " << round;
    }
}

TEST(WindowTableBuild, StopsWhenAsked) {
    // Set before the call, so the build must give up by returning null and not a partly filled
    // table.
    std::atomic<bool> stop{true};
    EXPECT_EQ(engine::WindowTable::Build(&stop), nullptr);
}

}  // namespace
