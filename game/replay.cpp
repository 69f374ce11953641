// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/replay.h"

#include <utility>

namespace game {

// Flattens a match into one list of steps, each a round and a count of moves played, so a single
// index walks both rounds. A round of three moves gives four steps, its start included. Round 1
// gives a step even without moves, so the shown step exists.
Replay::Replay(MatchRecord record) : record_(std::move(record)) {
    for (std::size_t k = 0; k <= record_.rounds[0].size(); ++k) steps_.push_back({1, k});
    if (record_.Result(1))
        for (std::size_t k = 0; k <= record_.rounds[1].size(); ++k) steps_.push_back({2, k});
}

RoundMoves Replay::ShownMoves() const {
    const RoundMoves& round = record_.rounds[static_cast<std::size_t>(Shown().round - 1)];
    return RoundMoves(round.begin(), round.begin() + static_cast<std::ptrdiff_t>(Shown().moves));
}

// The pointer leads into the replay's own record and must not outlive it.
const Move* Replay::LastShownMove() const {
    if (Shown().moves == 0) return nullptr;
    return &record_.rounds[static_cast<std::size_t>(Shown().round - 1)][Shown().moves - 1];
}

bool Replay::CanPlayOn() const {
    const Step step = Shown();
    return !(step.round == 2 && record_.Result(2) && step.moves == record_.rounds[1].size());
}

Replay::Step Replay::PlayOnStep() const {
    const Step step = Shown();
    // After 30 of 30 moves in an ended round 1, {1, 30} becomes {2, 0}.
    if (step.round == 1 && record_.Result(1) && step.moves == record_.rounds[0].size()) return {2, 0};
    return step;
}

}  // namespace game
