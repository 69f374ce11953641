// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/window_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace engine {

namespace {

constexpr char kMagic[8] = {'K', 'V', 'R', 'W', '4', 'x', '5', '\0'};
constexpr std::uint32_t kVersion = 1;

std::uint64_t Checksum(const std::uint8_t* data, std::size_t n) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= data[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

constexpr int kRows = WindowTable::kRows, kColumns = WindowTable::kColumns, kSquares = WindowTable::kSquares;
constexpr unsigned kAll = (1u << kSquares) - 1;

struct WindowGeometry {
    unsigned neighbours[kSquares];
    unsigned scatter[16];  // four bits of a turned window's row into the table's column
};

WindowGeometry MakeWindowGeometry() {
    WindowGeometry g{};
    for (int p = 0; p < kSquares; ++p) {
        int r = p / kColumns, c = p % kColumns;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                int rr = r + dr, cc = c + dc;
                if ((dr || dc) && rr >= 0 && rr < kRows && cc >= 0 && cc < kColumns)
                    g.neighbours[p] |= 1u << (rr * kColumns + cc);
            }
    }
    for (unsigned b = 0; b < 16; ++b)
        for (int j = 0; j < 4; ++j)
            if (b & (1u << j)) g.scatter[b] |= 1u << (j * kColumns);
    return g;
}

const WindowGeometry& WindowGeo() {
    static const WindowGeometry g = MakeWindowGeometry();
    return g;
}

}  // namespace

std::string WindowTable::FileName() { return "window4x5-v1.bin"; }

std::unique_ptr<WindowTable> WindowTable::Build(const std::atomic<bool>* stop) {
    const WindowGeometry& g = WindowGeo();
    auto table = std::make_unique<WindowTable>();
    std::vector<std::uint8_t>& v = table->values_;
    v.assign((std::size_t{1} << kSquares) * kSquares, 0);
    // Supersets first: a wall set's successors are numerically larger.
    for (long walls = kAll; walls >= 0; --walls) {
        if (stop && (walls & 0xfff) == 0 && stop->load(std::memory_order_relaxed)) return nullptr;
        const unsigned w0 = static_cast<unsigned>(walls);
        for (int p = 0; p < kSquares; ++p) {
            if (w0 & (1u << p)) continue;
            if (!(g.neighbours[p] & ~w0)) continue;  // already walled in: never asked
            int best = 255;
            // Walls beside the king first: they give the quick answers.
            const unsigned open = kAll & ~w0 & ~(1u << p);
            for (int pass = 0; pass < 2 && best > 1; ++pass)
                for (unsigned freeSq = open & (pass ? ~g.neighbours[p] : g.neighbours[p]); freeSq; freeSq &= freeSq - 1) {
                    const int w = std::countr_zero(freeSq);
                    const unsigned after = w0 | (1u << w);
                    unsigned left = g.neighbours[p] & ~after;
                    int value = 1;
                    if (left) {
                        int worst = 0;
                        const std::uint8_t* row = &v[static_cast<std::size_t>(after) * kSquares];
                        for (; left && worst + 1 < best; left &= left - 1) worst = std::max<int>(worst, row[std::countr_zero(left)]);
                        value = 1 + worst;
                    }
                    best = std::min(best, value);
                    if (best == 1) break;
                }
            v[static_cast<std::size_t>(w0) * kSquares + p] = static_cast<std::uint8_t>(best);
            table->maxValue_ = std::max(table->maxValue_, best);
        }
    }
    return table;
}

