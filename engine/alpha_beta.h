// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A shallow alpha-beta over the evaluation, for positions where no proof
// fits in the time; the exact search's cheap bounds keep it honest.

#include <cstdint>

#include "engine/evaluation.h"
#include "engine/position.h"
#include "engine/search.h"

namespace engine {

class AlphaBeta {
public:
    explicit AlphaBeta(Searcher& proofs) : proofs_(proofs) {}
    void SetLimits(const SearchLimits& limits) { limits_ = limits; }
    bool Aborted() const { return aborted_; }

    // Builder to move: estimated walls (sixteenths) with depth walls of
    // look-ahead; *best gets the chosen wall. Noise (sixteenths) is added
    // at the root from the seed; the root's walls lie within reach of the king.
    int Builder(const InternalBoard& board, int depth, int* best, std::uint64_t seed = 0, int noise = 0, int reach = 3);
    // King to move: estimated walls after the best step among those in allowed.
    int King(const InternalBoard& board, int depth, int* best, std::uint64_t seed = 0, int noise = 0,
             Bits allowed = ~Bits{0});

private:
    int BuilderNode(const InternalBoard& board, int depth, int alpha, int beta);
    int KingNode(const InternalBoard& board, int depth, int alpha, int beta);
    bool Tick();
    Searcher& proofs_;
    SearchLimits limits_;
    std::uint64_t nodes_ = 0;
    bool aborted_ = false;
};

}  // namespace engine
