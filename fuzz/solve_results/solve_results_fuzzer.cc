// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads any bytes as a results file of kvr_solve --prove for every field
// size and checks what the proof relies on: bounds taken are within the
// field's range, a refusal names a line of the text, a torn last line is
// the only thing dropped, and a file taken can be appended to (after its
// torn line is cut off) and then reads back whole.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/cache_file.h"
#include "fuzz/fuzz_support.h"
#include "tools/solve/results_file.h"

namespace {

void Check(bool ok, const char* what) { fuzzsupport::Require(ok, "results", what); }

const fuzzsupport::ScratchFile& File() {
    static const fuzzsupport::ScratchFile file{"kvr-solve-results-fuzz", "r.results"};
    return file;
}

void CheckTaken(std::string_view text, int size, const solve::Progress& p) {
    const int most = size * size - 1;
    Check(p.lower >= 1 && p.lower <= most, "a lower bound outside the field's range");
    Check(p.upper == 0 || (p.upper >= p.lower && p.upper <= most), "an upper bound outside the range");
    for (const auto& [sq, zone] : p.survived)
        Check(sq >= 0 && sq < 64 && sq % 8 < size && sq / 8 < size, "a root wall off the field");
    if (p.torn) {
        Check(p.tornOffset <= text.size(), "a torn line beyond the text");
        Check(text.find('\n', p.tornOffset) == std::string_view::npos, "a torn line that has a line end");
        Check(p.tornOffset == 0 || text[p.tornOffset - 1] == '\n', "a torn line that starts inside a line");
    } else {
        Check(text.empty() || text.back() == '\n', "a last line without its end taken");
    }
    if (p.fresh) Check(text.find('\n') == std::string_view::npos, "a file with whole lines read as fresh");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    for (int n = 3; n <= 8; ++n) {
        solve::Progress p;
        std::string error;
        if (!solve::ParseResults(text, n, p, error)) {
            Check(!error.empty(), "a refusal without words");
            if (error.rfind("line ", 0) == 0) {
                const int line = std::atoi(error.c_str() + 5);
                Check(line >= 1 && static_cast<std::size_t>(line) <= lines + 1, "the fault is on no line");
            } else {
                Check(error.find("above the upper bound") != std::string::npos, "a refusal that names no line");
            }
            continue;
        }
        CheckTaken(text, n, p);
        if (p.fresh) continue;

        // Resuming: cut the torn line, append a bound, read it all back.
        File().Write(text);
        {
            auto file = solve::ResultsFile::Open(File().path, error, p.torn ? p.tornOffset : std::string::npos);
            Check(file != nullptr, "a results file taken cannot be opened to append");
            Check(file->Append("lower " + std::to_string(p.lower)), "an append failed");
        }
        auto bytes = engine::ReadRegularFile(File().path, std::size_t{64} << 20);
        Check(bytes.has_value(), "the appended file cannot be read");
        const std::string_view again(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        solve::Progress q;
        Check(solve::ParseResults(again, n, q, error), "the appended file is refused");
        Check(!q.torn && q.lower == p.lower && q.upper == p.upper, "the appended file reads to other bounds");
    }
    return 0;
}
