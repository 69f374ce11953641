// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The background music: a jig in D major for pipe, lute, bass and tabor,
// rendered as a loop.

#include <cstddef>
#include <vector>

namespace sfx {

constexpr std::size_t kMusicEighth = 3969;  // 0.18 s: six to a bar of 6/8
constexpr std::size_t kMusicBar = 6 * kMusicEighth;
constexpr std::size_t kMusicBars = 40;

// Exactly kMusicBars bars, unscaled. Every note is laid onto a circle, so
// the tails of the last bars sound at the start, and the reverb runs round
// the loop twice: played end to start, the piece goes on without a seam.
std::vector<float> RenderMusic();

}  // namespace sfx
