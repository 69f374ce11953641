// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// System archives: archives installed once per machine into the system
// folder and registered under the subkey SystemVXKFiles of the machine key
// "Software\ZANTO Software". Opening one compares the DataVersion of the
// program's own copy with the registered copy's, installs the own copy when
// it is newer and opens the better of the two.

#include <cstdint>
#include <functional>
#include <string>

// Update 0: probe both copies and install the own copy when it is newer;
// 1: probe both, install nothing; 2: open the own copy without probing.
// 0 when a copy is open in slot archNumber, -1 on failure.
std::int32_t VXK_OpenSystemVXK(std::int32_t& archNumber, const std::string& fileName, std::int32_t update);
// VXK_OpenSystemVXK for Zanto.VXK in the application directory, into the
// module's system archive number; reads the web-link list once it is open.
std::int32_t VXK_OpenZantoVXK(std::int32_t update);
// Slot of Zanto.VXK once VXK_OpenZantoVXK has opened it, -1 before.
std::int32_t VXK_GetSystemArchiveNumber();

// DataVersion of the archive at path when it is not 0; -1 when the file is
// missing, invalid (after its message) or has version 0.
std::int32_t VXK_GetFileDataVersion(const std::string& path);
// The registered path of the system archive that path is a copy of, or "*".
std::string VXK_GetRegisteredPath(const std::string& path);
std::int32_t VXK_GetRegisteredDataVersion(const std::string& path);
// Copies path into the system folder and registers the copy.
bool VXK_InstallSystemVXK(const std::string& path);
// The registry value name: the file name without its extension, then "VXK".
std::string VXK_SystemKeyName(const std::string& path);

// Reads the web-link list after Zanto.VXK is open; nothing until set.
void VXK_SetWebLinkListReader(std::function<void()> reader);
