// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/hive.h"

#include <algorithm>

namespace platform::hive {

namespace {

// Holds a registry-like tree of keys and values and converts it to and from a line-based text.
// Parse checks the format line, then feeds headers to AddSection and values to SetValue; Serialize
// writes the sections back in stored order. Lookups go through maps keyed by upper-cased names,
// while the sections and lines keep the spelling first stored. The maps hold positions in those
// lists, so the code here only appends to them. Text that cannot be understood is kept raw and
// written out again.
constexpr std::string_view kFormatLine = "ZANTO REGISTRY 1";

// Folds only the ASCII letters a to z; other bytes, such as those of UTF-8 sequences, pass
// unchanged. Names that differ in the case of a non-ASCII letter therefore stay distinct.
void AppendFolded(std::string& out, std::string_view text) {
    for (char c : text) out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Folded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendFolded(out, text);
    return out;
}

// Parts never hold a "\", so it separates them.
std::string FoldedPath(const KeyPath& path, std::size_t length) {
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        if (i > 0) out += '\\';
        AppendFolded(out, path[i]);
    }
    return out;
}

// --- Text escapes ----------------------------------------------------------

void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char ch : text) {
        // Unsigned, so that bytes from 0x80 up do not compare as below 0x20. They are written as
        // they are, while 0x1F becomes \x1F.
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\x";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes escaped text up to (not including) a terminator: an unescaped quote
// when inQuotes, else the end of text. pos ends on the terminator.
std::optional<std::string> Unescape(std::string_view text, std::size_t& pos, bool inQuotes) {
    std::string out;
    while (pos < text.size()) {
        char c = text[pos];
        // pos stays on the closing quote; ParseValue continues at pos + 1.
        if (inQuotes && c == '"') return out;
        ++pos;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= text.size()) return std::nullopt;
        char e = text[pos++];
        switch (e) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                // Exactly two hex digits must follow, so "\x4" at the end of the text fails
                // instead of reading past it.
                if (pos + 2 > text.size()) return std::nullopt;
                int hi = HexDigit(text[pos]), lo = HexDigit(text[pos + 1]);
                if (hi < 0 || lo < 0) return std::nullopt;
                out += static_cast<char>(hi * 16 + lo);
                pos += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    if (inQuotes) return std::nullopt;
    return out;
}

// --- Lines -----------------------------------------------------------------

std::string_view Trim(std::string_view s) {
    // Counting '\r' as blank lets lines that end in CRLF parse like those that end in LF.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Takes a trimmed line. "[]" gives an empty path, while a bad escape or an empty part, as after a
// trailing separator, gives nullopt.
std::optional<KeyPath> ParseHeader(std::string_view line) {
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    std::string_view inner = line.substr(1, line.size() - 2);
    KeyPath path;
    if (inner.empty()) return path;
    // A doubled backslash separates two parts; any other backslash starts an
    // escape within a part.
    std::size_t start = 0;
    for (;;) {
        std::size_t end = start;
        // An escape is stepped over as two characters so that its second one is not taken for the
        // start of a separator. In [A\\B] the first part ends at 1 and the next starts at 3.
        while (end < inner.size() && !(inner[end] == '\\' && end + 1 < inner.size() &&
                                        inner[end + 1] == '\\'))
            end += inner[end] == '\\' ? 2 : 1;
        // A single backslash at the very end makes the step of two overshoot; Unescape then
        // rejects that part.
        end = std::min(end, inner.size());
        std::size_t pos = 0;
        auto part = Unescape(inner.substr(start, end - start), pos, false);
        // An escape such as \x5C can still decode to a backslash. Such a part is refused because
        // the folded paths in the maps use that character as separator.
        if (!part || part->empty() || part->find('\\') != std::string::npos) return std::nullopt;
        path.push_back(std::move(*part));
        if (end >= inner.size()) return path;
        start = end + 2;
    }
}

bool ParseValue(std::string_view line, std::string& name, std::string& data) {
    if (line.empty() || line.front() != '"') return false;
    std::size_t pos = 1;
    auto n = Unescape(line, pos, true);
    if (!n) return false;
    std::string_view rest = Trim(line.substr(pos + 1));
    if (rest.empty() || rest.front() != '=') return false;
    rest = Trim(rest.substr(1));
    if (rest.empty() || rest.front() != '"') return false;
    pos = 1;
    auto d = Unescape(rest, pos, true);
    if (!d || !Trim(rest.substr(pos + 1)).empty()) return false;
    // The outputs are set only once the whole line has parsed, with nothing but blanks after the
    // closing quote.
    name = std::move(*n);
    data = std::move(*d);
    return true;
}

}  // namespace

KeyPath SplitKey(std::string_view key) {
    KeyPath out;
    std::size_t pos = 0;
    while (pos <= key.size()) {
        std::size_t next = key.find('\\', pos);
        if (next == std::string_view::npos) next = key.size();
        if (next > pos) out.emplace_back(key.substr(pos, next - pos));
        pos = next + 1;
    }
    return out;
}

std::string JoinKey(const KeyPath& path) {
    std::string out;
    for (const auto& part : path) {
        if (!out.empty()) out += '\\';
        out += part;
    }
    return out;
}

// Section 0 has neither path nor header. It takes the lines that stand before the first header.
Hive::Hive() { AddSection(std::nullopt, std::nullopt); }

std::size_t Hive::AddSection(std::optional<KeyPath> path, std::optional<std::string> header) {
    const std::size_t index = sections_.size();
    if (path) {
        std::string folded;
        for (std::size_t i = 0; i < path->size(); ++i) {
            if (i > 0) folded += '\\';
            AppendFolded(folded, (*path)[i]);
            // Each leading part of the path is registered too: A\B adds "A" and "A\B". try_emplace
            // keeps the earliest section, whose spelling then counts for later ones.
            prefixIndex_.try_emplace(folded, index);
        }
        sectionIndex_.try_emplace(std::move(folded), index);
    }
    sections_.push_back(Section{std::move(path), std::move(header), {}});
    // valueIndex_ runs parallel to sections_, so both must grow together.
    valueIndex_.emplace_back();
    return index;
}

std::optional<std::size_t> Hive::FindSection(const KeyPath& path) const {
    auto it = sectionIndex_.find(FoldedPath(path, path.size()));
    if (it == sectionIndex_.end()) return std::nullopt;
    return it->second;
}

// Also true for a key that exists only as a parent. With just [A\\B] stored, A exists here, yet
// FindSection finds no section for it.
bool Hive::KeyExists(const KeyPath& path) const {
    return path.empty() || prefixIndex_.count(FoldedPath(path, path.size())) > 0;
}

// Replaces the known leading parts by their stored spelling, so one key is not written in two
// ways. With Foo\Bar stored, foo\new becomes Foo\new.
KeyPath Hive::StoredSpelling(KeyPath path) const {
    std::string folded;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i > 0) folded += '\\';
        AppendFolded(folded, path[i]);
        auto it = prefixIndex_.find(folded);
        if (it == prefixIndex_.end()) break;  // no section below this part, nor below the rest
        // Only sections with a path enter prefixIndex_, each under its own leading parts, so the
        // path is set and has a part i.
        path[i] = (*sections_[it->second].path)[i];
    }
    return path;
}

