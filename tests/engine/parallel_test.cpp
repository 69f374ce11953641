// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The threaded exact search: whatever stops a searcher early, what it
// reports is proven.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/movegen.h"
#include "engine/parallel.h"
#include "engine/position.h"
#include "engine/split_point.h"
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
    int splitFloor = engine::Searcher::kDefaultSplitFloor;  // low: helpers stop inside split points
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
    Bounds b = engine::SolveParallel(board, builderToMove, table, limited.threads, nullptr, limits, nullptr, nullptr,
                                     engine::Searcher::kDefaultRaceFloor, limited.splitFloor);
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
                                         Limited{4, 300}, Limited{4, 20000}, Limited{8, 1000},
                                         Limited{4, 3000, 2}, Limited{8, 20000, 3})),
    [](const auto& p) {
        const Limited& l = std::get<1>(p.param);
        return std::string(std::get<0>(p.param) ? "Builder" : "King") + "_" + std::to_string(l.threads) +
               "Threads_" + std::to_string(l.maxNodes) + "Nodes" +
               (l.splitFloor < engine::Searcher::kDefaultSplitFloor ? "_SplitFrom" + std::to_string(l.splitFloor)
                                                                     : "");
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

// Many threads on one shared table, split points from few walls left (the
// helpers cut off, a wall refuted on one thread narrowing another's), and
// the builder's first walls racing from 3 walls left (a turn cut off by its
// allowance proves nothing): every value is the plain minimax's.
struct Crew {
    int threads;
    int raceFloor;
    std::uint64_t seed;  // the race's cases: positions where turns are cut off
    int splitFloor = engine::Searcher::kDefaultSplitFloor;
};

class ParallelThreads : public ::testing::TestWithParam<Crew> {};

TEST_P(ParallelThreads, ValuesAgreeWithPlainMinimax) {
    const auto [threads, raceFloor, seed, splitFloor] = GetParam();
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
        const Bounds b =
            engine::SolveParallel(board, builder, table, threads, nullptr, {}, nullptr, nullptr, raceFloor, splitFloor);
        ASSERT_TRUE(b.Exact()) << "position " << i;
        EXPECT_EQ(b.lower, m.Value(p)) << "position " << i << " threads " << threads;
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, ParallelThreads,
                         ::testing::Values(Crew{2, engine::Searcher::kDefaultRaceFloor, 20261219},
                                           Crew{4, engine::Searcher::kDefaultRaceFloor, 20261219},
                                           Crew{8, engine::Searcher::kDefaultRaceFloor, 20261219},
                                           Crew{14, engine::Searcher::kDefaultRaceFloor, 20261219},
                                           Crew{1, 3, 20261220}, Crew{4, 3, 20261220},
                                           Crew{4, engine::Searcher::kDefaultRaceFloor, 20261219, 2},
                                           Crew{14, engine::Searcher::kDefaultRaceFloor, 20261219, 3},
                                           Crew{4, 3, 20261222, 3}),
                         [](const auto& p) {
                             return std::to_string(p.param.threads) + "Threads" +
                                    (p.param.raceFloor < engine::Searcher::kDefaultRaceFloor
                                         ? "_RaceFrom" + std::to_string(p.param.raceFloor)
                                         : "") +
                                    (p.param.splitFloor < engine::Searcher::kDefaultSplitFloor
                                         ? "_SplitFrom" + std::to_string(p.param.splitFloor)
                                         : "");
                         });

// One split point, its moves taken by a searcher of its own: what it
// decides is what the search decides, and a taker that stops leaves its
// move unfinished, for the owner to search again, instead of settled.
class SplitPoints : public ::testing::TestWithParam<bool> {
protected:
    struct Node {
        engine::InternalBoard board;
        int value;
    };
    // Random 5 x 5 positions worth a few walls, with their values.
    static const std::vector<Node>& Nodes(bool builderToMove) {
        static std::vector<Node> cached[2];
        std::vector<Node>& nodes = cached[builderToMove];
        std::mt19937_64 rng(builderToMove ? 20261223 : 20261224);
        while (nodes.size() < 8) {
            const engine::Position p = enginetest::RandomPosition(5, rng, 0.3, builderToMove);
            engine::TranspositionTable table(std::size_t{1} << 20);
            engine::Searcher s(table);
            const engine::InternalBoard board = engine::ToBoard(p);
            const Bounds b = builderToMove ? s.SolveBuilder(board) : s.SolveKing(board);
            if (b.Exact() && b.lower >= 3) nodes.push_back({board, b.lower});
        }
        return nodes;
    }
    static std::shared_ptr<engine::SplitPoint> At(const engine::InternalBoard& board, bool builder, int n,
                                                  std::shared_ptr<engine::SplitPoint> above = nullptr) {
        const engine::MoveList moves = builder ? engine::WallMoves(board, n) : engine::KingMoves(board);
        return std::make_shared<engine::SplitPoint>(board, n, builder, moves.squares, moves.count, ~engine::Bits{0},
                                                    std::move(above));
    }
};

TEST_P(SplitPoints, TheMoveThatDecidesIsTheSearchs) {
    const bool builder = GetParam();
    for (const Node& node : Nodes(builder)) {
        for (const int n : {node.value - 1, node.value}) {
            // Builder: a wall traps within n; king: a step survives n.
            const bool decided = builder ? n >= node.value : n < node.value;
            const auto sp = At(node.board, builder, n);
            engine::TranspositionTable table(std::size_t{1} << 20);
            engine::Searcher taker(table);
            taker.TakeMoves(sp);
            ASSERT_EQ(sp->cut.load(), decided) << "n " << n;
            EXPECT_TRUE(sp->over.load());
            EXPECT_EQ(sp->Unfinished(), -1);
            if (!decided) continue;
            engine::InternalBoard next = node.board;
            engine::Searcher check(table);
            engine::Bits zone = 0;
            if (builder) {
                next.walls |= engine::Bit(sp->decider);
                EXPECT_TRUE(check.KingTrapped(next, n - 1, zone)) << "wall " << sp->decider;
            } else {
                next.king = sp->decider;
                EXPECT_FALSE(check.BuilderTraps(next, n, zone)) << "step " << sp->decider;
            }
        }
    }
}

TEST_P(SplitPoints, ATakerThatStopsLeavesItsMoveUnfinished) {
    const bool builder = GetParam();
    for (const Node& node : Nodes(builder)) {
        // Where every move is needed: every wall fails, every step is trapped.
        const int n = builder ? node.value - 1 : node.value;
        const auto sp = At(node.board, builder, n);
        engine::TranspositionTable table(std::size_t{1} << 20);
        engine::Searcher taker(table);
        engine::SearchLimits limits;
        limits.maxNodes = 1;
        taker.SetLimits(limits);
        taker.TakeMoves(sp);
        EXPECT_TRUE(taker.Aborted());
        EXPECT_FALSE(sp->over.load());
        EXPECT_EQ(sp->Unfinished(), 0);
    }
}

TEST_P(SplitPoints, UnderOneThatIsOverNoMoveIsTaken) {
    const bool builder = GetParam();
    const Node node = Nodes(builder).front();
    const auto above = At(node.board, !builder, node.value);
    above->Decide(0, 0);
    const auto sp = At(node.board, builder, node.value, above);
    engine::TranspositionTable table(std::size_t{1} << 20);
    engine::Searcher taker(table);
    taker.TakeMoves(sp);
    EXPECT_TRUE(sp->Over());
    EXPECT_FALSE(sp->over.load());
    EXPECT_EQ(sp->Take(), 0);
}

INSTANTIATE_TEST_SUITE_P(Nodes, SplitPoints, ::testing::Bool(),
                         [](const auto& p) { return p.param ? std::string("Builder") : std::string("King"); });

TEST(ParallelThreads, SixBySixFromTheStartOnEightThreads) {
    static const auto windows = engine::WindowTable::Build();
    const std::atomic<const engine::WindowTable*> ptr{windows.get()};
    engine::TranspositionTable table(std::size_t{64} << 20);
    const Bounds b = engine::SolveParallel(engine::ToBoard(engine::StartPosition(6)), true, table, 8, &ptr, {}, nullptr);
    EXPECT_TRUE(b.Exact());
    EXPECT_EQ(b.lower, 13);
}

}  // namespace
