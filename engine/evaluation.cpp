// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/evaluation.h"

#include <algorithm>

#include "engine/movegen.h"

namespace engine {

int Evaluate(const InternalBoard& board, int lower) {
    const Geometry& g = Geo();
    const Bits exits = board.KingExits();
    const int e = PopCount(exits);
    if (e <= 1) return kUnit;
    int most = 0, sum = 0;
    for (Bits x = exits; x; x &= x - 1) {
        const int f = FreeAround(board, LowestSquare(x));
        most = std::max(most, f);
        sum += f;
    }
    const Bits open = board.Free();
    const int near2 = PopCount(open & g.ball[board.king][2]);
    const int near3 = PopCount(open & g.ball[board.king][3]);
    // Least-squares fit (in 1/1000 walls) to proven values of random 8 x 8 positions.
    const int thousandths = -930 - 194 * e - 43 * most + 55 * sum + 9 * near2 + 76 * near3 + 1086 * lower;
    return std::max(lower * kUnit, thousandths * kUnit / 1000);
}

}  // namespace engine
