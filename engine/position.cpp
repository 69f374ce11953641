// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/position.h"

namespace engine {

namespace {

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
            for (int byte = 0; byte < 8; ++byte)
                for (int v = 0; v < 256; ++v) {
                    Bits out = 0;
                    for (int b = 0; b < 8; ++b)
                        if (v & (1 << b)) out |= Bit(g.map[n][s][byte * 8 + b]);
                    g.byteTable[n][s][byte][v] = out;
                }
        }
    }
    // Flips commute with each other; with the transpose the order matters.
    for (int s = 0; s < 8; ++s)
        for (int t = 0; t < 8; ++t) {
            bool identity = true;
            for (int sq = 0; sq < 64 && identity; ++sq)
                identity = g.map[kMaxSize][t][g.map[kMaxSize][s][sq]] == sq;
            if (identity) g.inverse[s] = static_cast<std::uint8_t>(t);
        }
    return g;
}

}  // namespace

const Geometry& Geo() {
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
    for (int bit = 0; bit < size * size; ++bit)
        if (internalWalls & Bit(InternalSquare(BitSquare(size, bit)))) out |= Bits{1} << bit;
    return out;
}

Bits Transform(int size, int s, Bits b) {
    const auto& t = Geo().byteTable[size][s];
    return t[0][b & 0xff] | t[1][(b >> 8) & 0xff] | t[2][(b >> 16) & 0xff] | t[3][(b >> 24) & 0xff] |
           t[4][(b >> 32) & 0xff] | t[5][(b >> 40) & 0xff] | t[6][(b >> 48) & 0xff] | t[7][(b >> 56) & 0xff];
}

Canonical Canonicalise(const InternalBoard& board) {
    const Geometry& g = Geo();
    Bits field = g.fieldMask[board.size];
    Bits inside = board.walls & field;
    Canonical best{inside, board.king, 0};
    for (int s = 1; s < 8; ++s) {
        Bits w = Transform(board.size, s, inside);
        int k = g.map[board.size][s][board.king];
        if (w < best.walls || (w == best.walls && k < best.king)) best = {w, k, s};
    }
    best.walls |= ~field;
    return best;
}

}  // namespace engine
