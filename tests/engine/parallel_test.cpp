// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The threaded exact search: whatever stops a searcher early, what it
// reports is proven.

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "engine/parallel.h"
#include "engine/position.h"
#include "engine/transposition.h"
#include "engine/window_table.h"
#include "tests/engine/minimax.h"

namespace {

using engine::Bounds;

// The exact value, searched without any limit on one thread.
int ExactValue(const engine::InternalBoard& board, bool builderToMove) {
    engine::TranspositionTable table(std::size_t{8} << 20);
    Bounds b = engine::SolveParallel(board, builderToMove, table, 1, nullptr, {}, nullptr);
    EXPECT_TRUE(b.Exact());
    return b.lower;
}

struct Limited {
    int threads;
    std::uint64_t maxNodes;  // each searcher's budget: it stops on its own, the watcher never sees it
};

class ParallelLimits : public ::testing::TestWithParam<std::tuple<bool, Limited>> {};

TEST_P(ParallelLimits, ASearcherThatStopsOnItsOwnNeverSettlesABudget) {
    const auto [builderToMove, limited] = GetParam();
    engine::Position p = engine::StartPosition(5);
    if (!builderToMove) {
        p.AddWall({1, 1});
        p.builderToMove = false;
    }
    const engine::InternalBoard board = engine::ToBoard(p);
    // Both proven by an unlimited search (ExactValueIsKnown below).
    const int truth = 10;

    engine::TranspositionTable table(std::size_t{1} << 20);
    engine::SearchLimits limits;
    limits.maxNodes = limited.maxNodes;
    Bounds b = engine::SolveParallel(board, builderToMove, table, limited.threads, nullptr, limits, nullptr);
    EXPECT_LE(b.lower, truth);
    EXPECT_GE(b.upper, truth);
    if (b.Exact()) {
        EXPECT_EQ(b.lower, truth);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Budgets, ParallelLimits,
    ::testing::Combine(::testing::Bool(),
                       ::testing::Values(Limited{1, 50}, Limited{1, 2000}, Limited{2, 50}, Limited{2, 2000},
                                         Limited{4, 300}, Limited{4, 20000}, Limited{8, 1000})),
    [](const auto& p) {
        const Limited& l = std::get<1>(p.param);
        return std::string(std::get<0>(p.param) ? "Builder" : "King") + "_" + std::to_string(l.threads) +
               "Threads_" + std::to_string(l.maxNodes) + "Nodes";
    });

// The builder's first walls race from 3 walls left, not only in big proofs
// (the values are checked in ParallelThreads): the caller's limit still
// stops the search inside a race, and what it stops at is proven.
TEST(WallRace, TheCallersLimitStopsARace) {
    engine::TranspositionTable table(std::size_t{1} << 20);
    const engine::InternalBoard start = engine::ToBoard(engine::StartPosition(5));
    for (const Limited limited : {Limited{1, 2000}, Limited{1, 60000}, Limited{4, 5000}}) {
        table.Clear();
        engine::SearchLimits limits;
        limits.maxNodes = limited.maxNodes;
        const Bounds b = engine::SolveParallel(start, true, table, limited.threads, nullptr, limits, nullptr, nullptr, 3);
        EXPECT_LE(b.lower, 10) << limited.maxNodes;
        EXPECT_GE(b.upper, 10) << limited.maxNodes;
        if (limited.threads == 1 && limited.maxNodes == 2000) {
            EXPECT_FALSE(b.Exact());
        }
    }
}

TEST(ParallelLimits, ExactValueIsKnown) {
    engine::Position p = engine::StartPosition(5);
    EXPECT_EQ(ExactValue(engine::ToBoard(p), true), 10);
    p.AddWall({1, 1});
    p.builderToMove = false;
    EXPECT_EQ(ExactValue(engine::ToBoard(p), false), 10);
}

// Many threads on one shared table, helpers on the same moves, and the
// builder's first walls racing from 3 walls left (a turn cut off by its
// allowance proves nothing): every value is the plain minimax's.
struct Crew {
    int threads;
    int raceFloor;
    std::uint64_t seed;  // the race's cases: positions where turns are cut off
};

class ParallelThreads : public ::testing::TestWithParam<Crew> {};

TEST_P(ParallelThreads, ValuesAgreeWithPlainMinimax) {
    const auto [threads, raceFloor, seed] = GetParam();
    std::mt19937_64 rng(seed);
    enginetest::Minimax m(5);
    // A small table: buckets are fought over and entries replaced all the time.
    engine::TranspositionTable table(std::size_t{64} << 10);
    for (int i = 0; i < 12; ++i) {
        const bool builder = i % 2 == 0;
        const engine::Position p = enginetest::RandomPosition(5, rng, 0.3 + 0.01 * i, builder);
        const engine::Board board = engine::ToBoard(p);
        if (board.Enclosed()) continue;
        table.Clear();
        const Bounds b = engine::SolveParallel(board, builder, table, threads, nullptr, {}, nullptr, nullptr, raceFloor);
        ASSERT_TRUE(b.Exact()) << "position " << i;
        EXPECT_EQ(b.lower, m.Value(p)) << "position " << i << " threads " << threads;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, ParallelThreads,
                         ::testing::Values(Crew{2, engine::Searcher::kDefaultRaceFloor, 20261219},
                                           Crew{4, engine::Searcher::kDefaultRaceFloor, 20261219},
                                           Crew{8, engine::Searcher::kDefaultRaceFloor, 20261219},
                                           Crew{14, engine::Searcher::kDefaultRaceFloor, 20261219},
                                           Crew{1, 3, 20261220}, Crew{4, 3, 20261220}),
                         [](const auto& p) {
                             return std::to_string(p.param.threads) + "Threads" +
                                    (p.param.raceFloor < engine::Searcher::kDefaultRaceFloor
                                         ? "_RaceFrom" + std::to_string(p.param.raceFloor)
                                         : "");
                         });

TEST(ParallelThreads, SixBySixFromTheStartOnEightThreads) {
    static const auto windows = engine::WindowTable::Build();
    const std::atomic<const engine::WindowTable*> ptr{windows.get()};
    engine::TranspositionTable table(std::size_t{64} << 20);
    const Bounds b = engine::SolveParallel(engine::ToBoard(engine::StartPosition(6)), true, table, 8, &ptr, {}, nullptr);
    EXPECT_TRUE(b.Exact());
    EXPECT_EQ(b.lower, 13);
}

}  // namespace
