// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The board as data: 10 x 10 cells, index = column * 10 + row, with the
// border columns and rows 0 and 9 holding walls.

#include <array>
#include <cstdint>

namespace game {

inline constexpr std::int32_t CellFree = 0;
inline constexpr std::int32_t CellWall = 1;
inline constexpr std::int32_t CellKing = 2;

enum Phase : std::int32_t { WallPhase = 1, KingPhase = 2 };

inline constexpr int kCellCount = 100;
inline constexpr int kSquarePitch = 51;     // pixels between squares on the board picture
inline constexpr int kBoardPictureSize = 410;
inline constexpr int kBoardOrigin = 2;      // the board picture's origin in window coordinates

class Board {
public:
    // Range-checked access; an index outside 0..99 throws std::out_of_range.
    std::int32_t Get(int index) const;
    void Set(int index, std::int32_t value);
    void Fill(std::int32_t value) { cells_.fill(value); }

private:
    std::array<std::int32_t, kCellCount> cells_{};
};

// A point of the board picture mapped to a square.
struct CellPoint {
    bool inside = false;
    int column = 0;
    int row = 0;
    int cellX = 0;  // the square's top-left pixel
    int cellY = 0;
    int Index() const { return column * 10 + row; }
};

CellPoint CellFromPoint(int x, int y);

// Window position of a sprite standing on a field square (column, row 1..8).
inline int SpriteLeft(int column) { return kSquarePitch * (column - 1) + 3; }
inline int SpriteTop(int row) { return kSquarePitch * (row - 1) + 3; }

}  // namespace game
