// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/large_window.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <new>
#include <functional>
#include <thread>

#include "engine/window_solve.h"

namespace engine {

namespace {

constexpr int kSide = LargeWindowTable::kSide, kSquares = LargeWindowTable::kSquares;
constexpr unsigned kAll = (1u << kSquares) - 1;

struct Around {
    unsigned neighbours[kSquares];
};

const Around& WindowNeighbours() {
    static const Around a = [] {
        Around g{};
        for (int p = 0; p < kSquares; ++p)
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int r = p / kSide + dr, c = p % kSide + dc;
                    if ((dr || dc) && r >= 0 && r < kSide && c >= 0 && c < kSide) g.neighbours[p] |= 1u << (r * kSide + c);
                }
        return g;
    }();
    return a;
}

// The king's place in the window, nearest the middle first: those give the
// highest bounds most often.
struct Place {
    int row, column;
};
const std::vector<Place>& Places() {
    static const std::vector<Place> places = [] {
        std::vector<Place> p;
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c) p.push_back({r, c});
        std::stable_sort(p.begin(), p.end(), [](Place a, Place b) {
            auto d = [](Place x) { return std::max(std::abs(x.row - 2), std::abs(x.column - 2)) * 8 + std::abs(x.row - 2) + std::abs(x.column - 2); };
            return d(a) < d(b);
        });
        return p;
    }();
    return places;
}

// The values of the wall sets of one layer (walls many) that fall to
// thread t of threads; they read only the layer above.
KVR_HOT void BuildLayer(std::uint8_t* v, int walls, unsigned t, unsigned threads, int& most) {
    const Around& g = WindowNeighbours();
    int highest = 0;
    for (unsigned w0 = t; w0 <= kAll; w0 += threads) {
        if (std::popcount(w0) != walls) continue;
        for (int p = 0; p < kSquares; ++p) {
            if (!WindowAsked(g.neighbours, w0, p)) continue;
            const int best = WindowValue<kSquares>(v, g.neighbours, w0, p);
            v[static_cast<std::size_t>(w0) * kSquares + p] = static_cast<std::uint8_t>(best);
            highest = std::max(highest, best);
        }
    }
    most = std::max(most, highest);
}

}  // namespace

std::unique_ptr<LargeWindowTable> LargeWindowTable::Build(int threads, const std::atomic<bool>* stop) {
    auto table = std::make_unique<LargeWindowTable>();
    try {
        table->values_.assign(kBytes, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    const unsigned count = static_cast<unsigned>(std::max(threads, 1));
    std::vector<int> most(count, 0);
    // A wall set's values read only sets with one wall more: layer by layer,
    // the sets of one layer shared out between the threads.
    for (int walls = kSquares - 1; walls >= 0; --walls) {
        if (stop && stop->load()) return nullptr;
        std::vector<std::thread> pool;
        for (unsigned t = 1; t < count; ++t) pool.emplace_back(BuildLayer, table->values_.data(), walls, t, count, std::ref(most[t]));
        BuildLayer(table->values_.data(), walls, 0, count, most[0]);
        for (auto& th : pool) th.join();
    }
    table->maxValue_ = *std::max_element(most.begin(), most.end());
    return table;
}

int LargeWindowTable::LowerBound(const InternalBoard& board, Bits* zone, int enough) const {
    const int kr = board.king / 8, kc = board.king % 8;
    // Rows kr-4..kr+4, each with five wall columns on either side (column c at bit c + 5).
    unsigned rows[9];
    for (int i = 0; i < 9; ++i) {
        const int r = kr - 4 + i;
        rows[i] = r < 0 || r >= 8 ? 0x3ffffu
                                  : 0x1fu | (0x1fu << 13) | (static_cast<unsigned>((board.walls >> (r * 8)) & 0xff) << 5);
    }
    const std::vector<Place>& places = Places();
    // A window reaching past the field's edge holds a subset of the open
    // squares of the one moved back inside, so its value is never higher.
    // The windows inside the field are read first, all at once (each is a
    // miss in memory this size); one that reaches past the edge only where
    // the window it lies in reaches enough, for its smaller zone.
    const int lo = std::min(0, board.size - kSide), hi = std::max(0, board.size - kSide);
    auto index = [&](int k) {
        const Place& pl = places[static_cast<std::size_t>(k)];
        const unsigned* top = rows + 4 - pl.row;
        const int shift = kc - pl.column + 5;
        unsigned w = 0;
        for (int i = 0; i < kSide; ++i) w |= ((top[i] >> shift) & 0x1fu) << (kSide * i);
        return static_cast<std::size_t>(w) * kSquares + static_cast<std::size_t>(pl.row * kSide + pl.column);
    };
    // The values of the windows inside the field, by (r0 - lo) * 5 + c0 - lo.
    int inside[kSquares];
    std::size_t at[kSquares];
    int place[kSquares];
    int count = 0;
    for (int k = 0; k < kSquares; ++k) {
        const Place& pl = places[static_cast<std::size_t>(k)];
        const int r0 = kr - pl.row, c0 = kc - pl.column;
        if (r0 < lo || r0 > hi || c0 < lo || c0 > hi) continue;
        place[count] = k;
        at[count] = index(k);
        __builtin_prefetch(&values_[at[count]]);
        ++count;
    }
    int best = 0, bestAt = 0;
    for (int j = 0; j < count; ++j) {
        const Place& pl = places[static_cast<std::size_t>(place[j])];
        const int value = values_[at[j]];
        inside[(kr - pl.row - lo) * kSide + kc - pl.column - lo] = value;
        if (value > best) {
            best = value;
            bestAt = place[j];
        }
    }
    if (best >= enough) {
        // The first window in order that reaches enough, as when every one is read.
        for (int k = 0; k < kSquares; ++k) {
            const Place& pl = places[static_cast<std::size_t>(k)];
            const int r0 = kr - pl.row, c0 = kc - pl.column;
            int value = inside[(std::clamp(r0, lo, hi) - lo) * kSide + std::clamp(c0, lo, hi) - lo];
            if (value < enough) continue;
            if (r0 < lo || r0 > hi || c0 < lo || c0 > hi) value = values_[index(k)];
            if (value >= enough) {
                best = value;
                bestAt = k;
                break;
            }
        }
    }
    if (zone) {
        const Place& pl = places[static_cast<std::size_t>(bestAt)];
        const int r0 = kr - pl.row, c0 = kc - pl.column;
        Bits squares = 0;
        for (int r = std::max(r0, 0); r < std::min(r0 + kSide, 8); ++r)
            for (int c = std::max(c0, 0); c < std::min(c0 + kSide, 8); ++c) squares |= Bit(r * 8 + c);
        *zone = squares;
    }
    return best;
}

}  // namespace engine
