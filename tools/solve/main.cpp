// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// kvr_solve: exact analysis of a position of the wall game, the review of a
// match record's moves, and the long-running proof of a field's value with
// its certificate.
#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "tools/solve/large_windows.h"
#include "tools/solve/mpi_prove.h"
#include "tools/solve/options.h"
#include "tools/solve/prove.h"
#include "tools/solve/review_command.h"

namespace {

// Runs the tool from its command line: ParseOptions turns the arguments into one checked Options,
// and main hands that to the command for the chosen mode. With no such mode it analyses a single
// position itself and prints the value, or the bounds reached in time, on standard output.
// Messages about bad usage go to standard error with exit code 2.
const char kUsage[] =
    "usage: kvr_solve [--size N] [--king C,R] [--walls \"C,R C,R ...\"] [--turn builder|king]\n"
    "                 [--time SECONDS] [--threads K]\n"
    "       kvr_solve --prove [--size N] [--threads K] [--memory MB] [--results FILE] [--certificate FILE]\n"
    "                 [--king-strategy]\n"
    "                 (from the field's start; resumes from the results file)\n"
    "       kvr_solve --prove --upper N [--size N] [--threads K] [--memory MB] [--time SECONDS]\n"
    "                 [--results FILE] [--certificate FILE]\n"
    "                 (a builder's strategy within N walls from the field's start)\n"
    "       kvr_solve --check FILE\n"
    "       kvr_solve --review FILE [--time SECONDS-PER-POSITION] [--threads K]\n"
    "                 (one line a move: ROUND NUMBER wall|king C,R BEFORE AFTER LOST)\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Scanned before parsing, so both work even beside arguments that ParseOptions would refuse.
    for (const auto& a : args)
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--version") {
            std::cout << "kvr_solve (Kvarelo) " << KVR_VERSION << "\n";
            return 0;
        }
    std::string error;
    auto options = solve::ParseOptions(args, error);
    if (!options) {
        std::cerr << "kvr_solve: " << error << "\n" << kUsage;
        return 2;
    }
    if (!options->review.empty()) return solve::ReviewCommand(*options);
    if (!options->check.empty()) return solve::CheckCommand(options->check);
    // Must come before the plain --prove tests below, because prove is set in both modes and they
    // would take this one too.
    if (options->prove && options->upper) {
        if (solve::RunningUnderMpi()) {
            std::cerr << "kvr_solve: --prove --upper runs in one process, not on an MPI job\n";
            return 2;
        }
        return solve::UpperCommand(*options);
    }
    if (options->prove && solve::RunningUnderMpi()) return solve::MpiProveCommand(*options);
    if (options->prove) return solve::ProveCommand(*options);

    engine::EngineOptions eo;
    eo.cacheDir = engine::DefaultCacheDir();
    // 256 MB. LargeWindowsFor gets the same figure, so its memory check counts this table as well.
    eo.tableBytes = std::size_t{256} << 20;
    // Worth its seconds of building only for a long analysis.
    const auto large = options->seconds >= solve::kLargeWindowsFromSeconds
                           ? solve::LargeWindowsFor(options->position.size, options->threads, eo.tableBytes)
                           : nullptr;
    // The engine gets a bare pointer while large keeps ownership. Since large is declared before
    // e, it is destroyed after it.
    eo.largeWindows = large.get();
    engine::Engine e(eo);
    std::atomic<bool> cancel{false};
    // The cast cuts off fractions of a millisecond: 1.2345 seconds become 1234.
    auto limit = std::chrono::milliseconds(static_cast<long long>(options->seconds * 1000));
    engine::Analysis a = e.Analyse(options->position, limit, options->threads, cancel);
    if (a.Exact()) std::cout << "value " << a.lower << "\n";
    else std::cout << "bounds " << a.lower << " " << a.upper << "\n";
    // Tested on its own because an analysis may come back without a best move.
    if (a.best) std::cout << "best " << a.best->column << "," << a.best->row << "\n";
    return 0;
}
