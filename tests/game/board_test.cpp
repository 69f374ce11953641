// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <stdexcept>

#include "game/board.h"

namespace {

using game::CellFromPoint;

// Checks how window pixels map to board squares, and the bounds of the board's cells. A table of
// edge pixels is run through both axes by one parameterised test. The later tests build on the
// same grid for cell indices, stored cells and sprite positions.
struct PointCase {
    int v;
    bool inside;
    int count;  // column (or row)
    int pixel;  // the square's first pixel
};

class CellFromPointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(CellFromPointTest, MapsBothAxesAlike) {
    const PointCase& c = GetParam();
    // The 100 on the other axis lies inside the board, so c.v alone decides whether the point is
    // inside.
    game::CellPoint byX = CellFromPoint(c.v, 100);
    game::CellPoint byY = CellFromPoint(100, c.v);
    ASSERT_EQ(byX.inside, c.inside);
    ASSERT_EQ(byY.inside, c.inside);
    // For an outside point the column, row and pixel are left unchecked.
    if (!c.inside) return;
    EXPECT_EQ(byX.column, c.count);
    EXPECT_EQ(byX.cellX, c.pixel);
    EXPECT_EQ(byY.row, c.count);
    EXPECT_EQ(byY.cellY, c.pixel);
}

// Square n takes pixels 51n - 49 to 51n + 1 and reports 51n - 50 as its pixel: square 2 takes 53
// to 103 and reports 52.
INSTANTIATE_TEST_SUITE_P(Edges, CellFromPointTest,
                         ::testing::Values(PointCase{0, false, 0, 0}, PointCase{-5, false, 0, 0},
                                           PointCase{411, false, 0, 0}, PointCase{1, true, 0, -50},
                                           PointCase{2, true, 1, 1}, PointCase{52, true, 1, 1},
                                           PointCase{53, true, 2, 52}, PointCase{103, true, 2, 52},
                                           PointCase{104, true, 3, 103}, PointCase{359, true, 8, 358},
                                           PointCase{409, true, 8, 358}, PointCase{410, true, 9, 409}));

TEST(CellFromPoint, IndexIsColumnTimesTenPlusRow) {
    EXPECT_EQ(CellFromPoint(230, 170).Index(), 54);  // column 5, row 4
    EXPECT_EQ(CellFromPoint(1, 1).Index(), 0);
    EXPECT_EQ(CellFromPoint(410, 410).Index(), 99);
}

TEST(Board, AccessOutsideTheCellsThrows) {
    game::Board board;
    EXPECT_THROW(board.Get(100), std::out_of_range);
    EXPECT_THROW(board.Get(-1), std::out_of_range);
    EXPECT_THROW(board.Set(100, game::CellWall), std::out_of_range);
    board.Set(99, game::CellWall);
    EXPECT_EQ(board.Get(99), game::CellWall);
}

TEST(SpritePosition, StandsTwoPixelsInsideItsSquare) {
    // Square 5 reports pixel 51 * 5 - 50 = 205, and two more give 207.
    EXPECT_EQ(game::SpriteLeft(5), 207);
    EXPECT_EQ(game::SpriteTop(4), 156);
    EXPECT_EQ(game::SpriteLeft(1), CellFromPoint(26, 26).cellX + 2);
}

}  // namespace
