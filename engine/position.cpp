// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/position.h"

namespace engine {

namespace {

// Cost is no concern here, as Geo() runs this once: each ball comes from a plain scan of all 64
// squares.
Geometry BuildGeometry() {
    Geometry g{};
    for (int sq = 0; sq < 64; ++sq) {
        int r = sq / 8, c = sq % 8;
        for (int d = 0; d <= 8; ++d) {
            Bits ball = 0;
            for (int r2 = 0; r2 < 8; ++r2)
                for (int c2 = 0; c2 < 8; ++c2)
                    if (r2 - r <= d && r - r2 <= d && c2 - c <= d && c - c2 <= d) ball |= Bit(r2 * 8 + c2);
            g.ball[sq][d] = ball;
        }
        // A ball includes its centre, which is taken out here: square 0 has the ball 0, 1, 8, 9
        // and the neighbours 1, 8, 9.
        g.neighbours[sq] = g.ball[sq][1] & ~Bit(sq);
    }
    for (int n = 0; n <= kMaxSize; ++n) {
        Bits mask = 0;
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) mask |= Bit(r * 8 + c);
        g.fieldMask[n] = mask;
        for (int s = 0; s < 8; ++s) {
            for (int sq = 0; sq < 64; ++sq) {
                int r = sq / 8, c = sq % 8;
                // Squares outside the field map to themselves, so each map stays a permutation of
                // all 64 squares.
                if (r >= n || c >= n) {
                    g.map[n][s][sq] = static_cast<std::uint8_t>(sq);
                    continue;
                }
                int rr = r, cc = c;
                if (s & 1) cc = n - 1 - cc;
                if (s & 2) rr = n - 1 - rr;
                if (s & 4) std::swap(rr, cc);
                g.map[n][s][sq] = static_cast<std::uint8_t>(rr * 8 + cc);
            }
        }
    }
    // Flips commute with each other; with the transpose the order matters.
    for (int s = 0; s < 8; ++s)
        for (int t = 0; t < 8; ++t) {
            // Symmetry 5 sends (r, c) to (n-1-c, r), which 6 undoes, so inverse[5] is 6 and
            // inverse[6] is 5. The same pairs hold for smaller fields, so one size is enough.
            bool identity = true;
            for (int sq = 0; sq < 64 && identity; ++sq)
                identity = g.map[kMaxSize][t][g.map[kMaxSize][s][sq]] == sq;
            if (identity) g.inverse[s] = static_cast<std::uint8_t>(t);
        }
    return g;
}

}  // namespace

const Geometry& Geo() {
    // Built on the first call, under the language's thread-safe static initialisation, and never
    // freed, so the reference stays valid through program exit.
    static const Geometry* geometry = new Geometry(BuildGeometry());
    return *geometry;
}

InternalBoard ToBoard(const Position& position) {
    InternalBoard b;
    b.size = position.size;
    b.walls = ~Geo().fieldMask[position.size];
    for (int bit = 0; bit < position.size * position.size; ++bit)
        if ((position.walls >> bit) & 1u) b.walls |= Bit(InternalSquare(BitSquare(position.size, bit)));
    b.king = InternalSquare(position.king);
    return b;
}

Bits ToExternalWalls(int size, Bits internalWalls) {
    Bits out = 0;
    // Visits field squares only, so the permanent walls outside the field drop out.
    for (int bit = 0; bit < size * size; ++bit)
        if (internalWalls & Bit(InternalSquare(BitSquare(size, bit)))) out |= Bits{1} << bit;
    return out;
}

namespace {

// The symmetries on squares of a field in rows and columns 0..size-1 (and
// nothing outside it), with shifts instead of tables.
Bits MirrorColumns(int size, Bits b) {
    // Swapping single bits, pairs and nibbles reverses each row, column c to 7 - c; the shift then
    // gives size - 1 - c. In a field of 5, column 0 goes to 7, then 4. A square outside the field
    // could slip into the row before.
    b = ((b >> 1) & 0x5555555555555555ull) | ((b & 0x5555555555555555ull) << 1);
    b = ((b >> 2) & 0x3333333333333333ull) | ((b & 0x3333333333333333ull) << 2);
    b = ((b >> 4) & 0x0f0f0f0f0f0f0f0full) | ((b & 0x0f0f0f0f0f0f0f0full) << 4);
    return b >> (8 - size);
}

// The byte swap sends row r to 7 - r, and the shift brings it to size - 1 - r.
Bits MirrorRows(int size, Bits b) { return __builtin_bswap64(b) >> (8 * (8 - size)); }

// Square r * 8 + c to c * 8 + r.
Bits SwapRowsAndColumns(Bits b) {
    // Swaps the off-diagonal 4 x 4 blocks, then 2 x 2 blocks, then single squares; t marks the
    // bits that differ between partners.
    Bits t = 0x0f0f0f0f00000000ull & (b ^ (b << 28));
    b ^= t ^ (t >> 28);
    t = 0x3333000033330000ull & (b ^ (b << 14));
    b ^= t ^ (t >> 14);
    t = 0x5500550055005500ull & (b ^ (b << 7));
    b ^= t ^ (t >> 7);
    return b;
}

}  // namespace

Bits Transform(int size, int s, Bits b) {
    const Bits field = Geo().fieldMask[size];
    Bits x = b & field;
    if (!x) return b;
    // The order must match Geometry::map, mirrors before the swap, or walls and king would move
    // differently.
    if (s & 1) x = MirrorColumns(size, x);
    if (s & 2) x = MirrorRows(size, x);
    if (s & 4) x = SwapRowsAndColumns(x);
    return x | (b & ~field);
}

Canonical Canonicalise(const InternalBoard& board) {
    const Geometry& g = Geo();
    const int n = board.size;
    const Bits field = g.fieldMask[n];
    const Bits inside = board.walls & field;
    // The eight images share their mirrors (an empty set mirrors to itself).
    const Bits c = MirrorColumns(n, inside), r = MirrorRows(n, inside), cr = MirrorRows(n, c);
    // The index is the symmetry number, so forms[s] and map[n][s] describe the same image.
    const Bits forms[8] = {inside, c, r, cr, SwapRowsAndColumns(inside), SwapRowsAndColumns(c),
                           SwapRowsAndColumns(r), SwapRowsAndColumns(cr)};
    Canonical best{inside, board.king, 0};
    for (int s = 1; s < 8; ++s) {
        const int k = g.map[n][s][board.king];
        // On a full tie the lower symmetry number stays.
        if (forms[s] < best.walls || (forms[s] == best.walls && k < best.king)) best = {forms[s], k, s};
    }
    best.walls |= ~field;
    return best;
}

}  // namespace engine
