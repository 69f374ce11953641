// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The 5 x 5 window table. It takes seconds and 800 MB to build, so one test
// builds it once and checks it every way: its values are the 5 x 5 game,
// agree with the 4 x 5 table, and on larger fields its windows bound the
// value from below, wherever the king stands; proofs that use it agree
// with proofs that do not.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

#include "engine/large_window.h"
#include "engine/parallel.h"
#include "engine/position.h"
#include "engine/window_table.h"
#include "tests/engine/minimax.h"

namespace {

using engine::Bits;

int ExactValue(const engine::InternalBoard& board, bool builderToMove, const engine::WindowTable& small,
               const engine::LargeWindowTable* large, int threads) {
    engine::TranspositionTable table(std::size_t{16} << 20);
    const std::atomic<const engine::WindowTable*> ptr{&small};
    const engine::Bounds b = engine::SolveParallel(board, builderToMove, table, threads, &ptr, {}, nullptr, large);
    EXPECT_TRUE(b.Exact());
    return b.lower;
}

TEST(LargeWindowTable, IsTheFiveByFiveGameAndBoundsLargerFields) {
    std::mt19937_64 rng(25);

    const auto large = engine::LargeWindowTable::Build(static_cast<int>(std::max(2u, std::thread::hardware_concurrency())));
    ASSERT_TRUE(large);
    const auto small = engine::WindowTable::Build();
    // The 5 x 5 game itself, against the plain search.
    enginetest::Minimax m(5);
    for (int i = 0; i < 200; ++i) {
        const int king = static_cast<int>(rng() % 25);
        const unsigned walls = static_cast<unsigned>(rng()) & 0x1ffffffu & ~(1u << king);
        if (m.Steps(walls, king).empty()) continue;
        ASSERT_EQ(large->Value(walls, king), m.Builder(walls, king)) << "walls " << walls << " king " << king;
    }
    // With the last row walled, every entry is the 4 x 5 table's.
    const unsigned lastRow = 0x1f00000u;
    for (unsigned walls = 0; walls < (1u << 20); ++walls)
        for (int p = 0; p < 20; ++p)
            if (!(walls & (1u << p)) && large->Value(walls | lastRow, p) != small->Value(walls, p))
                FAIL() << "walls " << walls << " king " << p;
    EXPECT_EQ(large->MaxValue(), 11);

    // On the 8 x 8 field with everything outside a 5 x 5 box walled, the box
    // anywhere, the edges included: the bound is the exact value.
    for (int i = 0; i < 120; ++i) {
        const int r0 = static_cast<int>(rng() % 4), c0 = static_cast<int>(rng() % 4);
        engine::InternalBoard b;
        b.size = 8;
        b.walls = ~Bits{0};
        unsigned inside = 0;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                if (rng() % 5 < 2) {
                    b.walls &= ~engine::Bit((r0 + r) * 8 + c0 + c);
                    inside |= 1u << (r * 5 + c);
                }
        if (!inside) continue;
        const int k = std::countr_zero(inside);
        b.king = (r0 + k / 5) * 8 + c0 + k % 5;
        if (b.Enclosed()) continue;
        Bits zone = 0;
        ASSERT_EQ(large->LowerBound(b, &zone), large->Value(0x1ffffffu & ~inside, k)) << "box " << r0 << "," << c0;
        EXPECT_TRUE(zone & engine::Bit(b.king));
    }

    // Anywhere on fields 5 x 5 to 8 x 8, the edges included: the bound is the
    // best of all 25 windows around the king (those reaching past the edge
    // too), or one that reaches what was asked; its zone is that window.
    for (int i = 0; i < 400; ++i) {
        const int size = 5 + i % 4;
        const engine::Position p = enginetest::RandomPosition(size, rng, 0.1 + 0.001 * i, true);
        const engine::InternalBoard b = engine::ToBoard(p);
        if (b.Enclosed()) continue;
        const int kr = b.king / 8, kc = b.king % 8;
        auto windowAt = [&](int r0, int c0, Bits* squares) {
            unsigned walls = 0;
            Bits inside = 0;
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 5; ++c) {
                    const int rr = r0 + r, cc = c0 + c;
                    if (rr < 0 || rr >= 8 || cc < 0 || cc >= 8 || (b.walls & engine::Bit(rr * 8 + cc)))
                        walls |= 1u << (r * 5 + c);
                    if (rr >= 0 && rr < 8 && cc >= 0 && cc < 8) inside |= engine::Bit(rr * 8 + cc);
                }
            if (squares) *squares = inside;
            return large->Value(walls, (kr - r0) * 5 + kc - c0);
        };
        int best = 0;
        for (int r0 = kr - 4; r0 <= kr; ++r0)
            for (int c0 = kc - 4; c0 <= kc; ++c0) best = std::max(best, windowAt(r0, c0, nullptr));
        const int enough = 2 + static_cast<int>(rng() % 12);
        for (const int asked : {64, enough}) {
            Bits zone = 0;
            const int got = large->LowerBound(b, &zone, asked);
            if (best >= asked)
                EXPECT_TRUE(got >= asked && got <= best) << "position " << i << " asked " << asked;
            else
                EXPECT_EQ(got, best) << "position " << i << " asked " << asked;
            bool found = false;
            for (int r0 = kr - 4; r0 <= kr && !found; ++r0)
                for (int c0 = kc - 4; c0 <= kc && !found; ++c0) {
                    Bits squares = 0;
                    const int v = windowAt(r0, c0, &squares);
                    found = squares == zone && v == got;
                }
            EXPECT_TRUE(found) << "position " << i << " asked " << asked << ": the zone is no window of that value";
        }
    }

    // Proofs on 6 x 6 and 7 x 7 positions, with the table and without, on one
    // thread and several: the same values.
    for (int i = 0; i < 16; ++i) {
        const int size = i % 2 ? 7 : 6;
        const bool builder = i % 4 < 2;
        const engine::Position p = enginetest::RandomPosition(size, rng, 0.45, builder);
        const engine::InternalBoard board = engine::ToBoard(p);
        if (board.Enclosed()) continue;
        const int without = ExactValue(board, builder, *small, nullptr, 1);
        EXPECT_EQ(ExactValue(board, builder, *small, large.get(), 1), without) << "position " << i;
        EXPECT_EQ(ExactValue(board, builder, *small, large.get(), 4), without) << "position " << i;
        }
}

}  // namespace
