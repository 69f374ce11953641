// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Writing VXK archives: the packing side of the archive format, for the vxk
// tool and for programs that need real archives (benchmarks, fuzz seeds).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vxktool {

struct PackOptions {
    std::int32_t application = 0;
    std::uint16_t userParam = 0;
    std::int32_t dataVersion = 0;
    bool stored = false;  // never compress
    std::function<void(std::size_t packed)> onMember;  // after each member, if set
};

struct PackMember {
    std::string name;  // "\" between folders, no "*"
    std::string bytes;
};

// The archive image of the members in the order given: each member as a
// zlib stream at the best level, or stored where that is not smaller.
// std::nullopt with error set when a name cannot be stored or the archive
// would be too large for its 32-bit fields.
std::optional<std::string> PackArchive(const std::vector<PackMember>& members,
                                       const PackOptions& options, std::string& error);

// Every regular file below folder (following no links), named by its path
// relative to folder with "\" between folders, sorted by name.
std::optional<std::vector<PackMember>> CollectFolder(const std::string& folder, std::string& error);

}  // namespace vxktool
