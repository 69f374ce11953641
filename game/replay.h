// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Stepping through a recorded match: the positions of round 1 from its start
// to its last move, then those of round 2 once round 1 has ended.

#include <cstddef>
#include <vector>

#include "game/move.h"
#include "game/record.h"

namespace game {

class Replay {
public:
    struct Step {
        int round = 1;
        std::size_t moves = 0;  // the moves of that round played so far
        friend bool operator==(const Step&, const Step&) = default;
    };

    explicit Replay(MatchRecord record);

    const MatchRecord& record() const { return record_; }
    const std::vector<Step>& Steps() const { return steps_; }
    std::size_t Current() const { return current_; }
    const Step& Shown() const { return steps_[current_]; }
    // The moves that lead to the shown position from its round's start.
    RoundMoves ShownMoves() const;
    // The move that led to the shown position, if any.
    const Move* LastShownMove() const;

    void First() { current_ = 0; }
    void Back() { current_ -= current_ > 0 ? 1 : 0; }
    void Forward() { current_ += current_ + 1 < steps_.size() ? 1 : 0; }
    void Last() { current_ = steps_.size() - 1; }
    void Select(std::size_t step) { current_ = step < steps_.size() ? step : current_; }
    bool AtFirst() const { return current_ == 0; }
    bool AtLast() const { return current_ + 1 == steps_.size(); }

    // Where a live match would go on from the shown position: the end of
    // round 1 goes on with round 2's start; the end of the match has none.
    bool CanPlayOn() const;
    Step PlayOnStep() const;

private:
    MatchRecord record_;
    std::vector<Step> steps_;
    std::size_t current_ = 0;
};

}  // namespace game
