// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the benchmarks' member set as one archive of zlib members and a
// file of the same bytes: vxk_bench_archive ARCHIVE FILE.
#include <cstdio>
#include <fstream>

#include "bench/archive/bench_data.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vxk_bench_archive ARCHIVE FILE\n");
        return 2;
    }
    const auto members = benchdata::Members();
    benchdata::Pack(members, false).WriteTo(argv[1]);
    // The file: the members twice over, about 256 MB.
    std::ofstream out(argv[2], std::ios::binary);
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& m : members) out.write(m.bytes.data(), static_cast<std::streamsize>(m.bytes.size()));
    return out ? 0 : 1;
}
