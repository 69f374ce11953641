// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Files the engine keeps on disk (tables, results): read only when they are
// plain regular files, written so that a reader sees the old file or the
// whole new one, never a part. Failures are return values; nothing throws
// but std::bad_alloc.
//
// A file's last path component is never followed when it is a symbolic
// link; the folders above it are resolved as usual.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The whole content of the regular file at path, or nullopt when path is
// missing, unreadable, a symbolic link, a folder, a pipe, a device or a
// socket, or holds more than maxBytes. Never blocks on a pipe or device.
std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::string& path, std::size_t maxBytes);

// The same, for a file that must hold exactly size bytes.
std::optional<std::vector<std::uint8_t>> ReadRegularFileOfSize(const std::string& path, std::size_t size);

// Replaces path by a regular file (mode 0644 less the umask) holding bytes.
// They go to a new temporary file beside it, ".<name>.<8 random letters or
// digits>", created exclusively and never through a link, then are flushed
// to disk and renamed over path; the folder is flushed too. Whatever was at
// path (a file, a link, a pipe) is replaced, never written through; a folder
// at path makes it fail. On failure the temporary file is removed and path
// stays as it was.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// True when fileName is a temporary name WriteFileAtomically may use for a
// file called name.
bool IsTemporaryNameFor(std::string_view fileName, std::string_view name);

// Removes from folder the regular files whose name matches accepts and that
// were last modified more than minAge ago; links, folders and everything
// else stay. Returns how many were removed.
std::size_t RemoveStaleFiles(const std::string& folder, const std::function<bool(std::string_view)>& matches,
                             std::chrono::seconds minAge);

// Removes the temporary files that writers of path killed before the rename
// left beside it, once older than minAge (a live writer's file is younger).
std::size_t RemoveStaleTemporaryFiles(const std::string& path, std::chrono::seconds minAge);

// Makes folder usable for files of our own: creates it and its missing
// parents with mode 0700, then true when folder is a folder and not a
// symbolic link to one.
bool PrepareFolder(const std::string& folder);

// Tests only: source gives the random part of temporary names (8 letters or
// digits) instead of the random generator; nullptr restores that.
void SetTemporaryNameSourceForTesting(std::string (*source)());

}  // namespace engine
