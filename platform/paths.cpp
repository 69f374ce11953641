// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/paths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Works on plain byte ranges, so the locale has no influence and the bytes of multibyte UTF-8
// characters pass through unchanged.
char AsciiUpperChar(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Looks at the entry itself without following a symbolic link, so a dangling link counts as
// existing. Any error counts as absent.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec)) && !ec;
}

}  // namespace

std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), AsciiUpperChar);
    return out;
}

bool AsciiEqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The sizes must be compared first, because std::equal reads as many bytes from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y) { return AsciiUpperChar(x) == AsciiUpperChar(y); });
}

std::string JoinPath(std::string_view dir, std::string_view name) {
    std::string tail(name);
    std::replace(tail.begin(), tail.end(), '\\', '/');
    // Returns before leading slashes are stripped, so an absolute name stays absolute when there
    // is no directory.
    if (dir.empty()) return tail;
    std::string out(dir);
    if (out.back() != '/') out += '/';
    while (!tail.empty() && tail.front() == '/') tail.erase(tail.begin());
    return out + tail;
}

std::optional<std::string> ResolvePath(std::string_view path) {
    if (path.empty()) return std::nullopt;
    std::string normal(path);
    std::replace(normal.begin(), normal.end(), '\\', '/');
    if (Exists(normal)) return normal;

    // current is the directory searched at each step, while result is the text returned; a
    // relative path is searched from "." but comes back without a "./" in front.
    fs::path current = normal.front() == '/' ? fs::path("/") : fs::path(".");
    std::string result = normal.front() == '/' ? "/" : "";
    std::size_t pos = 0;
    // After the last part pos is size + 1, which ends the loop. A trailing slash leaves pos equal
    // to size, giving an empty part that is skipped.
    while (pos <= normal.size()) {
        std::size_t next = normal.find('/', pos);
        if (next == std::string::npos) next = normal.size();
        std::string part = normal.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty() || part == ".") continue;
        std::string chosen;
        // An exact match wins over a folded one, and ".." is taken as it stands.
        if (part == ".." || Exists(current / part)) {
            chosen = part;
        } else {
            std::error_code ec;
            fs::directory_iterator it(current, ec);
            if (ec) return std::nullopt;
            for (const auto& entry : it) {
                std::string entryName = entry.path().filename().string();
                // Directory order is unspecified, so among names differing only in case any one
                // may be chosen.
                if (AsciiEqualsIgnoreCase(entryName, part)) {
                    chosen = entryName;
                    break;
                }
            }
            if (chosen.empty()) return std::nullopt;
        }
        current /= chosen;
        if (!result.empty() && result.back() != '/') result += '/';
        result += chosen;
    }
    if (result.empty()) result.assign(1, '.');
    return result;
}

bool FileExists(std::string_view path) {
    auto resolved = ResolvePath(path);
    std::error_code ec;
    // Follows symbolic links, so a dangling link that ResolvePath accepted gives false here.
    return resolved && fs::is_regular_file(*resolved, ec);
}

bool DirectoryExists(std::string_view path) {
    auto resolved = ResolvePath(path);
    std::error_code ec;
    return resolved && fs::is_directory(*resolved, ec);
}

std::optional<std::uint64_t> FileSize(std::string_view path) {
    auto resolved = ResolvePath(path);
    if (!resolved) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(*resolved, ec)) return std::nullopt;
    auto size = fs::file_size(*resolved, ec);
    if (ec) return std::nullopt;
    return size;
}

std::string CurrentDirectory() {
    std::error_code ec;
    std::string dir = fs::current_path(ec).string();
    // The working directory can be unavailable, for instance after it was removed.
    if (ec) return ".";
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace platform
