// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Command line of kvr_solve.

#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace solve {

struct Options {
    engine::Position position = engine::StartPosition(8);
    double seconds = 10;
    int threads = 1;
    bool prove = false;
    std::string results;      // --results FILE for --prove
    std::string certificate;  // --certificate FILE for --prove
    std::string check;        // --check FILE
    std::size_t memoryMegabytes = 1024;  // --memory MB: tables of --prove, all threads
    // --king-strategy: --prove writes the king's strategy on 6 x 6 too
    // (minutes and gigabytes); up to 5 x 5 it always does.
    bool kingStrategy = false;
    // --upper N: --prove proves only that the builder walls the king in
    // within N walls, searching for --time seconds (0: no limit).
    int upper = 0;
    // --review FILE: the moves of a match record; --time and --threads are
    // then per position, by default the game's.
    std::string review;
};

// Parses argv; on bad input returns nullopt and sets error to the message.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

}  // namespace solve
