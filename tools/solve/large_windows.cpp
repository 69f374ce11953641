// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/solve/large_windows.h"

#include <unistd.h>

#include <iostream>

namespace solve {

// Guards the costly window table behind three checks in turn: the field size, the machine's
// memory, and the allocation itself. Null is a normal result that main passes on to the engine as
// no table. A small field gives it silently, the other two refusals say why on standard error.
std::unique_ptr<engine::LargeWindowTable> LargeWindowsFor(int size, int threads, std::size_t otherBytes) {
    if (size < kLargeWindowsFromSize) return nullptr;
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    // If sysconf cannot tell, the size counts as 0 and the check below refuses the table.
    const std::size_t machine = pages > 0 && pageSize > 0 ? static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize) : 0;
    constexpr std::size_t kMb = std::size_t{1} << 20;
    // Nine tenths of the memory, the rest left to the system.
    if (machine / 10 * 9 < otherBytes + engine::LargeWindowTable::kBytes) {
        std::cerr << "kvr_solve: no 5 x 5 window table: it needs " << engine::LargeWindowTable::kBytes / kMb
                  << " MB beside the " << otherBytes / kMb << " MB of the search; give less with --memory\n";
        return nullptr;
    }
    auto table = engine::LargeWindowTable::Build(threads);
    if (!table) std::cerr << "kvr_solve: no 5 x 5 window table: not enough memory\n";
    return table;
}

}  // namespace solve
