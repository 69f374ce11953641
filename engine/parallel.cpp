// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/parallel.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/movegen.h"

namespace engine {

namespace {

// King nodes this many walls below the root's budget still spread helpers apart.
constexpr int kSpreadPlies = 4;

}  // namespace

Bounds SolveParallel(const InternalBoard& board, bool builderToMove, TranspositionTable& table, int threads,
                     const std::atomic<const WindowTable*>* windows, const SearchLimits& limits,
                     std::uint64_t* nodes) {
    threads = std::max(threads, 1);
    std::vector<std::unique_ptr<Searcher>> searchers;
    for (int t = 0; t < threads; ++t) searchers.push_back(std::make_unique<Searcher>(table, windows));
    // Each searcher's flag: another finished its move first.
    std::vector<std::unique_ptr<std::atomic<bool>>> released;
    for (int t = 0; t < threads; ++t) released.push_back(std::make_unique<std::atomic<bool>>(false));
    // Stops the other threads once one settles the budget; also follows the caller's flag.
    std::atomic<bool> settled{false};
    std::atomic<bool> stop{false};
    // A searcher gave up on a move nobody finished (its own deadline, node
    // budget or the stop): the budget is settled only by a move it proved,
    // never by the moves it did not finish.
    std::atomic<bool> incomplete{false};

    Bounds b = searchers[0]->StartBounds(board, builderToMove);
    const MoveList moves = builderToMove ? MoveList{} : KingMoves(board);
    bool aborted = false;
    for (int n = b.lower; n <= b.upper && !aborted; ++n) {
        std::mutex mutex;
        const MoveList candidates = builderToMove ? WallMoves(board, n) : moves;
        int next = 0;
        Bits allowed = ~Bits{0};
        int found = -1;
        std::vector<int> working(static_cast<std::size_t>(candidates.count), 0);
        std::vector<char> done(static_cast<std::size_t>(candidates.count), 0);
        std::vector<int> current(static_cast<std::size_t>(threads), -1);
        int finished = 0;
        settled = false;
        stop = false;
        incomplete = false;
        auto work = [&](int t) {
            Searcher& s = *searchers[t];
            SearchLimits inner = limits;
            inner.cancel = &stop;
            inner.release = released[t].get();
            for (;;) {
                int c = -1;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    // The open move with the fewest searchers.
                    int open = -1;
                    for (int i = 0; i < candidates.count; ++i)
                        if (!done[i] && working[i] > 0 && (open < 0 || working[i] < working[open])) open = i;
                    // The first move's zone prunes the others: until it is known, all help on it.
                    if (open >= 0 && builderToMove && finished == 0) c = open;
                    while (c < 0 && next < candidates.count) {
                        const int i = next++;
                        if (!builderToMove || (allowed & Bit(candidates.squares[i]))) c = i;
                        else done[i] = 1;  // outside a zone already proven: it cannot settle the budget
                    }
                    if (c < 0) c = open;
                    if (c < 0) return;
                    s.SetSpread(working[c]++, n - kSpreadPlies);
                    current[t] = c;
                    released[t]->store(false, std::memory_order_relaxed);
                }
                if (stop) {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (!settled) incomplete = true;
                    --working[c];
                    current[t] = -1;
                    return;
                }
                const int move = candidates.squares[c];
                s.SetLimits(inner);
                InternalBoard child = board;
                Bits zone = 0;
                bool settles;
                if (builderToMove) {
                    child.walls |= Bit(move);
                    settles = s.KingTrapped(child, n - 1, zone);
                } else {
                    child.king = move;
                    settles = !s.BuilderTraps(child, n, zone);
                }
                std::lock_guard<std::mutex> lock(mutex);
                --working[c];
                current[t] = -1;
                if (s.Aborted()) {
                    if (done[c]) continue;  // released: another searcher finished this move
                    incomplete = true;
                    stop = true;
                    return;
                }
                if (done[c]) continue;
                done[c] = 1;
                ++finished;
                for (int u = 0; u < threads; ++u)
                    if (current[u] == c) released[u]->store(true, std::memory_order_relaxed);
                if (settles) {
                    found = move;
                    settled = true;
                    stop = true;
                    return;
                }
                if (builderToMove) {
                    allowed &= zone;
                    // Open moves outside the zone cannot settle the budget either.
                    for (int i = 0; i < candidates.count; ++i)
                        if (!done[i] && working[i] > 0 && !(allowed & Bit(candidates.squares[i]))) {
                            done[i] = 1;
                            for (int u = 0; u < threads; ++u)
                                if (current[u] == i) released[u]->store(true, std::memory_order_relaxed);
                        }
                }
            }
        };
        std::thread watcher([&] {
            while (!stop) {
                if ((limits.cancel && limits.cancel->load()) || std::chrono::steady_clock::now() >= limits.deadline) {
                    stop = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        std::vector<std::thread> pool;
        for (int t = 1; t < threads; ++t) pool.emplace_back(work, t);
        work(0);
        for (auto& th : pool) th.join();
        const bool interrupted = !settled && (incomplete || stop);
        stop = true;
        watcher.join();
        if (interrupted) {
            aborted = true;
            break;
        }
        if (builderToMove) {
            if (found >= 0) {
                b.upper = n;
                b.best = found;
                break;
            }
            b.lower = n + 1;
        } else {
            if (found < 0) {  // every step is walled in within n
                b.upper = n;
                break;
            }
            b.lower = n + 1;
            b.best = found;
        }
    }
    if (b.lower > b.upper) b.lower = b.upper;
    if (nodes) {
        *nodes = 0;
        for (auto& s : searchers) *nodes += s->Nodes();
    }
    return b;
}

}  // namespace engine
