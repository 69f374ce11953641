// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// How each level picks its move.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "engine/engine.h"
#include "engine/search.h"

namespace engine {

// What a level may look at. Node counts bound the searches so that a level
// plays the same whatever the machine's speed; its time is only a ceiling.
struct LevelStyle {
    int wallReach = 3;          // the builder's walls lie within this distance of the king
    int proofBudget = 64;       // walls the exact search looks ahead (1: a trap one wall away)
    std::uint64_t proofNodes = 0;   // 0: as many as the time allows
    double proofShare = 0.7;    // of the time, for the exact search
    bool stepProofs = false;    // the king proves each step, not just one that survives
    int builderDepth = 4;       // walls of heuristic look-ahead
    int kingDepth = 2;
    std::uint64_t searchNodes = 0;  // 0: as many as the time allows
    int noise = 0;              // sixteenths of a wall, at the root
};

const LevelStyle& StyleOf(Level level);

// The time the game gives a level for a move.
std::chrono::milliseconds DefaultThinkTime(Level level);

// A move for the side to move (internal square), or -1 for a walled-in king.
int PickMove(Searcher& proofs, const InternalBoard& board, bool builderToMove, Level level, std::uint64_t seed,
             std::chrono::steady_clock::time_point deadline, const std::atomic<bool>& cancel);
int PickMove(Searcher& proofs, const InternalBoard& board, bool builderToMove, const LevelStyle& style, std::uint64_t seed,
             std::chrono::steady_clock::time_point deadline, const std::atomic<bool>& cancel);

}  // namespace engine
