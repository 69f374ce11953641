// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "engine/engine.h"
#include "engine/search.h"
#include "engine/window_table.h"
#include "tests/engine/minimax.h"
#include "tests/engine/test_cache.h"

namespace {

using namespace std::chrono_literals;

// These tests hold the engine's two bounds and its best move against known values or a plain
// minimax. Where a best move is given, the test plays it and evaluates the position again: a wall
// must lower the value by one, while a king's step must leave it as it was. The turn is passed by
// hand after each move. One test goes below the engine to the searcher and its zone, and the last
// checks that the cancel flag ends a long analysis.
engine::EngineOptions Options(bool windowTable) {
    engine::EngineOptions o;
    o.tableBytes = std::size_t{8} << 20;
    o.windowTable = windowTable;
    o.cacheDir = enginetest::TestCacheDir();
    return o;
}

using enginetest::RandomPosition;

// The parameters are the field size and whether the window table is used, so three sizes times two
// settings give six runs.
class SmallFields : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(SmallFields, ValueFromTheStart) {
    const auto [size, windows] = GetParam();
    // Indexed by the field size, so the first three entries are padding: size 3 reads 5, size 4
    // reads 8 and size 5 reads 10.
    const int expected[] = {0, 0, 0, 5, 8, 10};
    engine::Engine e(Options(windows));
    if (windows) e.WaitForWindowTable();
    std::atomic<bool> cancel{false};
    engine::Analysis a = e.Analyse(engine::StartPosition(size), 60s, 1, cancel);
    EXPECT_EQ(a.lower, expected[size]);
    EXPECT_EQ(a.upper, expected[size]);
    ASSERT_TRUE(a.best.has_value());
    // The proposed wall keeps the value: the king's best reply leaves one wall fewer.
    engine::Position after = engine::StartPosition(size);
    after.AddWall(*a.best);
    after.builderToMove = false;
    engine::Analysis rest = e.Analyse(after, 60s, 1, cancel);
    // The wall just added has been paid for. On size 4 the start is worth 8, so 7 must remain with
    // the king to move.
    EXPECT_EQ(rest.lower, expected[size] - 1);
    EXPECT_EQ(rest.upper, expected[size] - 1);
}

INSTANTIATE_TEST_SUITE_P(Fields, SmallFields,
                         ::testing::Combine(::testing::Values(3, 4, 5), ::testing::Bool()));

TEST(EngineSearch, AgreesWithPlainMinimaxOnRandomFourByFour) {
    // The fixed seed makes a failure repeatable. The generator is not reseeded between the two
    // passes, so the pass with windows draws other positions than the pass without.
    std::mt19937_64 rng(20261218);
    enginetest::Minimax m(4);
    for (bool windows : {false, true}) {
        engine::Engine e(Options(windows));
        if (windows) e.WaitForWindowTable();
        std::atomic<bool> cancel{false};
        for (int i = 0; i < 150; ++i) {
            const bool builder = i % 2 == 0;
            // The third argument climbs from 0.05 at i = 0 to 0.646 at i = 149, and even i give
            // the builder the move.
            engine::Position p = RandomPosition(4, rng, 0.05 + 0.004 * i, builder);
            const int value = m.Value(p);
            engine::Analysis a = e.Analyse(p, 10s, 1, cancel);
            ASSERT_EQ(a.lower, value) << "position " << i << " windows " << windows;
            ASSERT_EQ(a.upper, value) << "position " << i;
            ASSERT_TRUE(a.best.has_value());
            // The best move realises the value.
            engine::Position next = p;
            if (builder) {
                ASSERT_FALSE(p.HasWall(*a.best));
                ASSERT_FALSE(*a.best == p.king);
                next.AddWall(*a.best);
                // A king without a step is walled in and the game is over. That wall was the last
                // one needed, so the value must have been 1, and minimax is not asked about the
                // finished position.
                if (m.Steps(next.walls, engine::SquareBit(4, next.king)).empty()) {
                    EXPECT_EQ(value, 1);
                    continue;
                }
                next.builderToMove = false;
                EXPECT_EQ(m.Value(next), value - 1) << "position " << i;
            } else {
                ASSERT_FALSE(p.HasWall(*a.best));
                ASSERT_LE(std::abs(a.best->column - p.king.column), 1);
                ASSERT_LE(std::abs(a.best->row - p.king.row), 1);
                next.king = *a.best;
                next.builderToMove = true;
                // A king's step costs the builder nothing, so a best step keeps the value. A lower
                // value here would mean that the engine chose a worse square.
                EXPECT_EQ(m.Value(next), value) << "position " << i;
            }
        }
    }
}

TEST(EngineSearch, AgreesWithPlainMinimaxOnRandomFiveByFiveMidGameOnOneAndSeveralThreads) {
    std::mt19937_64 rng(77);
    enginetest::Minimax m(5);
    engine::Engine e(Options(true));
    e.WaitForWindowTable();
    std::atomic<bool> cancel{false};
    for (int i = 0; i < 20; ++i) {
        engine::Position p = RandomPosition(5, rng, 0.35, i % 2 == 0);
        const int value = m.Value(p);
        // Both thread counts use the same engine and position, and each must give the minimax
        // value, though they may propose different moves.
        for (int threads : {1, 3}) {
            engine::Analysis a = e.Analyse(p, 10s, threads, cancel);
            // Exactness is asserted first, which is why lower alone is compared with the minimax
            // value.
            ASSERT_TRUE(a.Exact());
            EXPECT_EQ(a.lower, value) << "position " << i << " threads " << threads;
            ASSERT_TRUE(a.best.has_value());
            engine::Position next = p;
            if (p.builderToMove) {
                next.AddWall(*a.best);
                next.builderToMove = false;
                if (!m.Steps(next.walls, engine::SquareBit(5, next.king)).empty()) {
                    EXPECT_EQ(m.Value(next), value - 1) << "position " << i << " threads " << threads;
                }
            } else {
                next.king = *a.best;
                next.builderToMove = true;
                EXPECT_EQ(m.Value(next), value) << "position " << i << " threads " << threads;
            }
        }
    }
}

// A king that survives n walls names the squares its proof reads; a wall on
// any other open square must leave it surviving.
TEST(EngineSearch, AWallOutsideTheSurvivorsZoneLeavesTheKingSurviving) {
    std::mt19937_64 rng(31);
    enginetest::Minimax m(5);
    const auto windows = engine::WindowTable::LoadOrBuild(enginetest::TestCacheDir());
    ASSERT_TRUE(windows);
    // The searcher is given the address of this pointer, while windows owns the table. Both are
    // declared outside the loop so that they outlive each searcher.
    const std::atomic<const engine::WindowTable*> ptr{windows.get()};
    engine::TranspositionTable table(std::size_t{4} << 20);
    int checked = 0;
    for (int i = 0; i < 16; ++i) {
        const engine::Position p = RandomPosition(5, rng, 0.36 + 0.02 * (i % 5), true);
        const int king = engine::SquareBit(5, p.king);
        const int value = m.Builder(p.walls, king);
        // The largest budget it survives: the proof that reads the most.
        if (const int n = value - 1; n > 0) {
            // With a value of 5 the king survives 4 walls, so n is 4. A value of 1 gives n = 0 and
            // the position is skipped.
            engine::Searcher s(table, &ptr);
            engine::Bits zone = 0;
            ASSERT_FALSE(s.BuilderTraps(engine::ToBoard(p), n, zone)) << "position " << i << " n " << n;
            for (int r = 1; r <= 5; ++r)
                for (int c = 1; c <= 5; ++c) {
                    const engine::Square q{c, r};
                    const std::uint64_t bit = std::uint64_t{1} << engine::SquareBit(5, q);
                    // The zone is in the engine's internal square numbering, while the minimax
                    // walls use SquareBit. Each mask therefore needs its own conversion of q, and
                    // mixing them would test the wrong squares.
                    if (q == p.king || (p.walls & bit) || (zone & engine::Bit(engine::InternalSquare(q)))) continue;
                    ++checked;
                    EXPECT_FALSE(m.Traps(p.walls | bit, king, n))
                        << "position " << i << " n " << n << ": a wall on " << c << "," << r << " outside the zone traps";
                }
        }
    }
    // Without this the test could pass having tried no wall at all, for instance if each zone
    // covered all the open squares.
    EXPECT_GT(checked, 0);
}

TEST(EngineSearch, CancelStopsAnOpenEightByEightAnalysis) {
    engine::Engine e(Options(true));
    std::atomic<bool> cancel{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(200ms);
        cancel = true;
    });
    const auto start = std::chrono::steady_clock::now();
    engine::Analysis a = e.Analyse(engine::StartPosition(8), 600s, 1, cancel);
    const auto took = std::chrono::steady_clock::now() - start;
    // The thread writes to cancel by reference and must end before cancel does. Destroying a
    // thread that is still joinable would also terminate the program.
    stopper.join();
    EXPECT_LT(took, 30s);  // stopped by the flag, not by the time limit
    EXPECT_FALSE(a.Exact());
    EXPECT_GE(a.lower, 2);
    // Filling all squares but the king's takes 64 - 1 = 63 walls, so a search stopped this early
    // still has the trivial upper bound.
    EXPECT_EQ(a.upper, 63);
}

}  // namespace
