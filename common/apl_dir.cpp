// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/apl_dir.h"

#include "platform/paths.h"

namespace vx {

namespace {

std::string& Storage() {
    static std::string dir = platform::CurrentDirectory();
    return dir;
}

// Taken at program start, before anything can change the working directory.
[[maybe_unused]] const bool kCapturedAtStart = (Storage(), true);

}  // namespace

const std::string& AplDir() { return Storage(); }

void SetAplDir(std::string dir) {
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    Storage() = std::move(dir);
}

}  // namespace vx
