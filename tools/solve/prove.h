// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// kvr_solve --prove and --check.

#include <string>

#include "tools/solve/options.h"

namespace solve {

// Deepens the wall budget from the start of the field on all threads given,
// appending each proven bound to the results file (resumed when it exists,
// see results_file.h); when the value is proven, writes the certificate
// (the builder's strategy, and up to 6 x 6 the king's) and prints the value
// only when the checker confirms the certificate written.
int ProveCommand(const Options& options);
// --prove --upper N: searches for a builder's strategy that walls the king
// in within N walls from the field's start, deepening the walls it plays
// before every line is settled; writes and checks its certificate and
// appends the bound to the results file. 1 when none was found in time.
int UpperCommand(const Options& options);
// Verifies a certificate and says which bounds it proves: 0 when it
// holds, 1 when it does not, 2 when the file cannot be read.
int CheckCommand(const std::string& file);

std::string DefaultResultsFile(int size);
std::string DefaultCertificateFile(int size);

}  // namespace solve
