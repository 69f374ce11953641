// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Exact search: "can the builder wall the king in within n walls?" as a
// yes/no proof search, deepened over n. A king that survives returns the
// squares its proof depends on, so only walls there need trying.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/position.h"
#include "engine/transposition.h"

namespace engine {

class LargeWindowTable;
class SplitPool;
struct SplitPoint;
class WindowTable;
struct MoveList;

struct SearchLimits {
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
    const std::atomic<bool>* cancel = nullptr;
    // Set when the question is settled: the helpers on it stop.
    const std::atomic<bool>* release = nullptr;
    std::uint64_t maxNodes = ~std::uint64_t{0};
};

// Proven bounds on the walls the builder still needs, and the move that
// realises the upper bound (builder) or holds the lower bound (king).
struct Bounds {
    int lower = 1;
    int upper = 64;
    int best = -1;  // internal square, or -1
    bool Exact() const { return lower == upper; }
};

// One a thread; its counters, written at every node, keep to cache lines of
// their own.
class alignas(64) Searcher {
public:
    Searcher(TranspositionTable& table, const std::atomic<const WindowTable*>* windows = nullptr);

    void SetLimits(const SearchLimits& limits);
    // Nonzero: equally good moves at the root are tried in a seeded order.
    void SetRootSeed(std::uint64_t seed) { rootSeed_ = seed; }
    // Shared with the other searchers of one search: a node with at least
    // floor walls left whose first move is searched hands its other moves
    // to idle helpers (nullptr: alone).
    void SetPool(SplitPool* pool, int floor = kDefaultSplitFloor) {
        pool_ = pool;
        splitFloor_ = floor;
    }
    static constexpr int kDefaultSplitFloor = 8;
    // A helper's share: the moves of a split point that no thread has
    // taken, until none is left or it is over.
    void TakeMoves(const std::shared_ptr<SplitPoint>& sp);
    void ClearAbort() { aborted_ = false; }
    // Whether the caller's limits, not a race's allowance or a cut, stopped the search.
    bool Stopped() const;
    // The 5 x 5 table, for bounds the smaller windows miss (nullptr: none).
    void SetLargeWindows(const LargeWindowTable* large) { large_ = large; }
    // The fewest walls left at which the builder's first walls race (below
    // the root); the default suits proofs of the larger fields.
    void SetRaceFloor(int walls) { raceFloor_ = walls; }
    static constexpr int kDefaultRaceFloor = 13;
    static constexpr int kNoRace = 65;  // above every budget
    bool Aborted() const { return aborted_; }
    std::uint64_t Nodes() const { return nodes_; }

    // Builder to move: true when a wall sequence traps the king within n
    // walls whatever it does; then *best holds the first wall. False: the
    // king survives n walls and zone holds the squares the proof reads: it
    // stands with walls added anywhere else. Meaningless once Aborted().
    bool BuilderTraps(const InternalBoard& board, int n, Bits& zone, int* best = nullptr);

    // King to move (after the builder's wall): true when every step leads
    // to a trap within n more walls (n = 0: the king is walled in now).
    // False: *best holds a step that survives.
    bool KingTrapped(const InternalBoard& board, int n, Bits& zone, int* best = nullptr);

    // Iterative deepening from the builder's (or the king's) side until the
    // value is proven, the limits stop it, or the budget passes maxBudget.
    Bounds SolveBuilder(const InternalBoard& board, int maxBudget = 64);
    Bounds SolveKing(const InternalBoard& board, int maxBudget = 64);

    // The bounds known before any search (builder to move: the cheap lower
    // bound and every free square walled; king to move: 1 and the roomiest
    // step's trivial bound, the first step as the move). 0, 0 for a walled-in king.
    Bounds StartBounds(const InternalBoard& board, bool builderToMove) const;

    // A proven lower bound for a builder-to-move position from cheap rules
    // and the window table (1 when nothing better is known). A nonzero cap
    // says only whether the bound reaches cap matters.
    int QuickLower(const InternalBoard& board, Bits* zone = nullptr, int cap = 0) const;

private:
    bool Tick();
    // Whether idle helpers could take the n-walls node's remaining moves.
    bool SplitHere(int n, int remaining) const;
    // Searches a split point's moves with the helpers: -1 when stopped, 1
    // when a move decided it, 0 when none did.
    int WorkSplit(const std::shared_ptr<SplitPoint>& sp);
    // Searches move i of the split point and settles it, unless stopped.
    void SearchMove(SplitPoint& sp, int i);
    // Whether this thread must stop: the caller's limits, its race's turn,
    // or a split point above sp that needs no more work.
    bool Halted(const SplitPoint& sp) const;
    // Races the first walls of a builder's node (see BuilderTraps): 1 when
    // one traps (that wall in trapper), 0 when at most one is left unsettled,
    // -1 when the caller's limits or a cut stopped it.
    int RaceWalls(const InternalBoard& board, int n, const MoveList& walls, Bits& allowed, Bits& refuted,
                  Bits& union_, int& trapper);
    TranspositionTable& table_;
    const std::atomic<const WindowTable*>* windows_;
    SearchLimits limits_;
    std::uint64_t nodes_ = 0;
    std::uint64_t nextCheck_ = 0;
    bool aborted_ = false;
    // Nodes at which the running race's allowance ends.
    std::uint64_t allowanceEnd_ = ~std::uint64_t{0};
    int raceFloor_ = kDefaultRaceFloor;
    std::uint64_t rootSeed_ = 0;
    const LargeWindowTable* large_ = nullptr;
    SplitPool* pool_ = nullptr;
    std::shared_ptr<SplitPoint> sp_;  // the innermost split point this thread works under
    int splitFloor_ = kDefaultSplitFloor;
    static constexpr int kMaxBudget = 64;
    std::uint8_t killer_[kMaxBudget + 1];  // by budget: the last wall that trapped
};

// Upper bound that needs no search: every free square walled.
inline int TrivialUpper(const InternalBoard& board) { return PopCount(board.Free()); }

}  // namespace engine
