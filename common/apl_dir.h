// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The application directory: the folder that holds the data archives.
// It starts as the process's current working directory; the start-up
// sequence replaces it with the registered one.

#include <string>

namespace vx {

const std::string& AplDir();
void SetAplDir(std::string dir);

}  // namespace vx
