// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Move generation: the builder's candidate walls and the king's steps,
// each in the order the search tries them.

#include <cstdint>

#include "engine/position.h"
#include "engine/random.h"

namespace engine {

struct MoveList {
    std::uint8_t squares[64];
    int count = 0;
};

// Free squares within Chebyshev distance `reach` of the king (a farther wall
// cannot touch the king within `reach` walls), most confining first. A
// nonzero tieSeed orders equally good squares at random.
MoveList WallMoves(const InternalBoard& board, int reach, std::uint64_t tieSeed = 0);

// The king's free neighbours, the roomiest first.
MoveList KingMoves(const InternalBoard& board, std::uint64_t tieSeed = 0);

// Free neighbours of square sq on the board (the king's square counts as free).
inline int FreeAround(const InternalBoard& board, int sq) { return PopCount(Geo().neighbours[sq] & ~board.walls); }

}  // namespace engine
