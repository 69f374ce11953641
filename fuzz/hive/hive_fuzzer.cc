// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Parses any bytes as a hive file and checks what the registry relies on:
// the written text parses back to the same text, every line that could not
// be parsed is written back, and every value, read or newly set, reads back
// under its name in any letter case.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "platform/hive.h"

namespace {

using platform::hive::Hive;
using platform::hive::KeyPath;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "hive check failed: %s\n", what);
    std::abort();
}

// ASCII letters flipped to the other case where the bit pattern says so.
std::string Twisted(std::string_view text, std::uint32_t pattern) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        char& c = out[i];
        if (!((pattern >> (i % 32)) & 1)) continue;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

KeyPath Twisted(const KeyPath& path, std::uint32_t pattern) {
    KeyPath out;
    for (const auto& part : path) out.push_back(Twisted(part, pattern = pattern * 2654435761u + 1));
    return out;
}

std::map<std::string, int> LineCounts(std::string_view text) {
    std::map<std::string, int> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        ++out[std::string(text.substr(pos, end - pos))];
        pos = end + 1;
    }
    return out;
}

// Lines kept verbatim, each as often as the hive holds it.
std::map<std::string, int> RawLines(const Hive& hive) {
    std::map<std::string, int> out;
    for (const auto& section : hive.Sections()) {
        if (section.header) ++out[*section.header];
        for (const auto& line : section.lines)
            if (line.raw) ++out[line.name];
    }
    return out;
}

void CheckRawLinesKept(const Hive& hive, std::string_view written) {
    const auto have = LineCounts(written);
    for (const auto& [line, count] : RawLines(hive)) {
        auto it = have.find(line);
        Check(it != have.end() && it->second >= count, "a line that could not be parsed was lost");
    }
}

// Every value of original reads back from copy, names in other letter cases.
void CheckValuesReadBack(const Hive& original, const Hive& copy, std::uint32_t pattern) {
    for (const auto& section : original.Sections()) {
        if (!section.path) continue;
        auto found = copy.FindSection(Twisted(*section.path, pattern));
        Check(found.has_value(), "a key was lost");
        for (const auto& line : section.lines) {
            if (line.raw) continue;
            const std::string* data = copy.FindValue(*found, Twisted(line.name, ~pattern));
            Check(data && *data == line.data, "a value did not read back");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    auto hive = Hive::Parse(text);
    if (!hive) return 0;  // not a hive of ours
    std::uint32_t pattern = 0x9E3779B9u;
    for (std::size_t i = 0; i < size; ++i) pattern = pattern * 31 + bytes[i];

    const std::string written = hive->Serialize();

    // Lines below the format line that are neither headers nor values can
    // never be parsed, whatever the parser's model says.
    {
        const auto have = LineCounts(written);
        std::size_t pos = text.find('\n');
        while (pos != std::string_view::npos && pos < text.size()) {
            std::size_t end = text.find('\n', pos + 1);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view line = text.substr(pos + 1, end - pos - 1);
            pos = end;
            const std::size_t start = line.find_first_not_of(" \t\r");
            if (start == std::string_view::npos || line[start] == '[' || line[start] == '"') continue;
            Check(have.count(std::string(line)) > 0, "a plain text line was lost");
        }
    }

    CheckRawLinesKept(*hive, written);
    auto again = Hive::Parse(written);
    Check(again.has_value(), "the written hive does not parse");
    Check(again->Serialize() == written, "writing the read-back hive changed it");
    Check(again->ValueCount() == hive->ValueCount(), "the number of values changed");
    CheckValuesReadBack(*hive, *again, pattern);

    // A value set under a key named from the input reads back in any case.
    KeyPath key;
    std::string name = "Music", data(text.substr(0, std::min<std::size_t>(size, 40)));
    for (const auto& section : hive->Sections()) {
        if (!section.path || section.path->empty()) continue;
        key = *section.path;
        for (const auto& line : section.lines)
            if (!line.raw && !line.name.empty()) name = line.name + (pattern & 1 ? "" : "x");
        break;
    }
    if (key.empty()) key = {"Software", "ZANTO Software", "Kvarelo v2.10"};
    const std::size_t before = hive->ValueCount();
    const bool existed = [&] {
        auto s = hive->FindSection(key);
        return s && hive->FindValue(*s, name) != nullptr;
    }();
    hive->SetValue(hive->SectionFor(Twisted(key, pattern)), Twisted(name, pattern >> 3), data);
    Check(hive->ValueCount() == before + (existed ? 0 : 1), "setting a value added the wrong number of values");
    const std::string rewritten = hive->Serialize();
    CheckRawLinesKept(*hive, rewritten);
    auto third = Hive::Parse(rewritten);
    Check(third.has_value(), "the changed hive does not parse");
    auto section = third->FindSection(Twisted(key, ~pattern));
    Check(section.has_value(), "the key of a new value was lost");
    for (std::uint32_t p : {0u, 0xFFFFFFFFu, pattern}) {
        const std::string* read = third->FindValue(*section, Twisted(name, p));
        Check(read && *read == data, "a value set did not read back");
    }
    CheckValuesReadBack(*hive, *third, pattern >> 5);
    return 0;
}
