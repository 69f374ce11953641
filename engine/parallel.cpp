// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/parallel.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "engine/movegen.h"

namespace engine {

Bounds SolveParallel(const Board& board, bool builderToMove, std::vector<TranspositionTable*> tables,
                     const std::atomic<const WindowTable*>* windows, const SearchLimits& limits,
                     std::uint64_t* nodes) {
    const int threads = static_cast<int>(tables.size());
    std::vector<std::unique_ptr<Searcher>> searchers;
    for (TranspositionTable* t : tables) searchers.push_back(std::make_unique<Searcher>(*t, windows));
    // Stops the other threads once one settles the budget; also follows the caller's flag.
    std::atomic<bool> settled{false};
    std::atomic<bool> stop{false};
    // A searcher gave up on a move (its own deadline, node budget or the
    // stop): the budget is settled only by a move it proved, never by the
    // moves it did not finish.
    std::atomic<bool> incomplete{false};
    SearchLimits inner = limits;
    inner.cancel = &stop;

    Bounds b;
    const MoveList moves = builderToMove ? WallMoves(board, 64) : KingMoves(board);
    if (builderToMove) {
        b.lower = searchers[0]->QuickLower(board);
        b.upper = TrivialUpper(board);
    } else {
        b.lower = 1;
        b.upper = 0;
        for (int i = 0; i < moves.count; ++i) {
            Board next = board;
            next.king = moves.squares[i];
            b.upper = std::max(b.upper, TrivialUpper(next));
        }
        b.best = moves.squares[0];
    }
    bool aborted = false;
    for (int n = b.lower; n <= b.upper && !aborted; ++n) {
        std::mutex mutex;
        int next = 0;
        Bits allowed = ~Bits{0};
        int found = -1;
        settled = false;
        stop = false;
        incomplete = false;
        const MoveList candidates = builderToMove ? WallMoves(board, n) : moves;
        auto work = [&](int t) {
            Searcher& s = *searchers[t];
            s.SetLimits(inner);
            for (;;) {
                int move = -1;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    while (next < candidates.count && move < 0) {
                        int c = candidates.squares[next++];
                        if (!builderToMove || (allowed & Bit(c))) move = c;
                    }
                }
                if (move < 0) return;
                if (stop) {
                    incomplete = true;
                    return;
                }
                Board child = board;
                Bits zone = 0;
                bool settles;
                if (builderToMove) {
                    child.walls |= Bit(move);
                    settles = s.KingTrapped(child, n - 1, zone);
                } else {
                    child.king = move;
                    settles = !s.BuilderTraps(child, n, zone);
                }
                if (s.Aborted()) {
                    incomplete = true;
                    stop = true;
                    return;
                }
                std::lock_guard<std::mutex> lock(mutex);
                if (settles) {
                    if (found < 0) found = move;
                    settled = true;
                    stop = true;
                    return;
                }
                if (builderToMove) allowed &= zone;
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
