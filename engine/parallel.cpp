// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/parallel.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

namespace engine {

namespace {

constexpr auto kWatch = std::chrono::milliseconds(2);

}  // namespace

ParallelSearch::ParallelSearch(TranspositionTable& table, int threads, const std::atomic<const WindowTable*>* windows,
                               const LargeWindowTable* large) {
    threads = std::max(threads, 1);
    for (int t = 0; t < threads; ++t) {
        searchers_.push_back(std::make_unique<Searcher>(table, windows));
        if (threads > 1) searchers_.back()->SetPool(&splits_);
        searchers_.back()->SetLargeWindows(large);
    }
    for (std::size_t t = 1; t < searchers_.size(); ++t) {
        try {
            helpers_.emplace_back(&ParallelSearch::Serve, this, t);
        } catch (const std::system_error&) {
            searchers_.resize(t);  // search with the threads there are
            break;
        }
    }
}

ParallelSearch::~ParallelSearch() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
        question_.fetch_add(1, std::memory_order_release);  // ends the watching too
    }
    wake_.notify_all();
    for (auto& h : helpers_) h.join();
}

void ParallelSearch::Serve(std::size_t t) {
    std::uint64_t seen = 0;
    for (;;) {
        std::shared_ptr<const Job> job;
        // Questions come in quick succession, and a sleeping thread can take
        // milliseconds to wake: watch for the next one a little first.
        const auto until = std::chrono::steady_clock::now() + kWatch;
        while (question_.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < until) CpuPause();
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return closing_ || question_ != seen; });
            if (closing_) return;
            seen = question_;
            job = job_;
        }
        (*job)(t);
        job.reset();
        std::lock_guard<std::mutex> lock(mutex_);
        if (question_.load(std::memory_order_relaxed) == seen && --behind_ == 0) idle_.notify_all();
    }
}

void ParallelSearch::Quiesce() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [&] { return behind_ == 0; });
}

void ParallelSearch::SetRaceFloor(int walls) {
    Quiesce();
    for (auto& s : searchers_) s->SetRaceFloor(walls);
}

void ParallelSearch::SetSplitFloor(int walls) {
    Quiesce();
    if (searchers_.size() > 1)
        for (auto& s : searchers_) s->SetPool(&splits_, walls);
}

void ParallelSearch::Help(Searcher& s) {
    splits_.idle.fetch_add(1, std::memory_order_relaxed);
    while (!s.Stopped()) {
        const std::shared_ptr<SplitPoint> sp = splits_.Join(nullptr);
        if (!sp) {
            for (int k = 0; k < 32; ++k) CpuPause();
            continue;
        }
        // A helper late to see that its question is settled may find the next one's.
        if (s.Stopped()) break;
        splits_.idle.fetch_sub(1, std::memory_order_relaxed);
        s.TakeMoves(sp);
        s.ClearAbort();
        splits_.idle.fetch_add(1, std::memory_order_relaxed);
    }
    splits_.idle.fetch_sub(1, std::memory_order_relaxed);
}

std::uint64_t ParallelSearch::Nodes() {
    Quiesce();
    std::uint64_t nodes = 0;
    for (const auto& s : searchers_) nodes += s->Nodes();
    return nodes;
}

std::optional<bool> ParallelSearch::Ask(const InternalBoard& board, bool builderToMove, int n, const SearchLimits& limits,
                                        Bits* zone, int* best) {
    // Set once this thread is done: the helpers stop. It lives as long as a
    // helper is on the question.
    const auto settled = std::make_shared<std::atomic<bool>>(false);
    SearchLimits inner = limits;
    inner.release = settled.get();
    auto job = std::make_shared<const Job>([this, settled, inner](std::size_t t) {
        searchers_[t]->SetLimits(inner);
        Help(*searchers_[t]);
    });
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = job;
        behind_ = helpers_.size();
        question_.fetch_add(1, std::memory_order_release);
    }
    wake_.notify_all();
    Searcher& s = *searchers_[0];
    s.SetLimits(inner);
    Bits z = 0;
    int move = -1;
    const bool result = builderToMove ? s.BuilderTraps(board, n, z, best ? &move : nullptr)
                                      : s.KingTrapped(board, n, z, best ? &move : nullptr);
    settled->store(true, std::memory_order_release);
    // Only a search that ran to the end has proven anything.
    const bool proven = !s.Aborted();
    // The flag dies with the question: this thread's searcher may not keep it.
    s.SetLimits(limits);
    if (!proven) return std::nullopt;
    if (zone) *zone = z;
    if (best) *best = move;
    return result;
}

Bounds SolveParallel(const InternalBoard& board, bool builderToMove, TranspositionTable& table, int threads,
                     const std::atomic<const WindowTable*>* windows, const SearchLimits& limits,
                     std::uint64_t* nodes, const LargeWindowTable* large, int raceFloor, int splitFloor) {
    ParallelSearch search(table, threads, windows, large);
    search.SetRaceFloor(raceFloor);
    search.SetSplitFloor(splitFloor);
    Bounds b = search.First().StartBounds(board, builderToMove);
    for (int n = b.lower; n <= b.upper; ++n) {
        int move = -1;
        const std::optional<bool> yes = search.Ask(board, builderToMove, n, limits, nullptr, &move);
        if (!yes) break;
        if (builderToMove) {
            if (*yes) {  // a wall sequence traps the king within n
                b.upper = n;
                b.best = move;
                break;
            }
            b.lower = n + 1;
        } else {
            if (*yes) {  // every step is walled in within n
                b.upper = n;
                break;
            }
            b.lower = n + 1;
            b.best = move;
        }
    }
    if (b.lower > b.upper) b.lower = b.upper;
    if (nodes) *nodes = search.Nodes();
    return b;
}

}  // namespace engine
