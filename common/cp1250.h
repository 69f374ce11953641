// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Windows-1250, the code page of the texts in the data archives.

#include <string>
#include <string_view>

namespace vx {

// Windows-1250 bytes to UTF-8; the five unassigned bytes become U+FFFD.
std::string Cp1250ToUtf8(std::string_view bytes);
// UTF-8 to Windows-1250; characters the code page lacks, and invalid UTF-8,
// become "?".
std::string Utf8ToCp1250(std::string_view text);

}  // namespace vx
