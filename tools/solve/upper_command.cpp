// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/cache_file.h"
#include "engine/upper_search.h"
#include "engine/window_table.h"
#include "tools/solve/proof_parts.h"
#include "tools/solve/prove.h"

namespace solve {

using engine::Bits;
using engine::Board;

namespace {

// One thread's share: its exact searcher on the shared table and its
// strategy search.
struct Hand {
    // upper is built from exact, so exact must stay declared before it: members are initialised in
    // the order of their declaration.
    Hand(engine::TranspositionTable& table, const std::atomic<const engine::WindowTable*>* windows,
         const engine::LargeWindowTable* large, std::size_t memoEntries)
        : exact(table, windows), upper(exact, large) {
        exact.SetLargeWindows(large);
        // Its searches settle lines within a few thousand nodes: no race.
        exact.SetRaceFloor(engine::Searcher::kNoRace);
        upper.SetMemoLimit(memoEntries);
    }
    engine::Searcher exact;
    engine::UpperSearch upper;
};

// The builder's strategy as the strategy search proved it, each position
// read off at the budget it was proven with; positions the exact search
// settled are read off by it, and positions the walls left fill need no wall.
bool ExtractUpper(Hand& hand, const Board& board, int budget, Certificate& c, Done& exactDone,
                  std::set<std::pair<Bits, int>>& seen) {
    if (board.Enclosed()) return true;
    const Bits exits = board.KingExits();
    // A wall on the only exit shuts the king in, so no search is needed to name the move.
    if (engine::PopCount(exits) == 1) {
        c.moves[Key(board)] = External(board.size, engine::LowestSquare(exits));
        return true;
    }
    // The region counts the king's own square, hence the minus one: a region of 6 squares leaves 5
    // to fill, which a budget of 5 covers. No move is recorded for such a position.
    if (engine::PopCount(engine::KingRegion(board)) - 1 <= budget) return true;
    // A position already read off with as many walls or fewer also holds with the budget left
    // here.
    if (auto it = exactDone.find({board.walls, board.king}); it != exactDone.end() && it->second <= budget) return true;
    int proven = 0;
    // A negative wall means that the strategy search has none to offer, and the exact search takes
    // over. Otherwise proven receives the budget the wall was proven with.
    const int wall = hand.upper.Wall(board, budget, &proven);
    if (wall < 0) return Extract(hand.exact, board, budget, c, exactDone);
    // Different orders of walls and steps can reach the same position; its replies are followed
    // only once.
    if (!seen.insert({board.walls, board.king}).second) return true;
    c.moves[Key(board)] = External(board.size, wall);
    Board after = board;
    after.walls |= engine::Bit(wall);
    // Each step the king can take needs its own answer; e &= e - 1 drops the lowest square after
    // its turn.
    for (Bits e = after.KingExits(); e; e &= e - 1) {
        Board next = after;
        next.king = engine::LowestSquare(e);
        // The count goes down from the proven budget, not from the one passed in: proven with 7
        // while 9 were left, the next positions get 6.
        if (!ExtractUpper(hand, next, proven - 1, c, exactDone, seen)) return false;
    }
    return true;
}

}  // namespace

int UpperCommand(const Options& options) {
    const int size = options.position.size;
    const int budget = options.upper;
    ProofFiles files;
    if (const int failed = OpenProofFiles(options, files)) return failed;
    const std::string& resultsPath = files.results;
    const std::string& certPath = files.certificate;
    const Progress& progress = files.progress;
    ResultsFile* results = files.log.get();
    // A recorded lower bound above the budget rules the search out, so this stops before any table
    // is built: at least 12 walls needed means none within 11.
    if (progress.lower > budget)
        return Refuse("results file " + resultsPath + " records that the builder needs at least " +
                          std::to_string(progress.lower) + " walls: no strategy within " + std::to_string(budget) +
                          " exists",
                      1);

    const Board root = engine::ToBoard(engine::StartPosition(size));
    const int threads = options.threads;
    // A quarter of the memory for the exact search's table, the rest for the
    // threads' memos. The 5 x 5 table would pay only where the budget is small.
    const std::size_t bytes = options.memoryMegabytes << 20;
    auto windows = engine::WindowTable::LoadOrBuild(engine::DefaultCacheDir());
    std::atomic<const engine::WindowTable*> windowPtr{windows.get()};
    std::unique_ptr<engine::TranspositionTable> table;
    // Declared after the tables so that the hands, which refer to them, are destroyed first.
    std::vector<std::unique_ptr<Hand>> hands;
    try {
        table = std::make_unique<engine::TranspositionTable>(bytes / 4);
        // With 1024 MB and 4 threads the shared table gets 256 MB and each thread's memo 192 MB,
        // turned here into a number of entries.
        const std::size_t memo = bytes / 4 * 3 / static_cast<std::size_t>(threads) / engine::UpperSearch::kBytesPerEntry;
        for (int t = 0; t < threads; ++t) hands.push_back(std::make_unique<Hand>(*table, &windowPtr, nullptr, memo));
    } catch (const std::bad_alloc&) {
        return Refuse("not enough memory for tables of " + std::to_string(options.memoryMegabytes) +
                      " MB; give less with --memory");
    }

    // First walls, one of each class the start's symmetries swap.
    std::vector<int> todo;
    std::set<std::pair<Bits, int>> classes;
    for (Bits f = root.Free(); f; f &= f - 1) {
        Board b = root;
        b.walls |= engine::Bit(engine::LowestSquare(f));
        const engine::Canonical k = engine::Canonicalise(b);
        // Positions that are mirror images or turns of each other share one canonical form, so
        // only the first square met of each class is searched.
        if (classes.insert({k.walls, k.king}).second) todo.push_back(engine::LowestSquare(f));
    }
    std::cout << "proving that the builder walls the king in within " << budget << " walls on the " << size << " x "
              << size << " field" << std::endl;
    std::cout << std::fixed << std::setprecision(2);  // the times below
    const auto start = std::chrono::steady_clock::now();
    // Without a time given the deadline is never reached.
    auto deadline = std::chrono::steady_clock::time_point::max();
    if (options.seconds > 0)
        deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(options.seconds));
    int winner = -1, firstWall = -1;
    // Deeper and deeper: how many walls of the strategy come before every
    // line is settled.
    for (int depth = 1; depth <= budget && winner < 0; ++depth) {
        std::atomic<bool> found{false};
        std::atomic<std::size_t> next{0};
        std::mutex mutex;
        engine::SearchLimits limits;
        limits.deadline = deadline;
        // The winning thread sets found, and through this pointer the searches of the other
        // threads are told to stop.
        limits.release = &found;
        auto work = [&](int t) {
            Hand& hand = *hands[static_cast<std::size_t>(t)];
            hand.upper.SetLimits(limits);
            hand.exact.SetLimits(limits);
            // The atomic counter hands each first wall to just one thread at this depth.
            for (std::size_t i; (i = next++) < todo.size();) {
                Board after = root;
                after.walls |= engine::Bit(todo[i]);
                // The first wall is already on the board, so both counts drop by one: budget 11 at
                // depth 3 asks for 10 more walls with 2 steps of depth.
                const bool traps = hand.upper.EveryStepTraps(after, budget - 1, depth - 1);
                // An aborted search has proven nothing, so its answer must not be read as a
                // verdict on this wall.
                if (hand.upper.Aborted()) return;
                if (traps) {
                    std::lock_guard<std::mutex> lock(mutex);
                    // Two threads may succeed at nearly the same time; the lock and this test keep
                    // winner and firstWall from the same one.
                    if (winner < 0) {
                        winner = t;
                        firstWall = todo[i];
                        found = true;
                    }
                    return;
                }
            }
        };
        std::vector<std::thread> pool;
        for (int t = 1; t < threads; ++t) pool.emplace_back(work, t);
        // The calling thread does the share of hand 0, so the pool holds one thread fewer than
        // asked for.
        work(0);
        for (auto& th : pool) th.join();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The winner is looked at before the clock, so a strategy found just as time runs out
        // still counts. All threads have joined, so no lock is needed.
        if (winner >= 0) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            std::cout << "no strategy found in " << seconds << " s" << std::endl;
            return 1;
        }
        std::cout << "no strategy settles every line within " << depth << (depth == 1 ? " wall" : " walls") << " ("
                  << seconds << " s)" << std::endl;
    }
    if (winner < 0) {
        std::cout << "no strategy found" << std::endl;
        return 1;
    }
    // The memos are separate for each thread, so the strategy has to be read from the hand that
    // found it.
    Hand& hand = *hands[static_cast<std::size_t>(winner)];
    // The loop's limits carry the deadline and a pointer to found, which no longer exists here.
    // They must be replaced before the hand searches again.
    engine::SearchLimits none;
    hand.upper.SetLimits(none);
    hand.exact.SetLimits(none);
    Certificate c;
    c.size = size;
    c.king = External(size, root.king);
    c.walls = 0;
    c.upper = budget;
    c.moves[Key(root)] = External(size, firstWall);
    Done exactDone;
    std::set<std::pair<Bits, int>> seen;
    Board after = root;
    after.walls |= engine::Bit(firstWall);
    // The first wall came from the loop above and not from the hand's own choice, so the root is
    // entered by hand and the reading starts at the king's replies.
    for (Bits e = after.KingExits(); e; e &= e - 1) {
        Board next = after;
        next.king = engine::LowestSquare(e);
        if (!ExtractUpper(hand, next, budget - 1, c, exactDone, seen)) {
            std::cerr << "kvr_solve: the strategy could not be read off the search\n";
            return 1;
        }
    }
    CheckReport check;
    if (const int failed = WriteCheckedCertificate(certPath, c, check)) return failed;
    // The bound is recorded only after the certificate has been written and checked, so a failure
    // there leaves no line in the results file.
    if (!results->Append("upper " + std::to_string(budget) + " " + Name(firstWall)))
        return Refuse("cannot append to the results file " + resultsPath + " (disk full?)");
    std::cout << "upper bound " << budget << " verified by the certificate: the builder walls the king in within "
              << budget << " walls, starting with a wall on " << Name(firstWall) << "\n";
    std::cout << "certificate " << certPath << " (" << check.positions << " positions)\n";
    return 0;
}

}  // namespace solve
