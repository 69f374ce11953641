// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Who plays each side of a match: a person or the computer at a level. The
// choice belongs to the player, not to the role, so it swaps roles with the
// player between the rounds.

#include <cstdint>

namespace vx {

// The numbers are stored in the settings: new levels are appended.
enum class PlayerKind : std::int32_t { Human = 0, Beginner = 1, Advanced = 2, Master = 3, Intermediate = 4, Expert = 5 };

inline constexpr int kPlayerKindCount = 6;

// The computer's levels from the weakest to the strongest, as the new-game
// dialog lists them.
inline constexpr PlayerKind kComputerLadder[] = {PlayerKind::Beginner, PlayerKind::Intermediate,
                                                 PlayerKind::Advanced, PlayerKind::Expert, PlayerKind::Master};

struct PlayerChoice {
    PlayerKind Player1 = PlayerKind::Human;
    PlayerKind Player2 = PlayerKind::Human;

    friend bool operator==(const PlayerChoice&, const PlayerChoice&) = default;
};

inline bool IsComputer(PlayerKind kind) { return kind != PlayerKind::Human; }

}  // namespace vx
