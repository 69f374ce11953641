// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/archive/archive_writer.h"

#include <zlib.h>

#include <fstream>
#include <random>
#include <stdexcept>

namespace archtest {

namespace {

// Serialises a described archive into the bytes of a file, and fills such a description from a
// list of members. Build derives the entries, names and records, Bytes writes the fields in a
// fixed order, and WriteTo puts that image on disk. Bytes checks nothing, so a value changed after
// Build goes out as it stands. PutInt32 writes the low byte first on any host: 20000, or 0x4E20,
// becomes 20 4E 00 00.
void PutInt32(std::string& out, std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::string Archive::Bytes() const {
    std::string out = magic;
    // Fixes the part before the format version at 101 bytes: the default magic of 3 bytes is
    // followed by 98 filler bytes.
    out.resize(101, '\x11');
    PutInt32(out, formatVersion);
    PutInt32(out, application);
    PutInt32(out, filescount.value_or(static_cast<std::int32_t>(entries.size())));
    PutInt32(out, dataVersion);
    out += static_cast<char>(userParam & 0xFF);
    out += static_cast<char>(userParam >> 8);
    out.append(10, '\x22');
    out += static_cast<char>(mark200);
    for (const Entry& e : entries) {
        for (std::int32_t v : {e.FileNumber, e.OrigSize, e.ComprSize, e.DataOffset, e.NameOffset,
                               e.Crc, e.Method, e.Reserved28, e.Reserved32})
            PutInt32(out, v);
    }
    out += static_cast<char>(mark202);
    PutInt32(out, namesLength.value_or(static_cast<std::int32_t>(names.size())));
    out += names;
    for (const Record& r : records) {
        out += static_cast<char>(r.mark203);
        PutInt32(out, r.fileNumber);
        out += r.stored;
        out += static_cast<char>(r.mark204);
    }
    out += trailer;
    return out;
}

std::string Archive::WriteTo(const std::filesystem::path& path) const {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const std::string bytes = Bytes();
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

Archive Build(const std::vector<Member>& members) {
    Archive a;
    std::int32_t dataOffset = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Member& m = members[i];
        Entry e;
        e.FileNumber = static_cast<std::int32_t>(i + 1);
        e.OrigSize = static_cast<std::int32_t>(m.content.size());
        e.Method = m.method;
        e.Crc = ReferenceCrc(m.content);
        // Taken before the name is appended, so that it points at the name's first byte; the star
        // ends each name.
        e.NameOffset = static_cast<std::int32_t>(a.names.size());
        a.names += m.name + "*";
        Record r;
        r.fileNumber = e.FileNumber;
        r.stored = m.method == 1 ? Deflate(m.content) : m.content;
        e.ComprSize = static_cast<std::int32_t>(r.stored.size());
        e.DataOffset = dataOffset;
        // The 6 extra bytes are the record's two marks and its four-byte file number. Stored sizes
        // of 10 and 20 put the first three records at 0, 16 and 42.
        dataOffset += e.ComprSize + 6;
        a.entries.push_back(e);
        a.records.push_back(std::move(r));
    }
    return a;
}

std::int32_t ReferenceCrc(const std::string& bytes) {
    std::uint32_t c = 0;
    for (unsigned char b : bytes) {
        // With the top bit set, the low byte of the negated sum is used: 0xFFFFFFFF gives 1, not
        // 0xFF.
        std::uint32_t k = (c & 0x80000000u) ? ((0u - c) & 0xFFu) : (c & 0xFFu);
        std::uint32_t t = b ^ k;
        for (int i = 0; i < 8; ++i) t = (t & 1u) ? (t >> 1) ^ 0xEDB88320u : t >> 1;
        c = (c >> 8) ^ t;
    }
    return static_cast<std::int32_t>(c);
}

std::string Deflate(const std::string& bytes) {
    // Passed in as the buffer's capacity and overwritten by compress2 with the length produced, to
    // which the string is then cut.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(rng() & 0xFF);
    return out;
}

}  // namespace archtest
