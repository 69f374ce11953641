// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// kvr_solve --prove and --check.

#include <string>

#include "tools/solve/options.h"

namespace solve {

// Deepens the wall budget from the start of the field on all threads given,
// appending each proven bound to the results file (resumed when it exists);
// when the value is proven, writes the builder's strategy as a certificate.
// Results file, one fact a line, each line forced to disk:
//   kvarelo-prove 1 size N
//   lower V                  the value is at least V
//   survives B C,R ZONE      the king survives B walls after a first wall on
//                            C,R; ZONE (hex, bit = row * 8 + column, 0-based)
//                            holds the squares that proof depends on
//   upper V C,R              a first wall on C,R traps within V walls
//   value V certificate FILE
int ProveCommand(const Options& options);
// Verifies a certificate: 0 when it holds, 1 when it does not.
int CheckCommand(const std::string& file);

std::string DefaultResultsFile(int size);
std::string DefaultCertificateFile(int size);

}  // namespace solve
