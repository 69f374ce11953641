// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The text of a hive file: parsing, lookups and writing back.
//
//   ZANTO REGISTRY 1
//
//   [Software\\ZANTO Software\\Kvarelo v2.10]
//   "Music"="1"
//
// The first line names the format. A section header holds a key's path from
// the root with every "\" written doubled; "[]" is the root itself. The
// "Name"="Value" lines below it are the key's string values. Inside quotes
// (and in a header) "\\", "\"", "\n", "\r", "\t" and "\xHH" stand for a
// backslash, a quote, the three control characters and any other byte;
// other bytes, UTF-8 included, stand for themselves. Blank lines mean
// nothing. Any other line, and every line below a header that cannot be
// parsed, reads as nothing and is written back verbatim in its place.
// A header seen twice continues its first section; a value seen twice in
// a key keeps its first line and its last data.
//
// A file whose first line is not the format line is not ours: it reads as
// an empty hive.
//
// Key and value names compare with ASCII letters folded. Lookups go
// through maps from folded names, so parsing and each lookup take time
// linear in the text they touch; the order of lines is kept for writing.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::hive {

using KeyPath = std::vector<std::string>;

// A key path split at "\" (empty parts dropped), and joined again.
KeyPath SplitKey(std::string_view key);
std::string JoinKey(const KeyPath& path);

class Hive {
public:
    // One line below a header: a value, or a line kept verbatim.
    struct Line {
        bool raw = false;
        std::string name;  // the value's name, or the raw line
        std::string data;
    };
    struct Section {
        std::optional<KeyPath> path;        // nullopt: lines before the first header, or a bad header
        std::optional<std::string> header;  // a header that could not be parsed, verbatim
        std::vector<Line> lines;
    };

    Hive();  // holds the section of lines before the first header

    const std::vector<Section>& Sections() const { return sections_; }

    // The section of a key, or nullopt.
    std::optional<std::size_t> FindSection(const KeyPath& path) const;
    // The key exists: a section names it or one of its subkeys. The root always exists.
    bool KeyExists(const KeyPath& path) const;
    // path spelled as the hive first wrote each of its parts.
    KeyPath StoredSpelling(KeyPath path) const;
    // The section of path, added at the end (in its stored spelling) when missing.
    std::size_t SectionFor(const KeyPath& path);

    // The data of a value of a section, or nullptr.
    const std::string* FindValue(std::size_t section, std::string_view name) const;
    // Sets a value, keeping the spelling of a name that is already there.
    // False when it held that data already.
    bool SetValue(std::size_t section, std::string name, std::string data);

    std::size_t ValueCount() const { return valueCount_; }

    // The content of a file, or nullopt when it is not ours.
    static std::optional<Hive> Parse(std::string_view text);
    std::string Serialize() const;

private:
    std::size_t AddSection(std::optional<KeyPath> path, std::optional<std::string> header);

    std::vector<Section> sections_;
    // Folded key path -> its section.
    std::unordered_map<std::string, std::size_t> sectionIndex_;
    // Folded key path -> the first section at or below it.
    std::unordered_map<std::string, std::size_t> prefixIndex_;
    // Per section: folded value name -> its line.
    std::vector<std::unordered_map<std::string, std::size_t>> valueIndex_;
    std::size_t valueCount_ = 0;
};

}  // namespace platform::hive
