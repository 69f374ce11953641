// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A move of a round as the history keeps it: the square of a wall, or the
// square the king steps to.

#include <cstdint>
#include <vector>

namespace game {

struct Move {
    enum class Kind : std::uint8_t { Wall, King };
    Kind kind = Kind::Wall;
    int cell = 0;  // column * 10 + row

    friend bool operator==(const Move&, const Move&) = default;
};

// The moves of one round in the order they were played.
using RoundMoves = std::vector<Move>;

}  // namespace game
