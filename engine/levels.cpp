// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/levels.h"

#include <algorithm>

#include "engine/evaluation.h"
#include "engine/movegen.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point Share(Clock::time_point deadline, double part) {
    Clock::time_point now = Clock::now();
    if (deadline <= now) return now;
    return now + std::chrono::duration_cast<Clock::duration>((deadline - now) * part);
}

// Beginner: takes a trap that is one wall away, otherwise a rough look at
// the king's room with a lot of noise.
int BeginnerBuilder(const Board& board, Rng& rng) {
    const Bits exits = board.KingExits();
    if (PopCount(exits) == 1) return LowestSquare(exits);
    MoveList walls = WallMoves(board, 2, rng.Next() | 1);
    int best = walls.squares[0], bestScore = 1 << 30;
    for (int i = 0; i < walls.count; ++i) {
        Board next = board;
        next.walls |= Bit(walls.squares[i]);
        int worst = 0;
        for (Bits e = next.KingExits(); e; e &= e - 1) {
            Board after = next;
            after.king = LowestSquare(e);
            worst = std::max(worst, Evaluate(after, 2));
        }
        int score = worst + rng.Below(4 * kUnit);
        if (score < bestScore) {
            bestScore = score;
            best = walls.squares[i];
        }
    }
    return best;
}

// Beginner king: avoids a square where one wall ends the round, otherwise
// goes for room, with noise.
int BeginnerKing(const Board& board, Rng& rng) {
    MoveList steps = KingMoves(board, rng.Next() | 1);
    int best = steps.squares[0], bestScore = -1;
    for (int i = 0; i < steps.count; ++i) {
        Board next = board;
        next.king = steps.squares[i];
        int room = PopCount(next.KingExits());
        int score = (room >= 2 ? 100 : 0) + 4 * room + rng.Below(12);
        if (score > bestScore) {
            bestScore = score;
            best = steps.squares[i];
        }
    }
    return best;
}

}  // namespace

int PickMove(Searcher& proofs, const Board& board, bool builderToMove, Level level, std::uint64_t seed,
             Clock::time_point deadline, const std::atomic<bool>& cancel) {
    if (board.Enclosed()) return -1;
    Rng rng(seed);
    const MoveList fallback = builderToMove ? WallMoves(board, 2) : KingMoves(board);
    if (level == Level::Beginner) return builderToMove ? BeginnerBuilder(board, rng) : BeginnerKing(board, rng);

    const bool master = level == Level::Master;
    SearchLimits limits;
    limits.cancel = &cancel;
    limits.deadline = master ? Share(deadline, 0.7) : Share(deadline, 0.4);
    proofs.SetLimits(limits);
    proofs.SetRootSeed(rng.Next() | 1);
    const int reach = master ? 64 : 4;
    Bounds b = builderToMove ? proofs.SolveBuilder(board, reach) : proofs.SolveKing(board, reach);
    proofs.SetRootSeed(0);
    if (b.Exact() && b.best >= 0) return b.best;

    AlphaBeta search(proofs);
    SearchLimits abLimits;
    abLimits.cancel = &cancel;
    abLimits.deadline = deadline;
    search.SetLimits(abLimits);
    const int noise = master ? 0 : kUnit / 2;
    int move = fallback.count ? fallback.squares[0] : -1;
    if (builderToMove) {
        // Deepen while the time lasts; keep the last completed depth's move.
        for (int depth = 1; depth <= (master ? 4 : 2); ++depth) {
            int candidate = -1;
            search.Builder(board, depth, &candidate, rng.Next(), noise);
            if (search.Aborted() || candidate < 0) break;
            move = candidate;
        }
        return move;
    }
    // The king keeps to a step that survived the deepest proven budget.
    if (b.best >= 0 && b.lower >= 2 && master) return b.best;
    for (int depth = 1; depth <= 2; ++depth) {
        int candidate = -1;
        search.King(board, depth, &candidate, rng.Next(), noise);
        if (search.Aborted() || candidate < 0) break;
        move = candidate;
    }
    if (b.best >= 0 && b.lower >= 2) {
        // Never walk into a trap the proof search already saw.
        Board next = board;
        next.king = move;
        Bits zone = 0;
        SearchLimits quick;
        quick.cancel = &cancel;
        quick.maxNodes = proofs.Nodes() + 20000;
        proofs.SetLimits(quick);
        if (proofs.BuilderTraps(next, b.lower - 1, zone) && !proofs.Aborted()) move = b.best;
    }
    return move;
}

}  // namespace engine
