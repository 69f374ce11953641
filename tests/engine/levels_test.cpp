// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/engine.h"
#include "tests/engine/minimax.h"
#include "tests/engine/test_cache.h"

namespace {

using namespace std::chrono_literals;

using enginetest::RandomPosition;

bool Legal(const engine::Position& p, engine::Square s) {
    if (s.column < 1 || s.row < 1 || s.column > p.size || s.row > p.size || p.HasWall(s) || s == p.king) return false;
    if (p.builderToMove) return true;
    return std::abs(s.column - p.king.column) <= 1 && std::abs(s.row - p.king.row) <= 1;
}

engine::EngineOptions Small() {
    engine::EngineOptions o;
    o.tableBytes = std::size_t{8} << 20;
    o.cacheDir = enginetest::TestCacheDir();
    return o;
}

const engine::Level kLevels[] = {engine::Level::Beginner, engine::Level::Advanced, engine::Level::Master};

TEST(EngineLevels, EveryLevelPlaysLegalMovesOnEveryFieldSize) {
    std::mt19937_64 rng(5);
    engine::Engine e(Small());
    std::atomic<bool> cancel{false};
    for (int size = engine::kMinSize; size <= engine::kMaxSize; ++size)
        for (int i = 0; i < 6; ++i) {
            engine::Position p = RandomPosition(size, rng, 0.1 * i, i % 2 == 0);
            for (engine::Level level : kLevels) {
                auto move = e.ChooseMove(p, level, 1000 + i, 100ms, cancel);
                ASSERT_TRUE(move.has_value());
                EXPECT_TRUE(Legal(p, *move)) << "size " << size << " position " << i << " level "
                                             << static_cast<int>(level) << " move " << move->column << ","
                                             << move->row;
            }
        }
}

TEST(EngineLevels, NoMoveForAWalledInKingOrAPositionOutsideARound) {
    engine::Engine e(Small());
    std::atomic<bool> cancel{false};
    engine::Position walledIn{3, 0, {1, 1}, false};
    walledIn.AddWall({2, 1});
    walledIn.AddWall({1, 2});
    walledIn.AddWall({2, 2});
    engine::Position onWall = engine::StartPosition(8);
    onWall.AddWall(onWall.king);
    const engine::Position cases[] = {
        walledIn,
        onWall,
        {9, 0, {5, 4}, true},
        {2, 0, {1, 1}, true},
        {8, 0, {9, 4}, true},
        {5, std::uint64_t{1} << 30, {3, 2}, true},
    };
    for (const engine::Position& p : cases) {
        for (engine::Level level : kLevels) EXPECT_FALSE(e.ChooseMove(p, level, 1, 100ms, cancel).has_value());
        engine::Analysis a = e.Analyse(p, 100ms, 1, cancel);
        EXPECT_EQ(a.lower, 0);
        EXPECT_EQ(a.upper, 0);
        EXPECT_FALSE(a.best.has_value());
    }
}

TEST(EngineLevels, SameSeedSameMoveAndSeedsVaryTheBeginner) {
    std::mt19937_64 rng(9);
    std::vector<engine::Position> positions;
    for (int i = 0; i < 8; ++i) positions.push_back(RandomPosition(8, rng, 0.45, i % 2 == 0));
    std::atomic<bool> cancel{false};
    for (engine::Level level : kLevels) {
        // Two engines given the same calls answer alike.
        engine::Engine a(Small()), b(Small());
        a.WaitForWindowTable();
        b.WaitForWindowTable();
        for (std::size_t i = 0; i < positions.size(); ++i)
            EXPECT_EQ(a.ChooseMove(positions[i], level, 42, 1s, cancel), b.ChooseMove(positions[i], level, 42, 1s, cancel))
                << "position " << i << " level " << static_cast<int>(level);
    }
    engine::Engine e(Small());
    int differing = 0;
    for (const auto& p : positions)
        if (e.ChooseMove(p, engine::Level::Beginner, 1, 100ms, cancel) !=
            e.ChooseMove(p, engine::Level::Beginner, 2, 100ms, cancel))
            ++differing;
    EXPECT_GT(differing, 0);
}

// On 5 x 5 every position is proven within the time: the master keeps the
// exact value, the beginner does not always.
TEST(EngineLevels, MasterKeepsTheValueWhereTheBeginnerSlips) {
    std::mt19937_64 rng(11);
    enginetest::Minimax m(5);
    engine::Engine e(Small());
    e.WaitForWindowTable();
    std::atomic<bool> cancel{false};
    int beginnerSlips = 0;
    for (int i = 0; i < 24; ++i) {
        engine::Position p = RandomPosition(5, rng, 0.36 + 0.005 * i, i % 2 == 0);
        const int value = m.Value(p);
        auto keeps = [&](engine::Square s) {
            engine::Position next = p;
            if (p.builderToMove) {
                next.AddWall(s);
                if (m.Steps(next.walls, engine::SquareBit(5, next.king)).empty()) return value == 1;
                next.builderToMove = false;
                return m.Value(next) == value - 1;
            }
            next.king = s;
            next.builderToMove = true;
            return m.Value(next) == value;
        };
        auto master = e.ChooseMove(p, engine::Level::Master, i, 2s, cancel);
        ASSERT_TRUE(master.has_value());
        EXPECT_TRUE(keeps(*master)) << "position " << i;
        for (std::uint64_t seed = 0; seed < 3; ++seed)
            if (!keeps(*e.ChooseMove(p, engine::Level::Beginner, seed, 2s, cancel))) ++beginnerSlips;
    }
    EXPECT_GT(beginnerSlips, 0);
}

TEST(EngineLevels, CancelledMoveIsStillLegal) {
    engine::Engine e(Small());
    std::atomic<bool> cancel{true};
    for (bool builder : {true, false}) {
        engine::Position p = engine::StartPosition(8);
        p.builderToMove = builder;
        for (engine::Level level : kLevels) {
            auto move = e.ChooseMove(p, level, 3, 60s, cancel);
            ASSERT_TRUE(move.has_value());
            EXPECT_TRUE(Legal(p, *move));
        }
    }
}

}  // namespace
