// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The system folder and file copying.

#include <cstddef>
#include <string>

// The folder that system archives are installed into: "SYSTEM" below the
// "SystemRoot" value of HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion,
// or below a folder "Windows" beside the machine hive when that value is
// missing. The folder is created when it is missing; the path is returned
// even when that fails.
std::string VX_GetSystemDir();

// Copies the whole source file to destination, replacing a file of that
// name. The new content goes to a temporary file beside the destination and
// replaces it only when complete, so a failed copy leaves an old
// destination as it was. Failures are reported with VX_Message kind 30;
// true when every byte was copied.
bool VX_CopyFile(const std::string& source, const std::string& destination);

// Removes the temporary files that an interrupted write left in the hive
// folders (of "user.reg" and "system.reg") and in the system folder (of
// archives named "*.VXK"), once they are more than a minute old. Files of
// any other name are never touched. Returns how many were removed.
std::size_t VX_RemoveStaleTemporaryFiles();
