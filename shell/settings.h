// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Registry storage of the user settings and of the application directory.

#include <cstdint>
#include <optional>
#include <string>

#include "common/app_settings.h"
#include "common/players.h"

namespace shell {

inline constexpr const char* kCompanyKey = "Software\\ZANTO Software";
inline constexpr const char* kProductKey = "Kvarelo v2.10";

// Settles the application directory (vx::AplDir) from the machine-wide key.
void ResolveAplDir();
// Fills settings from the user's key; a user's first start writes the defaults.
// A missing or malformed value reads as its default, a ComputerPause beyond
// its range as the nearest end.
void LoadSettings(vx::AppSettings& settings);
// Writes the nineteen settings to the user's key, then those added later
// (ShowMatchState, MarkLastMove, ComputerPause).
void SaveSettings(const vx::AppSettings& settings);

// The two players' kinds, stored after the nineteen settings under
// "Player1Kind" and "Player2Kind" as 0 (a person) to 3 (the computer's
// strongest level). A missing or unknown value reads as a person; reading
// creates and writes nothing.
vx::PlayerChoice LoadPlayerChoice();
void SavePlayerChoice(const vx::PlayerChoice& choice);

// A stored text as an int32: decimal, or hexadecimal when longer than two
// characters and starting with 0x or 0X; std::nullopt when it is no number.
std::optional<std::int32_t> ParseRegistryInt(const std::string& text);

}  // namespace shell