std::size_t Hive::SectionFor(const KeyPath& path) {
    if (auto found = FindSection(path)) return *found;
    return AddSection(StoredSpelling(path), std::nullopt);
}

// The pointer refers to the stored data itself, so a later SetValue for the same name changes what
// it shows. Copy the string to keep the old value.
const std::string* Hive::FindValue(std::size_t section, std::string_view name) const {
    const auto& index = valueIndex_[section];
    auto it = index.find(Folded(name));
    if (it == index.end()) return nullptr;
    return &sections_[section].lines[it->second].data;
}

// Returns whether anything changed. An existing name keeps its position and first spelling, and
// only its data is replaced.
bool Hive::SetValue(std::size_t section, std::string name, std::string data) {
    auto& lines = sections_[section].lines;
    // lines.size() is the position the new line gets from the push_back below, so nothing may be
    // appended in between. Raw lines count towards positions but are not in the map.
    auto [it, added] = valueIndex_[section].try_emplace(Folded(name), lines.size());
    if (!added) {
        Line& line = lines[it->second];
        if (line.data == data) return false;
        line.data = std::move(data);
        return true;
    }
    lines.push_back(Line{false, std::move(name), std::move(data)});
    ++valueCount_;
    return true;
}

// Empty text gives an empty hive. Any other text must start with the format line, or the result is
// nullopt; later lines never make the parse fail.
std::optional<Hive> Hive::Parse(std::string_view text) {
    Hive hive;
    if (text.empty()) return hive;

    std::size_t pos = 0;
    bool first = true;
    std::size_t current = 0;
    std::string name, data;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        std::string_view trimmed = Trim(line);
        if (first) {
            if (trimmed != kFormatLine) return std::nullopt;
            first = false;
            continue;
        }
        // Blank lines are dropped; Serialize puts its own before each header.
        if (trimmed.empty()) continue;
        if (trimmed.front() == '[') {
            auto path = ParseHeader(trimmed);
            if (!path) {
                // An unreadable header opens a section without a path, so the lines after it are
                // not credited to the key before it.
                current = hive.AddSection(std::nullopt, std::string(line));
            } else if (auto same = hive.FindSection(*path)) {
                // A repeated header continues the first section of that key, and for a repeated
                // value name the last data wins.
                current = *same;
            } else {
                current = hive.AddSection(std::move(*path), std::nullopt);
            }
            continue;
        }
        // Without a path there is no key to find values by, so even well-formed value lines stay
        // raw there.
        if (hive.sections_[current].path && ParseValue(trimmed, name, data))
            hive.SetValue(current, std::move(name), std::move(data));
        else
            hive.sections_[current].lines.push_back(Line{true, std::string(line), {}});
    }
    return hive;
}

std::string Hive::Serialize() const {
    std::string out(kFormatLine);
    out += '\n';
    for (const auto& section : sections_) {
        if (section.path) {
            out += "\n[";
            for (std::size_t i = 0; i < section.path->size(); ++i) {
                // Writes two backslashes, the separator ParseHeader looks for.
                if (i > 0) out += "\\\\";
                AppendEscaped(out, (*section.path)[i]);
            }
            out += "]\n";
        } else if (section.header) {
            out += '\n';
            out += *section.header;
            out += '\n';
        }
        for (const auto& line : section.lines) {
            if (line.raw) {
                // A raw line has its whole text in name, which must go out unescaped to stay the
                // same.
                out += line.name;
            } else {
                out += '"';
                AppendEscaped(out, line.name);
                out += "\"=\"";
                AppendEscaped(out, line.data);
                out += '"';
            }
            out += '\n';
        }
    }
    return out;
}

}  // namespace platform::hive
