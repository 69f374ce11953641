// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The field's eight symmetries on whole wall sets, and the one canonical
// form the transposition table keys positions by.

#include <gtest/gtest.h>

#include "engine/position.h"
#include "engine/random.h"

namespace {

using engine::Bit;
using engine::Bits;
using engine::Geo;
using engine::InternalBoard;
using engine::kMaxSize;
using engine::Transform;

TEST(EngineSymmetry, WallSetsMoveAsTheirSquares) {
    engine::Rng rng(7);
    for (int size = 1; size <= kMaxSize; ++size) {
        const Bits field = Geo().fieldMask[size];
        for (int s = 0; s < 8; ++s) {
            for (int sq = 0; sq < 64; ++sq)
                EXPECT_EQ(Transform(size, s, Bit(sq)), Bit(Geo().map[size][s][sq])) << size << " " << s << " " << sq;
            // A set is the union of its squares; what lies outside the field stays.
            for (int i = 0; i < 50; ++i) {
                const Bits b = rng.Next() & rng.Next();
                Bits expected = b & ~field;
                for (Bits e = b & field; e; e &= e - 1) expected |= Bit(Geo().map[size][s][engine::LowestSquare(e)]);
                EXPECT_EQ(Transform(size, s, b), expected) << size << " " << s;
            }
        }
    }
}

TEST(EngineSymmetry, EveryImageOfAPositionHasTheSameCanonicalForm) {
    engine::Rng rng(11);
    for (int size = 3; size <= kMaxSize; ++size) {
        const Bits field = Geo().fieldMask[size];
        for (int i = 0; i < 200; ++i) {
            InternalBoard b;
            b.size = size;
            b.king = rng.Below(size) * 8 + rng.Below(size);
            // Sparse and empty wall sets both, never on the king.
            const Bits walls = i % 10 == 0 ? 0 : rng.Next() & rng.Next() & field & ~Bit(b.king);
            b.walls = walls | ~field;
            const engine::Canonical key = engine::Canonicalise(b);
            // The form is the board under the symmetry it names.
            EXPECT_EQ(key.walls, Transform(size, key.symmetry, walls) | ~field);
            EXPECT_EQ(key.king, Geo().map[size][key.symmetry][b.king]);
            for (int s = 0; s < 8; ++s) {
                InternalBoard image;
                image.size = size;
                image.walls = Transform(size, s, walls) | ~field;
                image.king = Geo().map[size][s][b.king];
                const engine::Canonical other = engine::Canonicalise(image);
                EXPECT_EQ(other.walls, key.walls) << size << " " << i << " " << s;
                EXPECT_EQ(other.king, key.king) << size << " " << i << " " << s;
            }
        }
    }
}

}  // namespace
