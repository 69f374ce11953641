// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The display name of a key, for the key bindings of the settings dialog.

#include <cstdint>
#include <string>

// The keyboard's name for a Windows virtual-key code (UTF-8), or an empty
// text when the key has no name. The navigation keys are named as such,
// not as their keypad twins.
std::string VX_GetKeyName(std::uint16_t keyCode);
