// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The window table's bound on whole boards: the windows are read in their
// own order and a yes-or-no question stops early, but the bound is always
// one of the windows' values and the zone is that window.

#include <gtest/gtest.h>

#include <random>

#include "engine/position.h"
#include "engine/window_table.h"

namespace {

using engine::Bits;

const engine::WindowTable& Table() {
    static const auto table = engine::WindowTable::Build();
    return *table;
}

bool WallAt(const engine::InternalBoard& b, int r, int c) {
    return r < 0 || r >= 8 || c < 0 || c >= 8 || (b.walls >> (r * 8 + c)) & 1;
}

// Each window around the king: its value and its squares on the board.
struct Window {
    int value;
    Bits squares;
};

std::vector<Window> AllWindows(const engine::InternalBoard& b) {
    std::vector<Window> out;
    const int kr = b.king / 8, kc = b.king % 8;
    for (int turned = 0; turned < 2; ++turned) {
        const int h = turned ? 5 : 4, w = turned ? 4 : 5;
        for (int r0 = kr - h + 1; r0 <= kr; ++r0)
            for (int c0 = kc - w + 1; c0 <= kc; ++c0) {
                unsigned bits = 0;
                Bits squares = 0;
                for (int i = 0; i < h; ++i)
                    for (int j = 0; j < w; ++j) {
                        // Table square: row * 5 + column upright, column * 5 + row turned.
                        const int t = turned ? j * 5 + i : i * 5 + j;
                        if (WallAt(b, r0 + i, c0 + j)) bits |= 1u << t;
                        if (r0 + i >= 0 && r0 + i < 8 && c0 + j >= 0 && c0 + j < 8) squares |= engine::Bit((r0 + i) * 8 + c0 + j);
                    }
                const int king = turned ? (kc - c0) * 5 + (kr - r0) : (kr - r0) * 5 + (kc - c0);
                out.push_back({Table().Value(bits, king), squares});
            }
    }
    return out;
}

TEST(WindowBound, IsTheBestWindowOrOneThatIsEnough) {
    std::mt19937_64 rng(8);
    for (int i = 0; i < 3000; ++i) {
        engine::Position p{8, 0, {static_cast<int>(rng() % 8) + 1, static_cast<int>(rng() % 8) + 1}, true};
        const double share = 0.1 + 0.5 * (i % 7) / 7.0;
        for (int bit = 0; bit < 64; ++bit)
            if (bit != engine::SquareBit(8, p.king) && std::uniform_real_distribution<>(0, 1)(rng) < share)
                p.walls |= std::uint64_t{1} << bit;
        const engine::InternalBoard b = engine::ToBoard(p);
        if (engine::PopCount(b.KingExits()) < 2) continue;
        const std::vector<Window> windows = AllWindows(b);
        int best = 0;
        for (const Window& w : windows) best = std::max(best, w.value);
        Bits zone = 0;
        ASSERT_EQ(Table().LowerBound(b, &zone), best) << "position " << i;
        for (int enough : {2, 3, 4, 5, 7}) {
            const int bound = Table().LowerBound(b, &zone, enough);
            ASSERT_LE(bound, best);
            // The zone is a window that gives the bound, around the king.
            bool found = false;
            for (const Window& w : windows) found = found || (w.squares == zone && w.value == bound);
            EXPECT_TRUE(found) << "position " << i << " enough " << enough;
            EXPECT_TRUE(zone & engine::Bit(b.king));
        }
    }
}

}  // namespace
