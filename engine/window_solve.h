// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One value of an exact window table: the builder's best wall against the
// king's best step, read off the wall sets one wall larger.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace engine {

// Whether a table holds a value for walls w0 with the king on p: not on a
// wall and not walled in. neighbours[p]: the squares beside p in the window.
inline bool WindowAsked(const unsigned* neighbours, unsigned w0, int p) {
    return !(w0 & (1u << p)) && (neighbours[p] & ~w0);
}

// The value of an asked position; v holds squares values a wall set.
template <int squares>
inline int WindowValue(const std::uint8_t* v, const unsigned* neighbours, unsigned w0, int p) {
    constexpr unsigned kAll = (1u << squares) - 1;
    int best = 255;
    // Walls beside the king first: they give the quick answers.
    const unsigned open = kAll & ~w0 & ~(1u << p);
    for (int pass = 0; pass < 2 && best > 1; ++pass)
        for (unsigned f = open & (pass ? ~neighbours[p] : neighbours[p]); f; f &= f - 1) {
            const unsigned after = w0 | (1u << std::countr_zero(f));
            unsigned left = neighbours[p] & ~after;
            int value = 1;
            if (left) {
                int worst = 0;
                const std::uint8_t* row = v + static_cast<std::size_t>(after) * squares;
                for (; left && worst + 1 < best; left &= left - 1) worst = std::max<int>(worst, row[std::countr_zero(left)]);
                value = 1 + worst;
            }
            best = std::min(best, value);
            if (best == 1) break;
        }
    return best;
}

}  // namespace engine
