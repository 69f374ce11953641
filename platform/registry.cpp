#include "platform/registry.h"

// Hive file format:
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
//
// A file whose first line is not the format line is not ours: it reads as
// an empty hive and is never replaced.

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/paths.h"

namespace platform {

namespace {

constexpr std::string_view kFormatLine = "ZANTO REGISTRY 1";
constexpr std::string_view kHiveFolderName = "ZANTO Software";

using KeyPath = std::vector<std::string>;

// One line below a header: a value, or a line kept verbatim.
struct Line {
    bool raw = false;
    std::string name;  // the value's name, or the raw line
    std::string data;
};

struct Section {
    std::optional<KeyPath> path;       // nullopt: lines before the first header, or a bad header
    std::optional<std::string> header;  // a header that could not be parsed, verbatim
    std::vector<Line> lines;
};

struct Hive {
    std::vector<Section> sections;  // sections[0] holds the lines before the first header
};

enum class LoadResult { Loaded, Missing, Unreadable };

// --- Text escapes ----------------------------------------------------------

void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char ch : text) {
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

// --- Key paths -------------------------------------------------------------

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

// prefix names path itself or one of its parents.
bool IsPrefixOf(const KeyPath& prefix, std::size_t prefixLength, const KeyPath& path) {
    if (prefixLength > path.size()) return false;
    for (std::size_t i = 0; i < prefixLength; ++i)
        if (!AsciiEqualsIgnoreCase(prefix[i], path[i])) return false;
    return true;
}

bool SamePath(const KeyPath& a, const KeyPath& b) {
    return a.size() == b.size() && IsPrefixOf(a, a.size(), b);
}

// --- Parsing and writing ---------------------------------------------------

std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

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
        while (end < inner.size() && !(inner[end] == '\\' && end + 1 < inner.size() &&
                                        inner[end + 1] == '\\'))
            end += inner[end] == '\\' ? 2 : 1;
        end = std::min(end, inner.size());
        std::size_t pos = 0;
        auto part = Unescape(inner.substr(start, end - start), pos, false);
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
    name = std::move(*n);
    data = std::move(*d);
    return true;
}

// Hive or const Hive, Section or const Section.
template <class H>
auto FindSection(H& hive, const KeyPath& path) -> decltype(&hive.sections.front()) {
    for (auto& s : hive.sections)
        if (s.path && SamePath(*s.path, path)) return &s;
    return nullptr;
}

template <class S>
auto FindValue(S& section, std::string_view name) -> decltype(&section.lines.front()) {
    for (auto& line : section.lines)
        if (!line.raw && AsciiEqualsIgnoreCase(line.name, name)) return &line;
    return nullptr;
}

// Sets a value, keeping the case of a name that is already there. False
// when it held that data already.
bool SetValue(Section& section, std::string name, std::string data) {
    if (Line* line = FindValue(section, name)) {
        if (line->data == data) return false;
        line->data = std::move(data);
        return true;
    }
    section.lines.push_back(Line{false, std::move(name), std::move(data)});
    return true;
}

// A file's content, or nullopt when it is not ours.
std::optional<Hive> ParseHive(std::string_view text) {
    Hive hive;
    hive.sections.emplace_back();
    if (text.empty()) return hive;

    std::size_t pos = 0;
    bool first = true;
    Section* current = &hive.sections.front();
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
        if (trimmed.empty()) continue;
        if (trimmed.front() == '[') {
            auto path = ParseHeader(trimmed);
            if (!path) {
                hive.sections.push_back(Section{std::nullopt, std::string(line), {}});
                current = &hive.sections.back();
            } else if (Section* same = FindSection(hive, *path)) {
                current = same;
            } else {
                hive.sections.push_back(Section{std::move(*path), std::nullopt, {}});
                current = &hive.sections.back();
            }
            continue;
        }
        std::string name, data;
        if (current->path && ParseValue(trimmed, name, data))
            SetValue(*current, std::move(name), std::move(data));
        else
            current->lines.push_back(Line{true, std::string(line), {}});
    }
    return hive;
}

