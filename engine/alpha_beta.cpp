// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/alpha_beta.h"

#include <algorithm>
#include <climits>

#include "engine/movegen.h"
#include "engine/random.h"

namespace engine {

namespace {
constexpr int kBreadth = 14;  // walls looked at below the root
// A quarter of the range leaves room for the kUnit that is taken off the bounds or added to a
// value at each wall, without overflow.
constexpr int kInfinity = INT_MAX / 4;
}  // namespace

// Looks at the limits only on every 256th node, to keep the clock cheap: a maxNodes of 1000 takes
// effect at 1024. The count runs on from one root call to the next.
bool AlphaBeta::Tick() {
    if ((++nodes_ & 255) == 0 &&
        ((limits_.cancel && limits_.cancel->load(std::memory_order_relaxed)) ||
         std::chrono::steady_clock::now() >= limits_.deadline || nodes_ >= limits_.maxNodes))
        aborted_ = true;
    return aborted_;
}

// The minimizing side. After an abort its 0 means nothing, so callers test aborted_ before they
// use the value.
int AlphaBeta::BuilderNode(const InternalBoard& board, int depth, int alpha, int beta) {
    if (Tick()) return 0;
    const Bits exits = board.KingExits();
    if (PopCount(exits) == 1) return kUnit;
    const int floor = kUnit * proofs_.QuickLower(board);
    if (depth <= 0) return Evaluate(board, floor / kUnit);
    // Results below floor are lifted to it at the end, so they need no exact value; the 1 keeps
    // floor itself inside the window. A floor of 32 gives an alpha of at least 31.
    alpha = std::max(alpha, floor - 1);
    MoveList walls = WallMoves(board, 3);
    int best = kInfinity;
    // Only the first kBreadth walls are tried, so the order from WallMoves decides which ones
    // count.
    for (int i = 0; i < std::min(walls.count, kBreadth); ++i) {
        InternalBoard next = board;
        next.walls |= Bit(walls.squares[i]);
        // The wall costs kUnit, so the window moves down by as much: with a kUnit of 16, bounds 40
        // and 80 become 24 and 64.
        int v = kUnit + KingNode(next, depth - 1, alpha - kUnit, beta - kUnit);
        if (aborted_) return 0;
        best = std::min(best, v);
        beta = std::min(beta, v);
        if (alpha >= beta) break;
    }
    return std::max(best, floor);
}

int AlphaBeta::KingNode(const InternalBoard& board, int depth, int alpha, int beta) {
    if (board.Enclosed()) return 0;
    MoveList steps = KingMoves(board);
    int best = -kInfinity;
    for (int i = 0; i < steps.count; ++i) {
        InternalBoard next = board;
        next.king = steps.squares[i];
        // The depth stays the same, as it counts walls and not steps.
        int v = BuilderNode(next, depth, alpha, beta);
        if (aborted_) return 0;
        best = std::max(best, v);
        alpha = std::max(alpha, v);
        if (alpha >= beta) break;
    }
    return best;
}

int AlphaBeta::Builder(const InternalBoard& board, int depth, int* best, std::uint64_t seed, int noise, int reach) {
    aborted_ = false;
    Rng rng(seed);
    MoveList walls = WallMoves(board, reach, seed | 1);
    int bestValue = kInfinity;
    int bestRaw = kInfinity;
    for (int i = 0; i < walls.count; ++i) {
        InternalBoard next = board;
        next.walls |= Bit(walls.squares[i]);
        // Each root move gets the full window, because a cut-off would give a mere bound, and
        // noise must be added to a real value.
        int v = kUnit + KingNode(next, depth - 1, -kInfinity, kInfinity);
        // The unfinished value is dropped and the best finished move stays. If the first move is
        // cut short, *best is untouched and kInfinity comes back, so callers need Aborted().
        if (aborted_) break;
        int noisy = v + (noise > 0 ? rng.Below(2 * noise + 1) - noise : 0);
        if (noisy < bestValue) {
            bestValue = noisy;
            bestRaw = v;
            if (best) *best = walls.squares[i];
        }
    }
    // The chosen move's value without its noise.
    return bestRaw;
}

int AlphaBeta::King(const InternalBoard& board, int depth, int* best, std::uint64_t seed, int noise, Bits allowed) {
    aborted_ = false;
    Rng rng(seed);
    MoveList steps = KingMoves(board, seed | 1);
    int bestValue = -kInfinity;
    int bestRaw = -kInfinity;
    for (int i = 0; i < steps.count; ++i) {
        // Skipped steps draw no noise. When none is allowed, *best stays as it was and -kInfinity
        // is returned.
        if (!(allowed & Bit(steps.squares[i]))) continue;
        InternalBoard next = board;
        next.king = steps.squares[i];
        int v = BuilderNode(next, depth, -kInfinity, kInfinity);
        if (aborted_) break;
        int noisy = v + (noise > 0 ? rng.Below(2 * noise + 1) - noise : 0);
        if (noisy > bestValue) {
            bestValue = noisy;
            bestRaw = v;
            if (best) *best = steps.squares[i];
        }
    }
    return bestRaw;
}

}  // namespace engine
