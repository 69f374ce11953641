// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/temp_dirs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

// Gives tests a folder, environment and working directory of their own and puts the old state back
// in the destructors. ScopedXdgHome builds on TempDir, whose folder must outlive the variables
// that point into it. The free functions read, list and age files.
TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "kvr-test-XXXXXX").string();
    // mkdtemp replaces the six X in place, so path_ is taken from pattern only afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have made the folder read-only, which would block removal; the error code keeps
    // the destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

fs::path TempDir::Write(const std::string& relative, const std::string& content) const {
    fs::path p = path_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return p;
}

namespace {

std::optional<std::string> GetEnv(const char* name) {
    const char* v = std::getenv(name);
    // Copied, since a later setenv may invalidate the pointer; nullopt keeps unset apart from
    // empty.
    return v ? std::optional<std::string>(v) : std::nullopt;
}

void RestoreEnv(const char* name, const std::optional<std::string>& value) {
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

}  // namespace

ScopedXdgHome::ScopedXdgHome()
    : oldConfig_(GetEnv("XDG_CONFIG_HOME")), oldData_(GetEnv("XDG_DATA_HOME")) {
    fs::create_directories(config());
    fs::create_directories(data());
    setenv("XDG_CONFIG_HOME", config().c_str(), 1);
    setenv("XDG_DATA_HOME", data().c_str(), 1);
}

ScopedXdgHome::~ScopedXdgHome() {
    RestoreEnv("XDG_CONFIG_HOME", oldConfig_);
    RestoreEnv("XDG_DATA_HOME", oldData_);
}

ScopedCurrentDir::ScopedCurrentDir(const fs::path& dir) : old_(fs::current_path()) {
    fs::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() {
    std::error_code ec;
    fs::current_path(old_, ec);
}

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file gives an empty string; nullopt means it could not be opened.
    ss << in.rdbuf();
    return ss.str();
}

std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
}

void SetAge(const fs::path& path, std::chrono::seconds age) {
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    // An age of 60 s sets both access and modification time to a minute ago.
    times[0].tv_sec -= age.count();
    times[1] = times[0];
    // ASSERT_EQ returns from this function only, so the caller goes on.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

}  // namespace testsupport
