// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/statistics.h"

#include <algorithm>
#include <string>

#include "platform/registry.h"
#include "shell/settings.h"

namespace shell {

namespace {

using platform::HiveTransaction;
using platform::Registry;
using platform::RootKey;

using Item = std::optional<std::int32_t> OpponentStatistics::*;

// Ties a registry value's name to the field it fills and to the inclusive range it may hold. The
// member pointer lets ReadRow, WriteRow and ResetStatistics walk one table instead of naming the
// fields each time.
struct Value {
    const char* name;
    Item item;
    std::int32_t min;
    std::int32_t max;
};

// Counts may be 0, but the records start at 1, the fewest walls ValidWalls accepts for a round.
// The names are the stored format: after a rename, values stored under the old name are no longer
// read.
const Value kValues[] = {
    {"Wins", &OpponentStatistics::wins, 0, kMaxMatchCount},
    {"Losses", &OpponentStatistics::losses, 0, kMaxMatchCount},
    {"Draws", &OpponentStatistics::draws, 0, kMaxMatchCount},
    {"BestBuild", &OpponentStatistics::bestBuild, 1, kMaxRoundWalls},
    {"LongestKing", &OpponentStatistics::longestKing, 1, kMaxRoundWalls},
};

std::string RowKey(std::string_view row) {
    return std::string(kCompanyKey) + "\\" + kProductKey + "\\Statistics\\" + std::string(row);
}

// The index fits both kComputerLevels and Statistics::levels, which share their order. A person is
// not in the table and so gets std::nullopt, like an unknown kind.
std::optional<std::size_t> LevelIndex(vx::PlayerKind kind) {
    for (std::size_t i = 0; i < kComputerLevelCount; ++i)
        if (kComputerLevels[i].kind == kind) return i;
    return std::nullopt;
}

OpponentStatistics ReadRow(std::string_view row) {
    OpponentStatistics stats;
    Registry reg(RootKey::CurrentUser);
    // With false the key is not created; a row that has no key yet comes back with every field
    // empty.
    if (!reg.OpenKey(RowKey(row), false)) return stats;
    for (const Value& v : kValues) {
        const auto text = reg.ReadString(v.name);
        const auto number = text ? ParseRegistryInt(*text) : std::nullopt;
        // Each value is judged alone, so a bad one leaves the others usable: Wins stored as 100000
        // is over 99999 and stays empty, while a valid Losses is still read.
        if (number && *number >= v.min && *number <= v.max) stats.*v.item = number;
    }
    return stats;
}

void WriteRow(std::string_view row, const OpponentStatistics& stats) {
    Registry reg(RootKey::CurrentUser);
    if (!reg.OpenKey(RowKey(row), true)) return;
    // An empty field is skipped, not written as 0, so its stored text stays as it was.
    for (const Value& v : kValues)
        if (const auto& number = stats.*v.item) reg.WriteString(v.name, std::to_string(*number));
}

bool ValidWalls(std::int32_t walls) { return walls >= 1 && walls <= kMaxRoundWalls; }

// What a match adds to its row. "Own" is the person's side against a level,
// player 1's for two people.
struct Addition {
    std::string_view row;
    std::int32_t ownWalls;    // as builder
    std::int32_t otherWalls;  // as builder
    std::int32_t build;       // the best round as builder in this match
    std::int32_t king;        // the longest round as king in this match
};

// Turns the rounds into the person's view. Example: a person as player 1 against Expert, with
// round1Walls 20 and round2Walls 15, built with 15 walls and as king lasted 20, so the row gets
// ownWalls 15, otherWalls 20, build 15 and king 20.
std::optional<Addition> AdditionOf(const MatchOutcome& outcome) {
    if (!ValidWalls(outcome.round1Walls) || !ValidWalls(outcome.round2Walls)) return std::nullopt;
    const vx::PlayerKind p1 = outcome.players.Player1;
    const vx::PlayerKind p2 = outcome.players.Player2;
    const std::int32_t p1Walls = outcome.round2Walls;
    const std::int32_t p2Walls = outcome.round1Walls;
    // Both sides are people here, so either one may set a record: the shorter round counts as the
    // build and the longer as the king.
    if (p1 == vx::PlayerKind::Human && p2 == vx::PlayerKind::Human)
        return Addition{kTwoPeopleKey, p1Walls, p2Walls, std::min(p1Walls, p2Walls), std::max(p1Walls, p2Walls)};
    if (p1 == vx::PlayerKind::Human) {
        if (auto level = LevelIndex(p2)) return Addition{kComputerLevels[*level].key, p1Walls, p2Walls, p1Walls, p2Walls};
    } else if (p2 == vx::PlayerKind::Human) {
        if (auto level = LevelIndex(p1)) return Addition{kComputerLevels[*level].key, p2Walls, p1Walls, p2Walls, p1Walls};
    }
    return std::nullopt;
}

}  // namespace

// The pointer leads into this object and is valid only as long as the object lives.
const OpponentStatistics* Statistics::Against(vx::PlayerKind level) const {
    const auto index = LevelIndex(level);
    return index ? &levels[*index] : nullptr;
}

void RecordMatch(const MatchOutcome& outcome) {
    const auto add = AdditionOf(outcome);
    if (!add) return;
    // Opened before the read, because the new counts are computed from the stored ones.
    HiveTransaction transaction(RootKey::CurrentUser);
    OpponentStatistics stats = ReadRow(add->row);
    // The first match in a row turns missing counts into 0; the records stay empty until they are
    // set below.
    for (auto* count : {&stats.wins, &stats.losses, &stats.draws}) *count = count->value_or(0);
    // Whoever walled the king in with fewer walls wins.
    auto& counted = add->ownWalls < add->otherWalls   ? stats.wins
                    : add->ownWalls > add->otherWalls ? stats.losses
                                                      : stats.draws;
    // Capping before adding keeps a full count in place: 99998 becomes 99999, and 99999 is lowered
    // to 99998 and raised to 99999 again.
    counted = std::min(*counted, kMaxMatchCount - 1) + 1;
    if (!stats.bestBuild || add->build < *stats.bestBuild) stats.bestBuild = add->build;
    if (!stats.longestKing || add->king > *stats.longestKing) stats.longestKing = add->king;
    WriteRow(add->row, stats);
    transaction.Commit();
}

Statistics LoadStatistics() {
    HiveTransaction transaction(RootKey::CurrentUser);
    Statistics stats;
    for (std::size_t i = 0; i < kComputerLevelCount; ++i) stats.levels[i] = ReadRow(kComputerLevels[i].key);
    stats.twoPeople = ReadRow(kTwoPeopleKey);
    transaction.Commit();
    return stats;
}

void ResetStatistics() {
    HiveTransaction transaction(RootKey::CurrentUser);
    // Only values that exist are overwritten, and a row without a key is skipped, so a reset adds
    // nothing to the registry.
    auto empty = [](std::string_view row) {
        Registry reg(RootKey::CurrentUser);
        if (!reg.OpenKey(RowKey(row), false)) return;
        for (const Value& v : kValues)
            if (reg.ValueExists(v.name)) reg.WriteString(v.name, "");
    };
    for (const ComputerLevel& level : kComputerLevels) empty(level.key);
    empty(kTwoPeopleKey);
    transaction.Commit();
}

}  // namespace shell
