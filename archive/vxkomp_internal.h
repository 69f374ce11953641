// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Module state that the system-archive layer and the tests reach past the
// public interface.

#include <cstdint>

namespace vxk_internal {

// Archive number of the shared system archive; -1 until it is opened.
std::int32_t& SystemArchiveNumber();

// Moves the module's counts of held bytes and open archives, so that tests
// can reach the shutdown and free-slot checks that guard them.
void ShiftBookkeepingForTesting(std::int64_t allocatedBytes, std::int32_t openCount);

}  // namespace vxk_internal
