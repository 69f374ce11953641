// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The threaded exact search: whatever stops a searcher early, what it
// reports is proven.

#include <gtest/gtest.h>

#include <memory>

#include "engine/parallel.h"
#include "engine/position.h"
#include "engine/transposition.h"

namespace {

using engine::Bounds;

// The exact value, searched without any limit on one thread.
int ExactValue(const engine::Board& board, bool builderToMove) {
    engine::TranspositionTable table(std::size_t{8} << 20);
    Bounds b = engine::SolveParallel(board, builderToMove, {&table}, nullptr, {}, nullptr);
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
    const engine::Board board = engine::ToBoard(p);
    // Both proven by an unlimited search (ExactValueIsKnown below).
    const int truth = 10;

    std::vector<std::unique_ptr<engine::TranspositionTable>> owned;
    std::vector<engine::TranspositionTable*> tables;
    for (int t = 0; t < limited.threads; ++t) {
        owned.push_back(std::make_unique<engine::TranspositionTable>(std::size_t{1} << 20));
        tables.push_back(owned.back().get());
    }
    engine::SearchLimits limits;
    limits.maxNodes = limited.maxNodes;
    Bounds b = engine::SolveParallel(board, builderToMove, tables, nullptr, limits, nullptr);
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

TEST(ParallelLimits, ExactValueIsKnown) {
    engine::Position p = engine::StartPosition(5);
    EXPECT_EQ(ExactValue(engine::ToBoard(p), true), 10);
    p.AddWall({1, 1});
    p.builderToMove = false;
    EXPECT_EQ(ExactValue(engine::ToBoard(p), false), 10);
}

}  // namespace
