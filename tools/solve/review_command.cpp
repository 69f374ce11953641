// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/solve/review_command.h"

#include <atomic>
#include <chrono>
#include <iostream>

namespace solve {

namespace {

// Reads a match record, hands it to the engine for review and prints a line for each result as the
// callback delivers it. ReviewCommand sets the limits, ReviewLine builds the text, and Value gives
// one number for an exact value or a range such as "7..9".
std::string Value(const game::ValueBounds& v) {
    return v.Exact() ? std::to_string(v.lower) : std::to_string(v.lower) + ".." + std::to_string(v.upper);
}

}  // namespace

std::string ReviewLine(const game::MoveReview& m) {
    const bool wall = m.move.kind == game::Move::Kind::Wall;
    return std::to_string(m.round) + " " + std::to_string(m.number) + (wall ? " wall " : " king ") +
           std::to_string(m.move.cell / 10) + "," + std::to_string(m.move.cell % 10) + " " + Value(m.before) + " " +
           Value(m.after) + " " + (m.lost ? std::to_string(*m.lost) : "?");
}

int ReviewCommand(const Options& options) {
    auto read = game::ReadRecordFile(options.review);
    if (auto* error = std::get_if<game::RecordError>(&read)) {
        std::cerr << "kvr_solve: " << options.review << ": " << error->message << "\n";
        return 2;
    }
    engine::EngineOptions eo;
    eo.cacheDir = engine::DefaultCacheDir();
    eo.tableBytes = std::size_t{256} << 20;
    engine::Engine e(eo);
    std::atomic<bool> cancel{false};
    game::ReviewLimits limits;
    // Fractions of a second count down to the millisecond: 1.5 becomes 1500.
    limits.perPosition = std::chrono::milliseconds(static_cast<long long>(options.seconds * 1000));
    limits.threads = options.threads;
    game::ReviewCallbacks callbacks;
    // endl flushes, so a line is visible at once even through a pipe.
    callbacks.reviewed = [](const game::MoveReview& m) { std::cout << ReviewLine(m) << std::endl; };
    game::ReviewMatch(e, std::get<game::MatchRecord>(read), limits, cancel, callbacks);
    return 0;
}

}  // namespace solve
