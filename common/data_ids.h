// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The header values that mark the game's own data archives. The data build
// writes them (data/CMakeLists.txt reads this file) and the start-up
// sequence checks them.

#include <cstdint>

namespace vx {

inline constexpr std::int32_t kGameApplicationId = 1263948338;  // "2RVK" read as int32
inline constexpr std::uint16_t kGfxArchiveUserParam = 8449;
inline constexpr std::uint16_t kSfxArchiveUserParam = 8450;
inline constexpr std::int32_t kZantoDataVersion = 3;
inline constexpr std::int32_t kAboutDataVersion = 3;

}  // namespace vx