std::string SerializeHive(const Hive& hive) {
    std::string out(kFormatLine);
    out += '\n';
    for (const auto& section : hive.sections) {
        if (section.path) {
            out += "\n[";
            for (std::size_t i = 0; i < section.path->size(); ++i) {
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

// --- Hive files ------------------------------------------------------------

LoadResult LoadHive(RootKey root, Hive& hive) {
    hive = Hive{};
    hive.sections.emplace_back();
    std::string file = HiveFile(root);
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? LoadResult::Missing : LoadResult::Unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return LoadResult::Unreadable;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return LoadResult::Unreadable;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    auto parsed = ParseHive(text);
    if (!parsed) return LoadResult::Unreadable;
    hive = std::move(*parsed);
    return LoadResult::Loaded;
}

bool StoreHive(RootKey root, const Hive& hive) {
    std::error_code ec;
    std::filesystem::path folder = HiveFolder(root);
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) return false;
    AtomicFile file(HiveFile(root));
    return file.Open() && file.Write(SerializeHive(hive)) && file.Commit();
}

// A key exists when a section names it or one of its subkeys.
bool KeyExistsIn(const Hive& hive, const KeyPath& path) {
    if (path.empty()) return true;
    for (const auto& s : hive.sections)
        if (s.path && IsPrefixOf(path, path.size(), *s.path)) return true;
    return false;
}

// path spelled as the hive first wrote each of its parts.
KeyPath StoredSpelling(const Hive& hive, KeyPath path) {
    for (std::size_t i = 0; i < path.size(); ++i) {
        for (const auto& s : hive.sections) {
            if (s.path && IsPrefixOf(path, i + 1, *s.path)) {
                path[i] = (*s.path)[i];
                break;
            }
        }
    }
    return path;
}

std::string EnvDirectory(const char* name) {
    const char* value = std::getenv(name);
    // Empty and relative values are ignored, as XDG asks.
    if (value && value[0] == '/') return value;
    return {};
}

std::string HomeDirectory() {
    if (std::string home = EnvDirectory("HOME"); !home.empty()) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return ".";
}

}  // namespace

std::string HiveFolder(RootKey root) {
    const bool user = root == RootKey::CurrentUser;
    std::string base = EnvDirectory(user ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME");
    if (base.empty()) base = JoinPath(HomeDirectory(), user ? ".config" : ".local/share");
    return JoinPath(base, kHiveFolderName);
}

std::string HiveFile(RootKey root) {
    return JoinPath(HiveFolder(root), root == RootKey::CurrentUser ? "user.reg" : "system.reg");
}

namespace {

KeyPath TargetPath(const std::string& current, const std::string& key) {
    if (!key.empty() && key.front() == '\\') return SplitKey(key);
    KeyPath path = SplitKey(current);
    for (auto& part : SplitKey(key)) path.push_back(std::move(part));
    return path;
}

}  // namespace

bool Registry::OpenKey(const std::string& key, bool canCreate) {
    KeyPath target = TargetPath(current_, key);
    Hive hive;
    LoadResult loaded = LoadHive(root_, hive);
    if (!KeyExistsIn(hive, target)) {
        if (!canCreate || loaded == LoadResult::Unreadable) return false;
        target = StoredSpelling(hive, std::move(target));
        hive.sections.push_back(Section{target, std::nullopt, {}});
        if (!StoreHive(root_, hive)) return false;
    } else {
        target = StoredSpelling(hive, std::move(target));
    }
    current_ = JoinKey(target);
    open_ = true;
    return true;
}

void Registry::CloseKey() {
    current_.clear();
    open_ = false;
}

bool Registry::KeyExists(const std::string& key) const {
    Hive hive;
    LoadHive(root_, hive);
    return KeyExistsIn(hive, TargetPath(current_, key));
}

bool Registry::ValueExists(const std::string& name) const { return ReadString(name).has_value(); }

std::optional<std::string> Registry::ReadString(const std::string& name) const {
    if (!open_) return std::nullopt;
    Hive hive;
    LoadHive(root_, hive);
    const Section* section = FindSection(hive, SplitKey(current_));
    if (!section) return std::nullopt;
    const Line* line = FindValue(*section, name);
    if (!line) return std::nullopt;
    return line->data;
}

bool Registry::WriteString(const std::string& name, const std::string& value) {
    if (!open_) return false;
    Hive hive;
    if (LoadHive(root_, hive) == LoadResult::Unreadable) return false;
    KeyPath path = SplitKey(current_);
    Section* section = FindSection(hive, path);
    if (!section) {
        hive.sections.push_back(Section{StoredSpelling(hive, std::move(path)), std::nullopt, {}});
        section = &hive.sections.back();
    }
    if (!SetValue(*section, name, value)) return true;
    return StoreHive(root_, hive);
}

}  // namespace platform
