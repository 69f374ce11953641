// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// When the analysis tool builds the 5 x 5 window table: for fields of 7 x 7
// and up, whose proofs run for minutes while the table takes seconds on
// every core, and only when the machine has the memory beside the tables.

#include <cstddef>
#include <memory>

#include "engine/large_window.h"

namespace solve {

inline constexpr int kLargeWindowsFromSize = 7;
// An analysis with a time limit gets the table from this many seconds.
inline constexpr double kLargeWindowsFromSeconds = 60;

// The table, or null (with a line on standard error why) when the field is
// smaller or the memory is short; otherBytes is what the search takes besides.
std::unique_ptr<engine::LargeWindowTable> LargeWindowsFor(int size, int threads, std::size_t otherBytes);

}  // namespace solve
