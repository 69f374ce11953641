// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// MpiProveCommand of a build without MPI.
#include <iostream>

#include "tools/solve/mpi_prove.h"

namespace solve {

int MpiProveCommand(const Options&, const MpiLimits&) {
    std::cerr << "kvr_solve: this build has no MPI; run --prove without mpirun, or rebuild with "
                 "libopenmpi-dev installed\n";
    return 2;
}

}  // namespace solve
