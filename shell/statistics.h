// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The statistics of finished matches, kept in the subkey "Statistics" of
// the user's settings key: for each computer level as a person's opponent,
// and for matches of two people. A match of two computers is not counted.
//
// Each opponent has a subkey there with the values Wins, Losses, Draws,
// BestBuild and LongestKing. Against a level they count from the person's
// side; for two people Wins are player 1's wins and Losses player 2's. A
// missing, empty, malformed or out-of-range value reads as nothing
// recorded. Each function runs as one transaction on the user hive.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/players.h"

namespace shell {

// The computer's levels in ladder order, weakest first: its kind, its subkey
// and its name in the statistics window. A new level is one more line.
struct ComputerLevel {
    vx::PlayerKind kind;
    std::string_view key;
    std::string_view name;
};

inline constexpr ComputerLevel kComputerLevels[] = {
    {vx::PlayerKind::Beginner, "Beginner", "Počítač – začátečník"},
    {vx::PlayerKind::Intermediate, "Intermediate", "Počítač – mírně pokročilý"},
    {vx::PlayerKind::Advanced, "Advanced", "Počítač – pokročilý"},
    {vx::PlayerKind::Expert, "Expert", "Počítač – zkušený"},
    {vx::PlayerKind::Master, "Master", "Počítač – mistr"},
};
inline constexpr std::size_t kComputerLevelCount = std::size(kComputerLevels);

static_assert(kComputerLevelCount == vx::kPlayerKindCount - 1, "every computer level needs a line");
static_assert(
    [] {
        for (std::size_t i = 0; i < kComputerLevelCount; ++i)
            if (kComputerLevels[i].kind != vx::kComputerLadder[i]) return false;
        return true;
    }(),
    "the levels in the order of the ladder");

// The opponent of the matches of two people.
inline constexpr std::string_view kTwoPeopleKey = "TwoPeople";
inline constexpr std::string_view kTwoPeopleName = "Dva hráči";

// The most a count holds; it stays there. A greater stored count is nothing recorded.
inline constexpr std::int32_t kMaxMatchCount = 99999;
// A round ends with the king on one of the 64 squares, so it takes at most 63 walls.
inline constexpr std::int32_t kMaxRoundWalls = 63;

// A finished match: who played, and the walls each round's builder needed
// (round 1's builder is player 2, round 2's is player 1).
struct MatchOutcome {
    vx::PlayerChoice players;
    std::int32_t round1Walls = 0;
    std::int32_t round2Walls = 0;
};

// The matches against one opponent; std::nullopt where nothing is recorded.
struct OpponentStatistics {
    std::optional<std::int32_t> wins;
    std::optional<std::int32_t> losses;
    std::optional<std::int32_t> draws;
    // The fewest walls a person needed to wall the king in.
    std::optional<std::int32_t> bestBuild;
    // The most walls a person as king made the builder need.
    std::optional<std::int32_t> longestKing;

    friend bool operator==(const OpponentStatistics&, const OpponentStatistics&) = default;
};

struct Statistics {
    // In the order of kComputerLevels.
    std::array<OpponentStatistics, kComputerLevelCount> levels{};
    OpponentStatistics twoPeople;

    // The row of a computer level; nullptr for a person or an unknown kind.
    const OpponentStatistics* Against(vx::PlayerKind level) const;

    friend bool operator==(const Statistics&, const Statistics&) = default;
};

// Adds a finished match: a person against the computer to that level's row,
// two people to theirs. Two computers, an unknown kind or a round's walls
// outside 1 to kMaxRoundWalls record nothing. The records change only when
// beaten.
void RecordMatch(const MatchOutcome& outcome);
// Reads every row; creates and writes nothing.
Statistics LoadStatistics();
// Empties every stored value (the registry keeps no way to delete one).
void ResetStatistics();

}  // namespace shell
