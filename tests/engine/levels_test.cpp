// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/levels.h"
#include "tests/engine/minimax.h"
#include "tests/engine/test_cache.h"

namespace {

using namespace std::chrono_literals;

using enginetest::RandomPosition;

// Tells whether the side to move may play s. The field's bounds are tested before HasWall, so a
// square off the field never reaches it. The king's own square is refused to both sides, so the
// king cannot pass. A wall may go on any other free square, a step only to one of the eight around
// the king.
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

const auto& kLevels = engine::kLevelLadder;

// Levels whose searches are bounded by node counts, so that they play alike
// on any machine given time enough; the master's search runs by the clock.
const engine::Level kCountedLevels[] = {engine::Level::Beginner, engine::Level::Intermediate,
                                        engine::Level::Advanced, engine::Level::Expert};

std::string Name(engine::Level level) { return "level " + std::to_string(static_cast<int>(level)); }

// Chebyshev distance: the king steps it takes from a to b on an open field.
int Steps(engine::Square a, engine::Square b) {
    // A diagonal step closes both distances at once, so the larger one counts: from column 1, row
    // 1 to column 3, row 2 it is 2 steps.
    return std::max(std::abs(a.column - b.column), std::abs(a.row - b.row));
}

// A round from the start of an n x n field, every move of both sides.
std::vector<engine::Square> PlayRound(engine::Engine& e, int size, engine::Level builder, engine::Level king,
                                      std::uint64_t seed, std::chrono::milliseconds time,
                                      const std::function<void(const engine::Position&, engine::Square)>& look = {}) {
    // Nothing sets this, so a move ends by its time or by the search itself.
    std::atomic<bool> cancel{false};
    std::vector<engine::Square> moves;
    engine::Position p = engine::StartPosition(size);
    for (;;) {
        const bool builderMoves = p.builderToMove;
        // Each move gets a seed of its own, the round's seed plus the moves played so far: with
        // seed 5 the first move uses 5, the king's reply 6.
        auto move = e.ChooseMove(p, builderMoves ? builder : king, seed + moves.size(), time, cancel);
        // A king walled in has no move, and that ends the round. Each turn of the builder fills a
        // square, so legal play cannot go on forever.
        if (!move) break;
        // Called before the move is applied: look sees the position the mover faced, with the king
        // still on its old square and builderToMove telling whose move it is.
        if (look) look(p, *move);
        moves.push_back(*move);
        if (builderMoves) p.AddWall(*move);
        else p.king = *move;
        p.builderToMove = !builderMoves;
    }
    return moves;
}

TEST(EngineLevels, EveryLevelPlaysLegalMovesOnEveryFieldSize) {
    std::mt19937_64 rng(5);
    engine::Engine e(Small());
    std::atomic<bool> cancel{false};
    for (int size = engine::kMinSize; size <= engine::kMaxSize; ++size)
        for (int i = 0; i < 6; ++i) {
            // The wall share runs from an empty field to half walled, and the builder moves on
            // even i. RandomPosition draws again until the king has a step, so a missing move
            // below is a failure.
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
    // In order: a cornered king with its three neighbours walled, a king standing on a wall, a
    // field of 81 squares that 64 bits cannot hold, a field of 2 x 2, a king in column 9 of 8, and
    // a wall at bit 30 where a 5 x 5 field uses bits 0 to 24.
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

// A king with one free neighbour: every level closes it.
TEST(EngineLevels, EveryLevelTakesATrapOneWallAway) {
    struct Case {
        const char* what;
        int size;
        engine::Square king;
        std::vector<engine::Square> walls;
        engine::Square exit;
    };
    // In each row the walls cover every neighbour of the king but the exit. In the corner that is
    // two walls out of three neighbours, in the middle seven out of eight.
    const Case cases[] = {
        {"corner", 8, {1, 1}, {{2, 1}, {1, 2}}, {2, 2}},
        {"edge", 8, {1, 5}, {{1, 4}, {2, 4}, {2, 5}, {2, 6}}, {1, 6}},
        {"middle", 8, {4, 4}, {{3, 3}, {4, 3}, {5, 3}, {3, 4}, {5, 4}, {3, 5}, {4, 5}}, {5, 5}},
        {"far from other walls", 8, {7, 2}, {{6, 1}, {7, 1}, {8, 1}, {6, 2}, {8, 2}, {6, 3}, {8, 3}}, {7, 3}},
        {"small field", 3, {2, 2}, {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2}, {1, 3}, {3, 3}}, {2, 3}},
    };
    engine::Engine e(Small());
    e.WaitForWindowTable();
    std::atomic<bool> cancel{false};
    for (const Case& c : cases) {
        engine::Position p{c.size, 0, c.king, true};
        for (engine::Square w : c.walls) p.AddWall(w);
        for (engine::Level level : kLevels)
            for (std::uint64_t seed = 0; seed < 16; ++seed)
                EXPECT_EQ(e.ChooseMove(p, level, seed, 1s, cancel), c.exit) << c.what << ", " << Name(level);
    }
}

// The beginner builds within two king steps of the king: a farther wall
// cannot touch the king before its next move but one.
TEST(EngineLevels, TheBeginnerBuildsNearTheKing) {
    engine::Engine e(Small());
    e.WaitForWindowTable();
    std::atomic<bool> cancel{false};
    std::mt19937_64 rng(21);
    for (int size = 5; size <= engine::kMaxSize; ++size)
        for (int i = 0; i < 24; ++i) {
            // The wall share grows from 0 to 0.69. The king keeps at least one free neighbour, so
            // a wall within two steps can always be found.
            const engine::Position p = RandomPosition(size, rng, 0.03 * i, true);
            auto wall = e.ChooseMove(p, engine::Level::Beginner, i, 1s, cancel);
            ASSERT_TRUE(wall.has_value());
            EXPECT_LE(Steps(*wall, p.king), 2) << "size " << size << " position " << i;
        }
    // And in whole rounds against every king.
    for (engine::Level king : kCountedLevels) {
        int walls = 0;
        PlayRound(e, 8, engine::Level::Beginner, king, 7, 1s, [&](const engine::Position& p, engine::Square move) {
            if (!p.builderToMove) return;
            ++walls;
            EXPECT_LE(Steps(move, p.king), 2) << "wall " << walls << " against " << Name(king);
        });
        // Guards the check above: a round over after a few walls would have tested next to
        // nothing.
        EXPECT_GT(walls, 8) << Name(king);
    }
}

// Two engines given the same calls play the same rounds; another seed
// plays another round.
TEST(EngineLevels, ARoundIsTheSameForTheSameSeed) {
    for (engine::Level level : kCountedLevels) {
        engine::Engine a(Small()), b(Small());
        a.WaitForWindowTable();
        b.WaitForWindowTable();
        // Time to spare: the node counts end each search.
        const auto first = PlayRound(a, 8, level, level, 5, 60s);
        // The two rounds with seed 5 come first, while both engines have had the same calls. Only
        // then does b play the round with seed 6.
        EXPECT_EQ(first, PlayRound(b, 8, level, level, 5, 60s)) << Name(level);
        EXPECT_NE(first, PlayRound(b, 8, level, level, 6, 60s)) << Name(level);
    }
}

TEST(EngineLevels, TheLadderHoldsEveryLevelOnceAndTheStrongerThinkNoShorter) {
    EXPECT_EQ(kLevels[0], engine::Level::Beginner);
    EXPECT_EQ(kLevels[std::size(kLevels) - 1], engine::Level::Master);
    for (engine::Level level : kCountedLevels) EXPECT_EQ(std::count(std::begin(kLevels), std::end(kLevels), level), 1);
    // Comparing neighbours is enough, as the order carries along the ladder. With the first time
    // above zero, checked last, all of them are.
    for (std::size_t i = 1; i < std::size(kLevels); ++i)
        EXPECT_LE(engine::DefaultThinkTime(kLevels[i - 1]), engine::DefaultThinkTime(kLevels[i])) << i;
    EXPECT_GT(engine::DefaultThinkTime(kLevels[0]), 0ms);
}

TEST(EngineLevels, SameSeedSameMoveAndSeedsVaryTheBeginner) {
    std::mt19937_64 rng(9);
    std::vector<engine::Position> positions;
    for (int i = 0; i < 8; ++i) positions.push_back(RandomPosition(8, rng, 0.45, i % 2 == 0));
    std::atomic<bool> cancel{false};
    for (engine::Level level : kCountedLevels) {
        // Two engines given the same calls answer alike (time to spare: the
        // node counts end each search, however loaded the machine).
        engine::Engine a(Small()), b(Small());
        a.WaitForWindowTable();
        b.WaitForWindowTable();
        for (std::size_t i = 0; i < positions.size(); ++i)
            EXPECT_EQ(a.ChooseMove(positions[i], level, 42, 60s, cancel), b.ChooseMove(positions[i], level, 42, 60s, cancel))
                << "position " << i << " level " << static_cast<int>(level);
    }
    engine::Engine e(Small());
    int differing = 0;
    for (const auto& p : positions)
        if (e.ChooseMove(p, engine::Level::Beginner, 1, 100ms, cancel) !=
            e.ChooseMove(p, engine::Level::Beginner, 2, 100ms, cancel))
            ++differing;
    // One position out of eight is enough, since two seeds may well agree on a move.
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
        // The walls the builder still needs under best play, from a search that shares no code
        // with the engine's.
        const int value = m.Value(p);
        // Whether a move gives nothing away. A good wall uses up one of those needed, so 4 must
        // become 3; a step costs no wall, so the value must stay. If the king's steps lead to 3
        // and 5, the value is 5 and the step to 3 is a slip.
        auto keeps = [&](engine::Square s) {
            engine::Position next = p;
            if (p.builderToMove) {
                next.AddWall(s);
                // The king has no step left, so the round is over, which is right just when one
                // wall was needed.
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
        // Three seeds on each of 24 positions give the beginner 72 chances to slip, and one is
        // enough for the test.
        for (std::uint64_t seed = 0; seed < 3; ++seed)
            if (!keeps(*e.ChooseMove(p, engine::Level::Beginner, seed, 2s, cancel))) ++beginnerSlips;
    }
    EXPECT_GT(beginnerSlips, 0);
}

TEST(EngineLevels, CancelledMoveIsStillLegal) {
    engine::Engine e(Small());
    // Set before the first call and left set, so every search starts out cancelled. The engine
    // must still answer with a legal move, for either side, instead of none.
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
