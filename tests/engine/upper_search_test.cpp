// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The strategy search for budgets above the value: what it proves holds
// (every line of the strategy it read off ends walled in within the budget,
// checked against the plain search), it never claims a budget below the
// value, and it finds a strategy once the budget or the depth allows.

#include <gtest/gtest.h>

#include <random>

#include "engine/position.h"
#include "engine/upper_search.h"
#include "engine/window_table.h"
#include "tests/engine/minimax.h"

namespace {

using engine::Bits;
using engine::InternalBoard;

// The public layout's walls and square of an internal board.
std::uint64_t PublicWalls(const InternalBoard& b) { return engine::ToExternalWalls(b.size, b.walls); }
int PublicSquare(const InternalBoard& b, int sq) { return (sq / 8) * b.size + sq % 8; }

class Strategies : public ::testing::Test {
protected:
    Strategies() : windows_(engine::WindowTable::Build()), ptr_(windows_.get()) {}

    // Follows the strategy read off the search through every king reply:
    // each line must end walled in within n walls. A position without a
    // wall must be settled: the walls fill the king's region, or the plain
    // search traps within n.
    ::testing::AssertionResult Holds(engine::UpperSearch& up, enginetest::Minimax& m, const InternalBoard& b, int n) {
        const Bits exits = b.KingExits();
        if (!exits) return ::testing::AssertionSuccess();
        if (n <= 0) return ::testing::AssertionFailure() << "out of walls, king on " << b.king;
        if (engine::PopCount(exits) == 1) return ::testing::AssertionSuccess();
        if (engine::PopCount(engine::KingRegion(b)) - 1 <= n) return ::testing::AssertionSuccess();
        int proven = 0;
        const int wall = up.Wall(b, n, &proven);
        if (wall < 0) {
            if (m.Traps(PublicWalls(b), PublicSquare(b, b.king), n)) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "settled without a trap, king on " << b.king << " budget " << n;
        }
        if (proven > n || (b.walls | engine::Bit(b.king)) & engine::Bit(wall))
            return ::testing::AssertionFailure() << "bad wall " << wall << " proven " << proven << " budget " << n;
        InternalBoard after = b;
        after.walls |= engine::Bit(wall);
        for (Bits e = after.KingExits(); e; e &= e - 1) {
            InternalBoard next = after;
            next.king = engine::LowestSquare(e);
            if (auto r = Holds(up, m, next, proven - 1); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }

    // Deepens until the strategy search traps within n or passes maxDepth.
    bool Finds(engine::UpperSearch& up, const InternalBoard& b, int n, int maxDepth) {
        for (int d = 0; d <= maxDepth; ++d)
            if (up.Traps(b, n, d)) return true;
        return false;
    }

    std::unique_ptr<engine::WindowTable> windows_;
    std::atomic<const engine::WindowTable*> ptr_;
};

TEST_F(Strategies, HoldAndNeverUndercutTheValue) {
    std::mt19937_64 rng(63);
    struct Field {
        int size;
        double wallShare;
        bool exact;  // with the window table and the exact search's answers
    };
    // Without them the search's only leaves are walls and fills, so a
    // search to full depth that finds nothing below the value is exhaustive.
    for (const Field f : {Field{4, 0.15, false}, Field{4, 0.3, false}, Field{5, 0.35, true}}) {
        enginetest::Minimax m(f.size);
        for (int i = 0; i < 20; ++i) {
            const engine::Position p = enginetest::RandomPosition(f.size, rng, f.wallShare, true);
            const int value = m.Value(p);
            const InternalBoard b = engine::ToBoard(p);
            engine::TranspositionTable table(std::size_t{4} << 20);
            engine::Searcher exact(table, f.exact ? &ptr_ : nullptr);
            engine::UpperSearch up(exact, nullptr);
            if (!f.exact) up.SetExactReach(0, 0, 0);
            SCOPED_TRACE(testing::Message() << f.size << " x " << f.size << " position " << i << ", value " << value);
            EXPECT_FALSE(Finds(up, b, value - 1, f.exact ? 3 : value - 1));
            // Budgets from the value to every free square: found, and sound.
            for (const int n : {value, value + 1, value + 3, engine::TrivialUpper(b)}) {
                if (n > engine::TrivialUpper(b)) continue;
                ASSERT_TRUE(Finds(up, b, n, n)) << "budget " << n;
                EXPECT_TRUE(Holds(up, m, b, n)) << "budget " << n;
            }
        }
    }
}

TEST_F(Strategies, DeepenOnlyAsFarAsTheBudgetNeeds) {
    // 8 x 8 start: every free square is the trivial 63; one square walled off
    // in a corner takes three walls before the rest is settled.
    const InternalBoard start = engine::ToBoard(engine::StartPosition(8));
    engine::TranspositionTable table(std::size_t{16} << 20);
    engine::Searcher exact(table, &ptr_);
    engine::UpperSearch up(exact, nullptr);
    EXPECT_TRUE(up.Traps(start, 63, 0));
    EXPECT_FALSE(up.Traps(start, 62, 2));
    EXPECT_TRUE(up.Traps(start, 62, 3));
    EXPECT_EQ(up.Settle(start, 63), engine::UpperSearch::Leaf::Fill);
    EXPECT_EQ(up.Settle(start, 62), engine::UpperSearch::Leaf::None);
    EXPECT_EQ(up.Settle(start, 5), engine::UpperSearch::Leaf::Lost);

    // Stopped by its limits, it claims nothing.
    engine::UpperSearch stopped(exact, nullptr);
    engine::SearchLimits limits;
    limits.maxNodes = 1000;
    stopped.SetLimits(limits);
    EXPECT_FALSE(stopped.Traps(start, 60, 5));
    EXPECT_TRUE(stopped.Aborted());
}

}  // namespace
