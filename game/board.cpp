// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/board.h"

#include <stdexcept>
#include <string>

namespace game {

namespace {

void CheckIndex(int index) {
    if (index < 0 || index >= kCellCount)
        throw std::out_of_range("board cell index " + std::to_string(index));
}

// Column (or row) counter: start at 1 and step by the pitch while below v.
void Locate(int v, int& count, int& pixel) {
    pixel = 1;
    count = 0;
    while (pixel < v) {
        pixel += kSquarePitch;
        ++count;
    }
}

}  // namespace

std::int32_t Board::Get(int index) const {
    CheckIndex(index);
    return cells_[static_cast<std::size_t>(index)];
}

void Board::Set(int index, std::int32_t value) {
    CheckIndex(index);
    cells_[static_cast<std::size_t>(index)] = value;
}

CellPoint CellFromPoint(int x, int y) {
    CellPoint cp;
    if (x < 1 || x > kBoardPictureSize || y < 1 || y > kBoardPictureSize) return cp;
    int p = 0, q = 0;
    Locate(x, cp.column, p);
    Locate(y, cp.row, q);
    cp.inside = true;
    cp.cellX = p - kSquarePitch;
    cp.cellY = q - kSquarePitch;
    return cp;
}

}  // namespace game
