// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// kvr_solve --prove on the ranks of an MPI job. Rank 0 keeps the results
// file and hands out the work units of each wall budget (a first wall and a
// king reply); every other rank searches them on its threads and reports
// back. The results file is the one of ProveCommand: either kind of run
// resumes the other's.

#include <cstdint>

#include "tools/solve/options.h"

namespace solve {

struct MpiLimits {
    // Rank 0 stops cleanly after this many finished units (0: no limit);
    // the results file then holds what they proved and a run resumes it.
    std::uint64_t maxUnits = 0;
};

// True when the process was started by mpirun (Open MPI, MPICH or PMIx).
bool RunningUnderMpi();

// Every rank of the job calls this with the same options. Exit codes as
// ProveCommand's, and 3 when stopped by the limits before the value.
// Built without MPI: prints why and returns 2.
int MpiProveCommand(const Options& options, const MpiLimits& limits = {});

}  // namespace solve
