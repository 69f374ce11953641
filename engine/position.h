// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Internal board: 64-bit sets on an 8-wide grid (bit = row * 8 + column,
// both 0-based). Squares outside a smaller field are permanent walls.

#include <bit>
#include <cstdint>

#include "engine/engine.h"

// The search's hot functions get a copy for processors with a population
// count instruction, chosen when the program loads. Not under
// ThreadSanitizer: gcc's resolver runs before its runtime is ready.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define KVR_HOT __attribute__((target_clones("popcnt", "default")))
#else
#define KVR_HOT
#endif

namespace engine {

using Bits = std::uint64_t;

inline constexpr Bits Bit(int sq) { return Bits{1} << sq; }
inline int PopCount(Bits b) { return std::popcount(b); }
inline int LowestSquare(Bits b) { return std::countr_zero(b); }

// Precomputed geometry shared by every field size.
struct Geometry {
    Bits neighbours[64];   // the eight squares around a square, inside 8 x 8
    Bits ball[64][9];      // squares within Chebyshev distance d
    Bits fieldMask[kMaxSize + 1];  // squares of an n x n field
    // Symmetries of an n x n field as square maps: bit 1 mirrors the
    // columns, bit 2 the rows, then bit 4 swaps rows and columns.
    std::uint8_t map[kMaxSize + 1][8][64];
    std::uint8_t inverse[8];
};
const Geometry& Geo();

// The search's own board (the public one is Position): walls include the
// outside of the field, squares are internal (row * 8 + column).
struct InternalBoard {
    int size = 8;
    Bits walls = 0;
    int king = 0;

    Bits Free() const { return ~walls & ~Bit(king); }
    Bits KingExits() const { return Geo().neighbours[king] & ~walls; }
    bool Enclosed() const { return KingExits() == 0; }
};

// The squares beside a set to the left and right (never across a row's end).
inline Bits LeftAndRight(Bits set) {
    constexpr Bits kNotFirst = 0xfefefefefefefefeull, kNotLast = 0x7f7f7f7f7f7f7f7full;
    return ((set << 1) & kNotFirst) | ((set >> 1) & kNotLast);
}
// The squares that share a side with a square of the set.
inline Bits SideBySide(Bits set) { return LeftAndRight(set) | (set << 8) | (set >> 8); }

// Region plus every open square beside it (one step of a flood fill).
inline Bits Spread(Bits region, Bits open) {
    const Bits row = region | LeftAndRight(region);
    return (row | (row << 8) | (row >> 8)) & open;
}

// The squares of open reached from the king's square, its own included.
inline Bits RegionWithin(int king, Bits open) {
    Bits region = Bit(king);
    for (Bits grown; (grown = Spread(region, open)) != region;) region = grown;
    return region;
}

// The squares the king can still reach, its own included.
inline Bits KingRegion(const InternalBoard& board) { return RegionWithin(board.king, ~board.walls); }

// Whether a set of squares fits a rows x columns box.
inline bool FitsBox(Bits set, int rows, int columns) {
    unsigned rowSet = 0, columnSet = 0;
    for (int r = 0; r < 8; ++r)
        if (const unsigned line = static_cast<unsigned>(set >> (r * 8)) & 0xffu) {
            rowSet |= 1u << r;
            columnSet |= line;
        }
    auto span = [](unsigned s) { return s ? 32 - std::countl_zero(s) - std::countr_zero(s) : 0; };
    return span(rowSet) <= rows && span(columnSet) <= columns;
}

// The older name, still used by kvr_solve.
using Board = InternalBoard;

// No square: an empty move, a missing best wall or an empty table slot.
inline constexpr std::uint8_t kNoSquare = 0xff;

inline int InternalSquare(Square s) { return (s.row - 1) * 8 + (s.column - 1); }
inline Square ExternalSquare(int sq) { return {sq % 8 + 1, sq / 8 + 1}; }

// Field walls of an external position to the internal layout and back.
InternalBoard ToBoard(const Position& position);
Bits ToExternalWalls(int size, Bits internalWalls);

// The set b under symmetry s of an n x n field (only field squares move).
Bits Transform(int size, int s, Bits b);

// Canonical form under the field's symmetries: the smallest (walls, king).
struct Canonical {
    Bits walls;
    int king;
    int symmetry;  // maps the board to the canonical one
};
Canonical Canonicalise(const InternalBoard& board);

}  // namespace engine
