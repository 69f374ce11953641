// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Builds VXK archives for tests. Build() lays out a valid archive from a
// list of members; every header field, entry, name, record and the trailer
// stay settable afterwards, so that a test can break one rule on purpose
// before Bytes() writes the file image.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace archtest {

struct Entry {
    std::int32_t FileNumber = 0;
    std::int32_t OrigSize = 0;
    std::int32_t ComprSize = 0;
    std::int32_t DataOffset = 0;
    std::int32_t NameOffset = 0;
    std::int32_t Crc = 0;
    std::int32_t Method = 0;
    std::int32_t Reserved28 = 0;
    std::int32_t Reserved32 = 0;
};

struct Record {
    std::uint8_t mark203 = 203;
    std::int32_t fileNumber = 0;
    std::string stored;
    std::uint8_t mark204 = 204;
};

struct Archive {
    std::string magic = "VXK";
    std::int32_t formatVersion = 20000;
    std::int32_t application = 0;
    std::optional<std::int32_t> filescount;  // default: the number of entries
    std::int32_t dataVersion = 0;
    std::uint16_t userParam = 0;
    std::uint8_t mark200 = 200;
    std::vector<Entry> entries;
    std::uint8_t mark202 = 202;
    std::optional<std::int32_t> namesLength;  // default: the size of names
    std::string names;
    std::vector<Record> records;  // written in order as the data area
    std::string trailer = std::string(15, '\0');

    std::string Bytes() const;
    // Writes Bytes() to path and returns path as a string.
    std::string WriteTo(const std::filesystem::path& path) const;
};

struct Member {
    std::string name;
    std::string content;
    std::int32_t method = 1;  // 0 stored, 1 zlib
};

// A valid archive: entries, names and records in the order given.
Archive Build(const std::vector<Member>& members);

// The member checksum, computed bit by bit without a table.
std::int32_t ReferenceCrc(const std::string& bytes);
// A zlib stream of bytes at the best level.
std::string Deflate(const std::string& bytes);
// Reproducible bytes of the given size.
std::string RandomBytes(std::size_t size, unsigned seed);

}  // namespace archtest
