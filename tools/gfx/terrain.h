// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The ground of the game: dithered grass, the board of 8 x 8 squares and
// the stone wall that is built on a square.

#include <cstdint>

#include <QImage>

namespace kvrgfx {

inline constexpr int kBoardSize = 410;
inline constexpr int kSquareSize = 50;
inline constexpr int kSquarePitch = 51;

// Top-left pixel of square c (1..8) on the board, the same for rows.
constexpr int SquareOrigin(int c) { return kSquarePitch * (c - 1) + 1; }

// Plain grass with blades and flecks.
QImage GrassTile(int width, int height, std::uint64_t seed);
// One square of the board: grass with a soft bevel.
QImage BoardSquare(std::uint64_t seed);
// The empty board: grid lines and 64 squares.
QImage BoardPicture();
// The square that paints an empty square clean.
QImage EmptySquare();
// The wall on a square while it is built: stage 1 (low stones), 2 (higher)
// and 3 (finished).
QImage WallFrame(int stage);

// A panel of stone courses on a transparent ground, drawn at the given
// scale (courses of courseHeight drawing pixels).
QImage StonePanel(int width, int height, int courseHeight, std::uint64_t seed, double scale = 1.0);

// Grass pixels in the ellipse turned darker by one or two steps (dithered
// at the rim); other colours stay.
void ShadeGrass(QImage& image, double cx, double cy, double rx, double ry);
// Draws picture over target at (x, y), leaving key-coloured pixels.
void DrawKeyed(QImage& target, const QImage& picture, int x, int y);

}  // namespace kvrgfx
