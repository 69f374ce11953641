// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Move generation: the builder's candidate walls and the king's steps,
// each in the order the search tries them.

#include <cstdint>

#include "engine/position.h"

namespace engine {

struct MoveList {
    std::uint8_t squares[64];
    int count = 0;
};

// Free squares within Chebyshev distance `reach` of the king (a farther wall
// cannot touch the king within `reach` walls), most confining first. A
// nonzero tieSeed orders equally good squares at random.
MoveList WallMoves(const Board& board, int reach, std::uint64_t tieSeed = 0);

// The king's free neighbours, the roomiest first.
MoveList KingMoves(const Board& board, std::uint64_t tieSeed = 0);

// Free neighbours of square sq on the board (the king's square counts as free).
inline int FreeAround(const Board& board, int sq) { return PopCount(Geo().neighbours[sq] & ~board.walls); }

// Small deterministic generator for the levels' chosen randomness.
struct Rng {
    std::uint64_t state;
    explicit Rng(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
};

}  // namespace engine
