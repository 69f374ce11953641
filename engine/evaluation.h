// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Heuristic estimate of the walls the builder still needs.

#include <cstdint>

#include "engine/position.h"

namespace engine {

// Estimated walls (in sixteenths) for the builder to move, given a proven
// lower bound (never below it).
int Evaluate(const InternalBoard& board, int lower);
inline constexpr int kUnit = 16;

}  // namespace engine
