// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/vxk_pack.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <set>

#include "archive/vxkomp.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace vxktool {

namespace {

constexpr std::int32_t kFormatVersion = 20000;
constexpr char kSignature[] = "VXK archive of Kvarelo 2.10";
// The array has no terminating zero and ends in zero bytes, so it has to be appended with an
// explicit length.
constexpr char kTrailer[15] = {'V', 'X', 'K', ' ', 'e', 'n', 'd', 0, 0, 0, 0, 0, 0, 0, 0};

// Appends the low byte first: 20000 (0x4E20) becomes 20 4E 00 00. The unsigned copy keeps the
// shifts well defined for negative values.
void Put32(std::string& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An empty result means failure, which is unambiguous because a zlib stream is never empty, even
// for empty input.
std::string Deflate(const std::string& bytes) {
    // compress2 takes the buffer's capacity in size and leaves the stream's real length there,
    // hence the resize afterwards.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

std::int32_t Checksum(const std::string& bytes) {
    return static_cast<std::int32_t>(vxk::Crc32Update(
        0, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
}

}  // namespace

std::optional<std::string> PackArchive(const std::vector<PackMember>& members,
                                       const PackOptions& options, std::string& error) {
    if (members.empty()) {
        error = "an archive needs at least one member";
        return std::nullopt;
    }
    // The three blocks grow side by side because the finished archive puts the whole table and all
    // names ahead of the data. Offsets in the table therefore count from the start of their own
    // block.
    std::string table, names, data;
    std::int64_t dataOffset = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const PackMember& m = members[i];
        // Names are stored back to back, each ended by "*", so one inside a name would end it
        // early.
        if (m.name.find('*') != std::string::npos) {
            error = "the name \"" + m.name + "\" holds a \"*\"";
            return std::nullopt;
        }
        if (m.bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
            error = "the member \"" + m.name + "\" is too large";
            return std::nullopt;
        }
        std::int32_t method = 0;
        const std::string* stored = &m.bytes;
        // Declared outside the branch below because stored may point to it until the data is
        // appended.
        std::string compressed;
        if (!options.stored && !m.bytes.empty()) {
            compressed = Deflate(m.bytes);
            // A tie stays stored: 100 bytes that deflate to 100 keep method 0.
            if (!compressed.empty() && compressed.size() < m.bytes.size()) {
                method = 1;
                stored = &compressed;
            }
        }
        const std::int64_t nameOffset = static_cast<std::int64_t>(names.size());
        // Checked in 64 bits before anything is appended, so the narrowing casts below cannot
        // overflow. The 6 is the framing around each member: two marker bytes and a four-byte
        // number. A first member of 10 stored bytes puts the next one at offset 16.
        if (dataOffset + static_cast<std::int64_t>(stored->size()) + 6 > INT32_MAX ||
            nameOffset + static_cast<std::int64_t>(m.name.size()) + 1 > INT32_MAX) {
            error = "the archive would be too large";
            return std::nullopt;
        }
        const auto fileNumber = static_cast<std::int32_t>(i + 1);
        Put32(table, fileNumber);
        Put32(table, static_cast<std::int32_t>(m.bytes.size()));
        Put32(table, static_cast<std::int32_t>(stored->size()));
        // Points to the member's opening marker byte, not to its first content byte.
        Put32(table, static_cast<std::int32_t>(dataOffset));
        Put32(table, static_cast<std::int32_t>(nameOffset));
        // Taken over the original bytes, not the compressed ones, so it is the same for either
        // method.
        Put32(table, Checksum(m.bytes));
        Put32(table, method);
        Put32(table, 0);
        Put32(table, 0);
        names += m.name;
        names += '*';
        data += static_cast<char>(203);
        Put32(data, fileNumber);
        data += *stored;
        data += static_cast<char>(204);
        dataOffset += static_cast<std::int64_t>(stored->size()) + 6;
        if (options.onMember) options.onMember(i + 1);
    }

    std::string out = "VXK";
    out += kSignature;
    // Pads with zeros so that the fields after the text start at offset 101 whatever its length,
    // up to 98 characters after the prefix.
    out.resize(101, '\0');
    Put32(out, kFormatVersion);
    Put32(out, options.application);
    Put32(out, static_cast<std::int32_t>(members.size()));
    Put32(out, options.dataVersion);
    out += static_cast<char>(options.userParam & 0xFF);
    out += static_cast<char>(options.userParam >> 8);
    out.append(10, '\0');
    out += static_cast<char>(200);
    out += table;
    out += static_cast<char>(202);
    Put32(out, static_cast<std::int32_t>(names.size()));
    out += names;
    out += data;
    out.append(kTrailer, sizeof kTrailer);
    return out;
}

std::optional<std::vector<PackMember>> CollectFolder(const std::string& folder, std::string& error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        error = "\"" + folder + "\" is not a folder";
        return std::nullopt;
    }
    std::vector<PackMember> members;
    std::set<std::string> folded;
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec);
    // A failed increment also ends the loop, so ec is tested after it to tell an error from the
    // normal end.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        // is_regular_file follows links, so links to files need the second test.
        if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
        std::string name;
        for (const fs::path& part : fs::relative(entry.path(), folder, ec)) {
            const std::string text = part.string();
            // Such a name could not be told from a folder boundary once the parts are joined.
            if (text.find('\\') != std::string::npos) {
                error = "the file name \"" + entry.path().string() + "\" holds a \"\\\"";
                return std::nullopt;
            }
            if (!name.empty()) name += '\\';
            name += text;
        }
        if (!folded.insert(platform::AsciiUpper(name)).second) {
            error = "two files are named \"" + name + "\" when letter case is ignored";
            return std::nullopt;
        }
        const std::uintmax_t size = entry.file_size(ec);
        std::ifstream in(entry.path(), std::ios::binary);
        // On failure size is a huge value, so it must not be used to allocate.
        std::string bytes(ec ? 0 : static_cast<std::size_t>(size), '\0');
        if (ec || !in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
            error = "cannot read \"" + entry.path().string() + "\"";
            return std::nullopt;
        }
        members.push_back({std::move(name), std::move(bytes)});
    }
    if (ec) {
        error = "cannot read the folder \"" + folder + "\": " + ec.message();
        return std::nullopt;
    }
    // Directory iteration has no specified order; sorting makes the member order repeatable. The
    // comparison is bytewise, so "B" comes before "a".
    std::sort(members.begin(), members.end(),
              [](const PackMember& a, const PackMember& b) { return a.name < b.name; });
    return members;
}

}  // namespace vxktool
