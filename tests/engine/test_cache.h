// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A cache folder for the window table shared by the engines of one test
// program, removed when it exits.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace enginetest {

inline const std::string& TestCacheDir() {
    // Never destroyed: the exit handler still needs it.
    static const std::string* dir = [] {
        namespace fs = std::filesystem;
        fs::path d = fs::temp_directory_path() / ("kvr-engine-cache-" + std::to_string(::getpid()));
        fs::create_directories(d);
        auto* path = new std::string(d.string());
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(TestCacheDir(), ec);
        });
        return path;
    }();
    return *dir;
}

}  // namespace enginetest
