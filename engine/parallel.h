// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Exact search on several threads sharing one transposition table. At each
// budget the root's moves are handed out from a shared queue (the builder's
// only after every thread helped on the first, whose zone prunes the rest);
// once it is empty, idle threads help on the moves still open, trying their
// king steps in other orders, and the first to finish a move settles it.

#include "engine/search.h"

namespace engine {

// threads searchers work on table (the caller's thread is one of them).
Bounds SolveParallel(const InternalBoard& board, bool builderToMove, TranspositionTable& table, int threads,
                     const std::atomic<const WindowTable*>* windows, const SearchLimits& limits,
                     std::uint64_t* nodes);

}  // namespace engine
