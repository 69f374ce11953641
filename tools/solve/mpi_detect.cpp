// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <cstdlib>

#include "tools/solve/mpi_prove.h"

namespace solve {

bool RunningUnderMpi() {
    // Set by the launchers of Open MPI, MPICH (Hydra) and PMIx for every rank.
    for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMI_SIZE", "PMIX_RANK"})
        if (std::getenv(name)) return true;
    return false;
}

}  // namespace solve
