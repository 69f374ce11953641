// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Sets a match's counters directly, to put its status dialog into a state.

#include "game/match.h"

namespace game {

struct MatchProbe {
    static void SetRound(Match& m, std::int32_t round) { m.roundNumber_ = round; }
    static void SetOutcome(Match& m, std::int32_t outcome) { m.roundOutcome_ = outcome; }
    static void SetInputReady(Match& m, bool ready) { m.inputReady_ = ready; }
};

}  // namespace game
