// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The member set of the archive benchmarks: 96 members of 4 KB to 8 MB,
// about 128 MB in all (far more than the processor's caches hold), with
// bytes that compress about as well as the game's data.

#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/archive/archive_writer.h"

namespace benchdata {

// Text-like bytes.
inline std::string Content(unsigned seed, std::size_t size) {
    static const std::array<const char*, 12> words = {"kral ", "zed ", "hrac ", "tah ", "pole ", "obr ",
                                                      "\x8A\x9A", "\r\n", "0123 ", "kvarelo ", "x", "  "};
    std::mt19937 rng(seed);
    std::string out;
    out.reserve(size + 16);
    while (out.size() < size) {
        out += words[rng() % words.size()];
        if (rng() % 7 == 0) out += static_cast<char>(rng() & 0xFF);
    }
    out.resize(size);
    return out;
}

struct Member {
    std::string name;
    std::string bytes;
};

// Eight rounds of the sizes 4 KB, 8 KB, ... 8 MB.
inline std::vector<Member> Members() {
    std::vector<Member> members;
    unsigned seed = 1;
    for (int round = 0; round < 8; ++round)
        for (std::size_t size = 4096; size <= 8u << 20; size *= 2, ++seed)
            members.push_back({"DATA\\R" + std::to_string(round) + "\\M" + std::to_string(size) + ".BIN",
                               Content(seed, size)});
    return members;
}

inline std::string Deflate(const std::string& bytes, int level) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), level) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(size);
    return out;
}

// A valid archive of the members, stored or as zlib streams of the default
// level (the best level takes far longer to make and inflates alike).
inline archtest::Archive Pack(const std::vector<Member>& members, bool stored,
                              std::vector<std::string>* streams = nullptr) {
    std::vector<archtest::Member> plain;
    for (const Member& m : members) plain.push_back({m.name, m.bytes, 0});
    archtest::Archive a = archtest::Build(plain);
    if (stored) return a;
    std::int32_t offset = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        a.records[i].stored = Deflate(members[i].bytes, Z_DEFAULT_COMPRESSION);
        if (streams) streams->push_back(a.records[i].stored);
        a.entries[i].Method = 1;
        a.entries[i].ComprSize = static_cast<std::int32_t>(a.records[i].stored.size());
        a.entries[i].DataOffset = offset;
        offset += a.entries[i].ComprSize + 6;
    }
    return a;
}

// The byte-at-a-time table CRC-32 (reflected 0xEDB88320, no inversions).
inline std::uint32_t PlainCrc32(std::uint32_t c, const std::uint8_t* p, std::size_t n) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t k = 0; k < 256; ++k) {
            std::uint32_t v = k;
            for (int i = 0; i < 8; ++i) v = (v & 1) ? (v >> 1) ^ 0xEDB88320u : v >> 1;
            t[k] = v;
        }
        return t;
    }();
    for (std::size_t i = 0; i < n; ++i) c = (c >> 8) ^ table[(c ^ p[i]) & 0xFF];
    return c;
}

}  // namespace benchdata
