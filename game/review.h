// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The review of a recorded match: for each move the value of the position
// before and after it (the walls the builder still needs, as
// engine::Engine::Analyse counts them), and the walls the move gave away
// against best play.
//
// One engine analyses the positions one after another, each position once:
// the position after a move is the one before the next, and round 2 starts
// where round 1 did. Plain C++, for a worker thread of the game and for
// kvr_solve.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "game/move.h"
#include "game/record.h"

namespace game {

// What is proven of a position's value; exact when lower == upper.
struct ValueBounds {
    int lower = 0;
    int upper = 0;
    bool Exact() const { return lower == upper; }
    friend bool operator==(const ValueBounds&, const ValueBounds&) = default;
};

// The walls a move gave away: a wall from P to Q loses 1 + V(Q) - V(P), a
// king step from Q to R loses V(Q) - V(R). With bounds, known only when
// they leave a single value (a move never loses fewer than 0).
std::optional<int> LostWalls(Move::Kind kind, ValueBounds before, ValueBounds after);

struct MoveReview {
    int round = 1;   // 1 or 2
    int number = 1;  // the move's number in its round, from 1
    Move move;
    ValueBounds before;
    ValueBounds after;  // 0 after the wall that ends the round
    std::optional<int> lost;
    // The engine's move from the position before, where it differs from
    // the move played: a proven best when before is exact, else its choice.
    std::optional<Move> best;
};

struct ReviewLimits {
    // The game's budget: a round of 30 moves within 30 s on two cores.
    std::chrono::milliseconds perPosition{800};
    int threads = 2;
};

struct ReviewCallbacks {
    // After each position analysed: done of total.
    std::function<void(int done, int total)> progress;
    // Each move as soon as both its positions are known, in order.
    std::function<void(const MoveReview& move)> reviewed;
};

struct Review {
    std::vector<MoveReview> moves;  // round 1 then round 2; fewer when cancelled
    bool cancelled = false;
    std::uint64_t nodes = 0;  // the engine's, over every position
    int positions = 0;        // analysed
};

// Moves played from a position of a round: the round's start, or a later
// position; they are numbered from firstNumber on.
struct ReviewLine {
    int round = 1;
    engine::Position from = engine::StartPosition(8);
    RoundMoves moves;
    int firstNumber = 1;
};

// Reviews the lines one after another, stopping soon after cancel becomes
// true. The moves must be legal, as those of a record read; the review
// stops at one that is not.
Review ReviewLines(engine::Engine& engine, const std::vector<ReviewLine>& lines, const ReviewLimits& limits,
                   const std::atomic<bool>& cancel, const ReviewCallbacks& callbacks = {});

// The record's moves, round 1 then round 2.
Review ReviewMatch(engine::Engine& engine, const MatchRecord& record, const ReviewLimits& limits,
                   const std::atomic<bool>& cancel, const ReviewCallbacks& callbacks = {});

}  // namespace game
