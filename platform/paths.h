// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// File-system paths for names written in the Windows manner.
//
// The game joins a directory and a file name with "\" and names archive
// members such as "GfxData\P116.bmp". On Linux a directory and a name are
// joined with "/", "\" inside a name is read as a separator, and a name
// component that does not exist exactly is matched without regard to ASCII
// letter case, as the game's files are found on a case-blind file system.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// dir + "/" + name, with every "\" of name turned into "/". An empty dir gives name.
std::string JoinPath(std::string_view dir, std::string_view name);

// The existing file or directory that path names: the path itself when it
// exists, else each component ("\" and "/" both separate) matched exactly or,
// failing that, by the first entry of its directory equal to it with ASCII
// letters folded. std::nullopt when nothing matches.
std::optional<std::string> ResolvePath(std::string_view path);

// A regular file (after resolution) exists.
bool FileExists(std::string_view path);
// A directory (after resolution) exists.
bool DirectoryExists(std::string_view path);
// Size of the regular file that path names, or std::nullopt.
std::optional<std::uint64_t> FileSize(std::string_view path);

// The process's current working directory, without a trailing separator.
std::string CurrentDirectory();

// ASCII letters a-z folded to upper case; every other byte unchanged.
std::string AsciiUpper(std::string_view text);
bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace platform
