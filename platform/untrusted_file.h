// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Reading a file that anyone may have put there: a symbolic link is not
// followed, a FIFO or device is never waited on, and only a regular file of
// bounded size is read.

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

enum class UntrustedReadError { None, Missing, Link, NotRegular, TooLarge, Unreadable };

struct UntrustedRead {
    std::optional<std::string> bytes;  // the whole file, when it could be read
    UntrustedReadError error = UntrustedReadError::None;
};

UntrustedRead ReadUntrustedFile(const std::string& path, std::size_t maxBytes);

}  // namespace platform
