// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/movegen.h"

#include <algorithm>

namespace engine {

namespace {

// Equally good moves in a seeded order (0: as generated).
void Shuffle(MoveList& list, std::uint64_t tieSeed) {
    if (!tieSeed) return;
    Rng rng(tieSeed);
    for (int i = list.count - 1; i > 0; --i) std::swap(list.squares[i], list.squares[rng.Below(i + 1)]);
}

void Order(MoveList& list, const int* score, std::uint64_t tieSeed) {
    Shuffle(list, tieSeed);
    // Insertion sort: short lists, stable, no allocation.
    for (int i = 1; i < list.count; ++i) {
        const std::uint8_t sq = list.squares[i];
        int j = i;
        for (; j > 0 && score[list.squares[j - 1]] < score[sq]; --j) list.squares[j] = list.squares[j - 1];
        list.squares[j] = sq;
    }
}

// As Order, for the long lists of walls: a counting sort on the score,
// without the insertion sort's mispredicted branches.
void OrderWalls(MoveList& list, const int* score, std::uint64_t tieSeed) {
    Shuffle(list, tieSeed);
    constexpr int kScores = 256;  // a wall scores below 64 + 4 * 8 + 8 * 8
    std::uint8_t count[kScores] = {};
    int most = 0;
    for (int i = 0; i < list.count; ++i) {
        const int v = score[list.squares[i]];
        ++count[v];
        most = std::max(most, v);
    }
    std::uint8_t at[kScores];
    for (int v = most, next = 0; v >= 0; --v) {
        at[v] = static_cast<std::uint8_t>(next);
        next += count[v];
    }
    std::uint8_t sorted[64];
    for (int i = 0; i < list.count; ++i) sorted[at[score[list.squares[i]]]++] = list.squares[i];
    std::copy(sorted, sorted + list.count, list.squares);
}

}  // namespace

KVR_HOT MoveList WallMoves(const InternalBoard& board, int reach, std::uint64_t tieSeed) {
    const Geometry& g = Geo();
    Bits candidates = board.Free() & g.ball[board.king][std::clamp(reach, 0, 8)];
    Bits exits = board.KingExits();
    int score[64];
    MoveList list;
    for (Bits c = candidates; c; c &= c - 1) {
        int sq = LowestSquare(c);
        // Walls beside the king first, then those that close the king's roomiest exits.
        int s = 0;
        if (exits & Bit(sq)) s += 64 + 4 * PopCount(g.neighbours[sq] & ~board.walls);
        for (Bits e = g.neighbours[sq] & exits; e; e &= e - 1) s += PopCount(g.neighbours[LowestSquare(e)] & ~board.walls);
        score[sq] = s;
        list.squares[list.count++] = static_cast<std::uint8_t>(sq);
    }
    OrderWalls(list, score, tieSeed);
    return list;
}

KVR_HOT MoveList KingMoves(const InternalBoard& board, std::uint64_t tieSeed) {
    const Bits open = ~board.walls;  // the outside of the field is walled
    int score[64];
    MoveList list;
    for (Bits e = board.KingExits(); e; e &= e - 1) {
        int sq = LowestSquare(e);
        // The squares the king reaches from there in one, two and three steps:
        // a step into room is the likeliest to survive.
        const Bits one = Spread(Bit(sq), open), two = Spread(one, open), three = Spread(two, open);
        score[sq] = PopCount(one) + 2 * PopCount(two) + PopCount(three);
        list.squares[list.count++] = static_cast<std::uint8_t>(sq);
    }
    Order(list, score, tieSeed);
    return list;
}

}  // namespace engine
