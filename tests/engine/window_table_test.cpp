// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/window_table.h"
#include "tests/engine/minimax.h"

namespace {

namespace fs = std::filesystem;

const engine::WindowTable& Table() {
    static const auto table = engine::WindowTable::Build();
    return *table;
}

TEST(WindowTable, ValuesAreTheFourByFiveGame) {
    // The 4 x 5 window is a 5 x 5 field whose last row is walled.
    const auto& table = Table();
    enginetest::Minimax m(5);
    const std::uint64_t lastRow = 0x1f00000;
    std::mt19937_64 rng(3);
    for (int i = 0; i < 1000; ++i) {
        int king = static_cast<int>(rng() % 20);
        // Mostly half-walled windows, some emptier ones.
        std::uint64_t bits = i % 50 == 0 ? rng() & rng() : rng();
        unsigned walls = static_cast<unsigned>(bits & 0xfffff) & ~(1u << king);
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
    const std::uint64_t lastRow = 0x1f00000, lastColumn = 0x1084210;
    for (int i = 0; i < 240; ++i) {
        const int kind = i % 3;  // open field, last row walled, last column walled
        engine::Position p{5, 0, {static_cast<int>(rng() % 4) + 1, static_cast<int>(rng() % 4) + 1}, true};
        for (int bit = 0; bit < 25; ++bit)
            if (bit != engine::SquareBit(5, p.king) && rng() % 2 == 0) p.walls |= std::uint64_t{1} << bit;
        if (kind == 1) p.walls |= lastRow;
        if (kind == 2) p.walls |= lastColumn;
        if (m.Steps(p.walls, engine::SquareBit(5, p.king)).empty()) continue;
        engine::Bits zone = 0;
        const int bound = table.LowerBound(engine::ToBoard(p), &zone);
        if (kind == 0) EXPECT_LE(bound, m.Value(p)) << "position " << i;
        else EXPECT_EQ(bound, m.Value(p)) << "position " << i;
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
    EXPECT_EQ(built->Data(), Table().Data());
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
