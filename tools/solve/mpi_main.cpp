// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// kvr_solve_mpi: kvr_solve --prove on the ranks of an MPI job, with
// --max-units N to stop rank 0 after N finished units (for the tests of
// resuming). Takes kvr_solve's options.
#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include "tools/solve/mpi_prove.h"
#include "tools/solve/options.h"

int main(int argc, char** argv) {
    std::vector<std::string> args;
    solve::MpiLimits limits;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a != "--max-units") {
            args.push_back(a);
            continue;
        }
        const std::string v = i + 1 < argc ? argv[++i] : "";
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), limits.maxUnits);
        if (ec != std::errc() || end != v.data() + v.size() || limits.maxUnits == 0) {
            std::cerr << "kvr_solve_mpi: --max-units must be a whole number from 1: " << v << "\n";
            return 2;
        }
    }
    std::string error;
    auto options = solve::ParseOptions(args, error);
    if (!options) {
        std::cerr << "kvr_solve_mpi: " << error << "\n";
        return 2;
    }
    if (!options->prove || options->upper) {
        std::cerr << "kvr_solve_mpi: only --prove without --upper runs on MPI\n";
        return 2;
    }
    return solve::MpiProveCommand(*options, limits);
}
