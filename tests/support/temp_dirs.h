// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Temporary folders for tests, removed with their content when destroyed.

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    // Writes a file below the folder (creating its parents) and returns its path.
    std::filesystem::path Write(const std::string& relative, const std::string& content) const;

private:
    std::filesystem::path path_;
};

// Points both registry hives ($XDG_CONFIG_HOME and $XDG_DATA_HOME) at fresh
// temporary folders for its lifetime.
class ScopedXdgHome {
public:
    ScopedXdgHome();
    ~ScopedXdgHome();
    ScopedXdgHome(const ScopedXdgHome&) = delete;
    ScopedXdgHome& operator=(const ScopedXdgHome&) = delete;

    std::filesystem::path config() const { return dir_.path() / "config"; }
    std::filesystem::path data() const { return dir_.path() / "data"; }

private:
    TempDir dir_;
    std::optional<std::string> oldConfig_, oldData_;
};

// Changes the working directory for its lifetime.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::filesystem::path& dir);
    ~ScopedCurrentDir();

private:
    std::filesystem::path old_;
};

// The whole content of a file, or std::nullopt.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// The names in a folder.
std::set<std::string> Entries(const std::filesystem::path& folder);

// Sets the modification time of path itself (not of a link's target) to age
// ago; a failure fails the test.
void SetAge(const std::filesystem::path& path, std::chrono::seconds age);

}  // namespace testsupport
