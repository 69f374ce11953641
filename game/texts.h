// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Texts of the status line and the match dialogs.

#include <string_view>

namespace game {

inline constexpr std::string_view kStatusLoading = "Probíhá načítání dat aplikace ...";
inline constexpr std::string_view kStatusBuildWall = "Postavte zeď";
inline constexpr std::string_view kStatusMoveKing = "Pohněte s králem";
inline constexpr std::string_view kStatusWallThere = "Toto políčko je již obsazeno zdí";
inline constexpr std::string_view kStatusKingThere = "Toto políčko je již obsazeno králem";
inline constexpr std::string_view kStatusCleared = "  ";

inline constexpr std::string_view kStatusCaptionInitial = "Počáteční stav";
inline constexpr std::string_view kStatusCaptionAfterRound1 = "Stav po 1. kole";
inline constexpr std::string_view kStatusCaptionFinal = "Konečný stav";
inline constexpr std::string_view kWinnerUnknown = "?";
inline constexpr std::string_view kWinnerDraw = "Nerozhodný výsledek";
inline constexpr std::string_view kContinueCaption = "Pokračovat";
inline constexpr std::string_view kContinueCaptionFinal = "OK";

// The new-game dialog's choice of a player, by vx::PlayerKind.
inline constexpr std::string_view kPlayerKindNames[] = {
    "Člověk",          "Počítač – začátečník",      "Počítač – pokročilý",
    "Počítač – mistr", "Počítač – mírně pokročilý", "Počítač – zkušený"};

// The status line while the computer has the move.
inline constexpr std::string_view kStatusComputerWall = "Přemýšlí počítač – staví zeď";
inline constexpr std::string_view kStatusComputerKing = "Přemýšlí počítač – táhne králem";

// The match in sight: the round, its walls and, in round 2, the count to beat.
inline constexpr std::string_view kStateRound = ". kolo";
inline constexpr std::string_view kStateWalls = " · zdí: ";
inline constexpr std::string_view kStateToBeat = " · překonat: ";

}  // namespace game
