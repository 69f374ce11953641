#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/window_table.h"
#include "tests/engine/minimax.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowTable, ValuesAreTheFourByFourGame) {
    auto table = engine::WindowTable::Build();
    ASSERT_TRUE(table);
    enginetest::Minimax m(4);
    std::mt19937_64 rng(3);
    for (int i = 0; i < 3000; ++i) {
        int king = static_cast<int>(rng() % 16);
        unsigned walls = static_cast<unsigned>(rng() & rng() & 0xffff) & ~(1u << king);
        if (m.Steps(walls, king).empty()) continue;
        ASSERT_EQ(table->Value(walls, king), m.Builder(walls, king)) << "walls " << walls << " king " << king;
    }
    EXPECT_EQ(table->Value(0, engine::SquareBit(4, engine::StartSquare(4))), 8);
}

TEST(WindowTable, BoundNeverPassesTheExactValue) {
    auto table = engine::WindowTable::Build();
    enginetest::Minimax m(5);
    std::mt19937_64 rng(4);
    for (int i = 0; i < 120; ++i) {
        engine::Position p{5, 0, {static_cast<int>(rng() % 5) + 1, static_cast<int>(rng() % 5) + 1}, true};
        for (int bit = 0; bit < 25; ++bit)
            if (bit != engine::SquareBit(5, p.king) && rng() % 2 == 0) p.walls |= std::uint64_t{1} << bit;
        if (m.Steps(p.walls, engine::SquareBit(5, p.king)).empty()) continue;
        engine::Bits zone = 0;
        EXPECT_LE(table->LowerBound(engine::ToBoard(p), &zone), m.Value(p));
    }
}

class WindowCache : public ::testing::Test {
protected:
    void SetUp() override {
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
    const auto size = fs::file_size(File());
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
             io.seekp(1000);
             io.put('\x7f');
         }},
        {"truncated", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        {"foreign", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "not a table"; }},
    };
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

TEST(WindowTableBuild, StopsWhenAsked) {
    std::atomic<bool> stop{true};
    EXPECT_EQ(engine::WindowTable::Build(&stop), nullptr);
}

}  // namespace
