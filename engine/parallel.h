// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Exact search on several threads: at each budget the root's moves are
// shared out; each thread has a transposition table of its own.

#include <memory>
#include <vector>

#include "engine/search.h"

namespace engine {

// tables.size() threads work; tables[0] is the caller's.
Bounds SolveParallel(const Board& board, bool builderToMove, std::vector<TranspositionTable*> tables,
                     const std::atomic<const WindowTable*>* windows, const SearchLimits& limits,
                     std::uint64_t* nodes);

}  // namespace engine
