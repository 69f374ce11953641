// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/levels.h"

#include <algorithm>

#include "engine/alpha_beta.h"
#include "engine/movegen.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// The moment when the given part of the remaining time is used up: with 2000 ms left, 0.7 gives
// now plus 1400 ms. A deadline already past gives now, never an earlier time.
Clock::time_point Share(Clock::time_point deadline, double part) {
    Clock::time_point now = Clock::now();
    if (deadline <= now) return now;
    return now + std::chrono::duration_cast<Clock::duration>((deadline - now) * part);
}

// The node limit counts from the searcher's running total: with 50000 nodes spent and 20000
// granted, maxNodes becomes 70000. Zero nodes leaves the default in place. Only the address of
// cancel is kept, so it must outlive the search.
SearchLimits Limits(const std::atomic<bool>& cancel, Clock::time_point deadline, std::uint64_t nodes,
                    std::uint64_t from) {
    SearchLimits limits;
    limits.cancel = &cancel;
    limits.deadline = deadline;
    if (nodes) limits.maxNodes = from + nodes;
    return limits;
}

// The king's steps that the exact search cannot tell apart: each step is
// proved in turn at every budget, and those trapped sooner than another
// are dropped. Exact: every step left has the value.
struct StepProof {
    Bits steps = 0;
    bool exact = false;
};

// Narrows a lower and an upper bound on the walls needed after each step, indexed by square. With
// steps worth 3, 5 and 5 walls, budget 3 drops the first, budget 4 keeps the other two, and at
// budget 5 none survives, so those two are returned as exact. The king must have a step.
StepProof ProveSteps(Searcher& proofs, const InternalBoard& board, int maxBudget) {
    MoveList list = KingMoves(board);
    int lower[64], upper[64];
    Bits alive = 0;
    for (int i = 0; i < list.count; ++i) {
        const int s = list.squares[i];
        InternalBoard next = board;
        next.king = s;
        lower[s] = proofs.QuickLower(next);
        upper[s] = TrivialUpper(next);
        alive |= Bit(s);
    }
    for (int n = 1; n <= maxBudget; ++n) {
        Bits survivors = 0, refuted = 0;
        for (int i = 0; i < list.count; ++i) {
            const int s = list.squares[i];
            if (!(alive & Bit(s))) continue;
            // The search runs only where the bounds leave budget n open; otherwise they already
            // tell whether the step survives.
            if (lower[s] <= n && upper[s] > n) {
                InternalBoard next = board;
                next.king = s;
                Bits zone = 0;
                const bool traps = proofs.BuilderTraps(next, n, zone);
                // Tested before traps is used, because an aborted search proves nothing either
                // way.
                if (proofs.Aborted()) {
                    // Unfinished budget: keep the steps not yet shown to fall short.
                    const Bits kept = alive & ~refuted;
                    return {kept ? kept : alive, false};
                }
                if (traps) upper[s] = n;
                else lower[s] = n + 1;
            }
            if (lower[s] > n) survivors |= Bit(s);
            else refuted |= Bit(s);
        }
        // The steps still alive outlasted n - 1 walls and all fall to n, so they share the value
        // n.
        if (!survivors) return {alive, true};
        alive = survivors;
    }
    // These steps outlast maxBudget walls, but which of them lasts longest is unknown.
    return {alive, false};
}

// Tries an exact proof first and falls back on heuristic look-ahead. The random draws come in a
// fixed order, so adding or moving one changes the moves a seed gives.
int PickBuilder(Searcher& proofs, const InternalBoard& board, const LevelStyle& style, Rng& rng, Clock::time_point deadline,
                const std::atomic<bool>& cancel) {
    const Bits exits = board.KingExits();
    // A wall on the last exit encloses the king at once, so no search can do better.
    if (PopCount(exits) == 1) return LowestSquare(exits);
    if (style.proofBudget >= 2) {
        proofs.SetLimits(Limits(cancel, Share(deadline, style.proofShare), style.proofNodes, proofs.Nodes()));
        // The low bit keeps the seed from being 0, the value restored after the proof.
        proofs.SetRootSeed(rng.Next() | 1);
        const Bounds b = proofs.SolveBuilder(board, style.proofBudget);
        proofs.SetRootSeed(0);
        // Bounds that have not met are discarded here. The heuristic search then gets all the time
        // up to the full deadline, including what the proof left over.
        if (b.Exact() && b.best >= 0) return b.best;
    }
    AlphaBeta search(proofs);
    search.SetLimits(Limits(cancel, deadline, style.searchNodes, 0));
    // Supplies a legal wall in case not even depth 1 completes.
    const MoveList fallback = WallMoves(board, style.wallReach);
    int move = fallback.squares[0];
    // Deepen while the time lasts; keep the last completed depth's move.
    for (int depth = 1; depth <= style.builderDepth; ++depth) {
        int candidate = -1;
        search.Builder(board, depth, &candidate, rng.Next(), style.noise, style.wallReach);
        if (search.Aborted() || candidate < 0) break;
        move = candidate;
    }
    return move;
}

