#pragma once
// kvr_solve --prove and --check.

#include <string>

#include "tools/solve/options.h"

namespace solve {

// Deepens the wall budget from the start of the field on all threads given,
// appending each proven bound to the results file (resumed when it exists);
// when the value is proven, writes the builder's strategy as a certificate.
int ProveCommand(const Options& options);
// Verifies a certificate: 0 when it holds, 1 when it does not.
int CheckCommand(const std::string& file);

std::string DefaultResultsFile(int size);
std::string DefaultCertificateFile(int size);

}  // namespace solve