std::unique_ptr<WindowTable> WindowTable::LoadOrBuild(const std::string& dir, const std::atomic<bool>* stop) {
    namespace fs = std::filesystem;
    const std::size_t n = (std::size_t{1} << kSquares) * kSquares;
    if (!dir.empty()) {
        std::ifstream in(fs::path(dir) / FileName(), std::ios::binary);
        char magic[8];
        std::uint32_t version = 0, length = 0;
        std::uint64_t sum = 0;
        std::vector<std::uint8_t> data(n);
        if (in.read(magic, 8) && std::memcmp(magic, kMagic, 8) == 0 &&
            in.read(reinterpret_cast<char*>(&version), 4) && version == kVersion &&
            in.read(reinterpret_cast<char*>(&length), 4) && length == n &&
            in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(n)) &&
            in.read(reinterpret_cast<char*>(&sum), 8) && in.peek() == EOF && sum == Checksum(data.data(), n)) {
            auto table = std::make_unique<WindowTable>();
            table->values_ = std::move(data);
            table->maxValue_ = *std::max_element(table->values_.begin(), table->values_.end());
            return table;
        }
    }
    auto table = Build(stop);
    if (!table || dir.empty()) return table;
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::path final = fs::path(dir) / FileName();
    fs::path temp = fs::path(dir) / (FileName() + ".tmp" + std::to_string(::getpid()));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        std::uint32_t version = kVersion, length = static_cast<std::uint32_t>(n);
        std::uint64_t sum = Checksum(table->values_.data(), n);
        out.write(kMagic, 8);
        out.write(reinterpret_cast<const char*>(&version), 4);
        out.write(reinterpret_cast<const char*>(&length), 4);
        out.write(reinterpret_cast<const char*>(table->values_.data()), static_cast<std::streamsize>(n));
        out.write(reinterpret_cast<const char*>(&sum), 8);
        if (!out.flush()) {
            out.close();
            fs::remove(temp, ec);
            return table;  // an unwritable cache only costs the next start a rebuild
        }
    }
    fs::rename(temp, final, ec);
    if (ec) fs::remove(temp, ec);
    return table;
}

int WindowTable::LowerBound(const Board& board, Bits* zone, int enough) const {
    const WindowGeometry& g = WindowGeo();
    const int kr = board.king / 8, kc = board.king % 8;
    // Rows kr-4..kr+4, each with five wall columns on either side (column c at bit c + 5).
    unsigned rows[9];
    for (int i = 0; i < 9; ++i) {
        int r = kr - 4 + i;
        rows[i] = r < 0 || r >= 8 ? 0x3ffffu
                                  : 0x1fu | (0x1fu << 13) | (static_cast<unsigned>((board.walls >> (r * 8)) & 0xff) << 5);
    }
    int best = 0, bestR = 0, bestC = 0, bestH = 0, bestW = 0;
    auto consider = [&](int value, int r0, int c0, int h, int w) {
        if (value <= best) return false;
        best = value;
        bestR = r0;
        bestC = c0;
        bestH = h;
        bestW = w;
        return best >= enough;
    };
    // Upright: 4 rows x 5 columns.
    for (int r0 = kr - 3; r0 <= kr; ++r0)
        for (int c0 = kc - 4; c0 <= kc; ++c0) {
            unsigned w = 0;
            for (int i = 0; i < 4; ++i) w |= ((rows[r0 + i - (kr - 4)] >> (c0 + 5)) & 0x1fu) << (5 * i);
            if (consider(Value(w, (kr - r0) * 5 + (kc - c0)), r0, c0, 4, 5)) goto done;
        }
    // Turned: 5 rows x 4 columns, row i and column j of the window at table square j * 5 + i.
    for (int r0 = kr - 4; r0 <= kr; ++r0)
        for (int c0 = kc - 3; c0 <= kc; ++c0) {
            unsigned w = 0;
            for (int i = 0; i < 5; ++i) w |= g.scatter[(rows[r0 + i - (kr - 4)] >> (c0 + 5)) & 0xfu] << i;
            if (consider(Value(w, (kc - c0) * 5 + (kr - r0)), r0, c0, 5, 4)) goto done;
        }
done:
    if (zone) {
        Bits squares = 0;
        for (int r = std::max(bestR, 0); r < std::min(bestR + bestH, 8); ++r)
            for (int c = std::max(bestC, 0); c < std::min(bestC + bestW, 8); ++c) squares |= Bit(r * 8 + c);
        *zone = squares;
    }
    return best;
}

}  // namespace engine
