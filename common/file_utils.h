#pragma once
// The system folder and file copying.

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
