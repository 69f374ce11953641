// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Runs the built kvr_solve with arguments and returns its exit code and
// everything it printed.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace enginetest {

struct ToolRun {
    int code;
    std::string out;
};

// before goes in front of the command (variables, a shell redirection).
// The hang guard only turns a blocked run into a failure; nothing is timed.
inline ToolRun RunSolve(const std::string& args, const std::string& before = "") {
    std::string command = before + "timeout 300 " + std::string(KVR_SOLVE_PATH) + " " + args + " 2>&1";
    ToolRun r{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace enginetest