// Either filters the steps by proof or asks for a single proven one, then lets the heuristic
// search choose among the allowed steps. The steps must not be empty, as squares[0] is read;
// PickMove sees to that.
int PickKing(Searcher& proofs, const InternalBoard& board, const LevelStyle& style, Rng& rng, Clock::time_point deadline,
             const std::atomic<bool>& cancel) {
    const MoveList steps = KingMoves(board);
    Bits allowed = ~Bits{0};
    Bounds b;
    // With stepProofs these values stay as they are, and the negative best skips the trap check at
    // the end.
    b.lower = 1;
    b.best = -1;
    proofs.SetLimits(Limits(cancel, Share(deadline, style.proofShare), style.proofNodes, proofs.Nodes()));
    if (style.stepProofs) {
        const StepProof p = ProveSteps(proofs, board, style.proofBudget);
        if (PopCount(p.steps) == 1) return LowestSquare(p.steps);
        // Confines both the fallback move and the heuristic search to the steps that survived.
        allowed = p.steps;
        // Steps of equal value: a short look picks the roomiest.
        if (p.exact) deadline = Share(deadline, 0.1);
    } else if (style.proofBudget >= 1) {
        proofs.SetRootSeed(rng.Next() | 1);
        b = proofs.SolveKing(board, style.proofBudget);
        proofs.SetRootSeed(0);
        if (b.Exact() && b.best >= 0) return b.best;
    }

    AlphaBeta search(proofs);
    search.SetLimits(Limits(cancel, deadline, style.searchNodes, 0));
    int move = steps.squares[0];
    for (int i = 0; i < steps.count; ++i)
        if (allowed & Bit(steps.squares[i])) {
            move = steps.squares[i];
            break;
        }
    for (int depth = 1; depth <= style.kingDepth; ++depth) {
        int candidate = -1;
        search.King(board, depth, &candidate, rng.Next(), style.noise, allowed);
        if (search.Aborted() || candidate < 0) break;
        move = candidate;
    }
    // If b.lower is 4, the check asks whether three walls trap the king after the heuristic move.
    // If so, that move is worse than the proven bound and b.best replaces it. A lower bound of 1
    // would mean asking about zero walls.
    if (b.best >= 0 && b.lower >= 2 && move != b.best) {
        // Never walk into a trap the proof search already saw.
        InternalBoard next = board;
        next.king = move;
        Bits zone = 0;
        SearchLimits quick;
        quick.cancel = &cancel;
        // Grants 20000 nodes beyond those already spent. No deadline is set here, as the search
        // above may have used it up.
        quick.maxNodes = proofs.Nodes() + 20000;
        proofs.SetLimits(quick);
        // An unfinished check leaves the heuristic move standing.
        if (proofs.BuilderTraps(next, b.lower - 1, zone) && !proofs.Aborted()) move = b.best;
    }
    return move;
}

}  // namespace

// Fields not named keep the LevelStyle defaults, so master proves up to 64 walls deep without node
// limits or noise, bounded by time. Beginner's proofBudget of 1 skips the builder's proof, which
// needs 2, but still gives the king one. The styles are static, so the returned reference stays
// valid.
const LevelStyle& StyleOf(Level level) {
    static const LevelStyle beginner{.wallReach = 2, .proofBudget = 1, .builderDepth = 1, .kingDepth = 1,
                                     .searchNodes = 100000, .noise = 2 * kUnit};
    static const LevelStyle intermediate{.proofBudget = 2, .proofNodes = 20000, .builderDepth = 1, .kingDepth = 1,
                                         .searchNodes = 200000, .noise = kUnit};
    static const LevelStyle advanced{.proofBudget = 4, .proofNodes = 100000, .builderDepth = 2, .kingDepth = 2,
                                     .searchNodes = 300000, .noise = 15};
    static const LevelStyle expert{.proofBudget = 5, .proofNodes = 300000, .builderDepth = 3, .kingDepth = 2,
                                   .searchNodes = 2000000, .noise = kUnit / 2};
    static const LevelStyle master{.stepProofs = true, .builderDepth = 16, .kingDepth = 16};
    switch (level) {
        case Level::Beginner: return beginner;
        case Level::Intermediate: return intermediate;
        case Level::Advanced: return advanced;
        case Level::Expert: return expert;
        case Level::Master: break;
    }
    return master;
}

std::chrono::milliseconds DefaultThinkTime(Level level) {
    using std::chrono::milliseconds;
    switch (level) {
        case Level::Beginner: return milliseconds(300);
        case Level::Intermediate: return milliseconds(500);
        case Level::Advanced: return milliseconds(1000);
        case Level::Expert: return milliseconds(1500);
        case Level::Master: break;
    }
    return milliseconds(2000);
}

int PickMove(Searcher& proofs, const InternalBoard& board, bool builderToMove, const LevelStyle& style, std::uint64_t seed,
             Clock::time_point deadline, const std::atomic<bool>& cancel) {
    // Guards both pickers, which rely on the king having at least one exit.
    if (board.Enclosed()) return -1;
    Rng rng(seed);
    return builderToMove ? PickBuilder(proofs, board, style, rng, deadline, cancel)
                         : PickKing(proofs, board, style, rng, deadline, cancel);
}

int PickMove(Searcher& proofs, const InternalBoard& board, bool builderToMove, Level level, std::uint64_t seed,
             Clock::time_point deadline, const std::atomic<bool>& cancel) {
    return PickMove(proofs, board, builderToMove, StyleOf(level), seed, deadline, cancel);
}

}  // namespace engine
