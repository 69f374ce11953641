// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// How each level picks its move.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "engine/engine.h"
#include "engine/search.h"

namespace engine {

// A move for the side to move (internal square), or -1 for a walled-in king.
int PickMove(Searcher& proofs, const Board& board, bool builderToMove, Level level, std::uint64_t seed,
             std::chrono::steady_clock::time_point deadline, const std::atomic<bool>& cancel);

}  // namespace engine
