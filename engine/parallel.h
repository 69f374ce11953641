// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Exact search on several threads sharing one transposition table. The
// asking thread searches the question; wherever a node's first move is
// searched, helpers take its other moves (split points), and the table
// passes their proofs on.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/search.h"
#include "engine/split_point.h"

namespace engine {

class ParallelSearch {
public:
    // The helper threads start here and wait between questions (fewer when
    // the system gives fewer).
    ParallelSearch(TranspositionTable& table, int threads, const std::atomic<const WindowTable*>* windows,
                   const LargeWindowTable* large = nullptr);
    ~ParallelSearch();
    ParallelSearch(const ParallelSearch&) = delete;
    ParallelSearch& operator=(const ParallelSearch&) = delete;

    // Builder to move: does a wall sequence trap the king within n walls?
    // King to move: is every step trapped within n walls? Empty when the
    // limits stopped the search first; zone and best as the Searcher gives
    // them. Returns once answered: helpers that are late to see it (a thread
    // the system put aside) stop on their own and join the next question.
    std::optional<bool> Ask(const InternalBoard& board, bool builderToMove, int n, const SearchLimits& limits,
                            Bits* zone = nullptr, int* best = nullptr);

    // See Searcher::SetRaceFloor and SetPool.
    void SetRaceFloor(int walls);
    void SetSplitFloor(int walls);
    Searcher& First() { return *searchers_[0]; }
    // Once every helper is done with the latest question.
    std::uint64_t Nodes();

private:
    using Job = std::function<void(std::size_t)>;
    // Helper t's loop: each new question's share, until the pool closes.
    void Serve(std::size_t t);
    // A helper on a question: the moves of split points, until it is settled.
    void Help(Searcher& s);
    // Waits until every helper has finished the latest question.
    void Quiesce();
    SplitPool splits_;
    std::vector<std::unique_ptr<Searcher>> searchers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    // The latest question; a helper still on an earlier one keeps that alive.
    std::shared_ptr<const Job> job_;
    // Counts the questions handed out; written under mutex_, watched without it.
    std::atomic<std::uint64_t> question_{0};
    std::size_t behind_ = 0;  // helpers not yet done with the latest question
    bool closing_ = false;
    std::vector<std::thread> helpers_;
};

// Iterative deepening over ParallelSearch until the value is proven or the
// limits stop it (the caller's thread is one of the threads).
Bounds SolveParallel(const InternalBoard& board, bool builderToMove, TranspositionTable& table, int threads,
                     const std::atomic<const WindowTable*>* windows, const SearchLimits& limits,
                     std::uint64_t* nodes, const LargeWindowTable* large = nullptr,
                     int raceFloor = Searcher::kDefaultRaceFloor, int splitFloor = Searcher::kDefaultSplitFloor);

}  // namespace engine
