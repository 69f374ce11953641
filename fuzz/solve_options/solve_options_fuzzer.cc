// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads any bytes as kvr_solve's arguments, one a line, and checks what
// the commands rely on: a command line taken is of one mode with a
// position of a round and values in range, a refusal gives a message, and
// the same arguments get the same answer.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tools/solve/options.h"

namespace {

void Check(bool ok, const char* what) { fuzzsupport::Require(ok, "options", what); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    for (std::size_t start = 0; start <= text.size() && args.size() < 64;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        args.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::string error;
    const auto o = solve::ParseOptions(args, error);
    std::string again;
    const auto o2 = solve::ParseOptions(args, again);
    Check(o.has_value() == o2.has_value() && error == again, "the same arguments get another answer");
    if (!o) {
        Check(!error.empty(), "a refusal without a message");
        return 0;
    }
    Check(!o->review.empty() + !o->check.empty() + o->prove <= 1, "more than one mode");
    const engine::Position& p = o->position;
    Check(p.size >= engine::kMinSize && p.size <= engine::kMaxSize, "a field size out of range");
    Check(p.king.column >= 1 && p.king.column <= p.size && p.king.row >= 1 && p.king.row <= p.size,
          "the king off the field");
    const std::uint64_t field = p.size * p.size >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (p.size * p.size)) - 1;
    Check(!(p.walls & ~field), "a wall off the field");
    Check(!p.HasWall(p.king), "the king on a wall");
    bool exit = false;
    for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
            const engine::Square n{p.king.column + dc, p.king.row + dr};
            if ((dc || dr) && n.column >= 1 && n.row >= 1 && n.column <= p.size && n.row <= p.size && !p.HasWall(n))
                exit = true;
        }
    Check(exit, "a king already walled in");
    Check(o->threads >= 1 && o->threads <= 256, "threads out of range");
    Check(o->seconds > 0, "a time that is not positive");
    Check(o->memoryMegabytes >= 16, "memory below 16 MB");
    if (o->prove) Check(p.walls == 0 && p.king == engine::StartSquare(p.size), "a proof that starts elsewhere");
    return 0;
}
