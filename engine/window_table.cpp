#include "engine/window_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace engine {

namespace {

constexpr char kMagic[8] = {'K', 'V', 'R', 'W', 'I', 'N', '4', '\0'};
constexpr std::uint32_t kVersion = 1;

std::uint64_t Checksum(const std::uint8_t* data, std::size_t n) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= data[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

struct WindowGeometry {
    unsigned neighbours[16];
};

WindowGeometry MakeWindowGeometry() {
    WindowGeometry g{};
    for (int p = 0; p < 16; ++p) {
        int r = p / 4, c = p % 4;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                int rr = r + dr, cc = c + dc;
                if ((dr || dc) && rr >= 0 && rr < 4 && cc >= 0 && cc < 4) g.neighbours[p] |= 1u << (rr * 4 + cc);
            }
    }
    return g;
}

}  // namespace

std::string WindowTable::FileName() { return "window4-v1.bin"; }

std::unique_ptr<WindowTable> WindowTable::Build(const std::atomic<bool>* stop) {
    const WindowGeometry g = MakeWindowGeometry();
    auto table = std::make_unique<WindowTable>();
    std::vector<std::uint8_t>& v = table->values_;
    v.assign(std::size_t{1} << 20, 0);
    // Supersets first: a wall set's successors are numerically larger.
    for (int walls = 0xffff; walls >= 0; --walls) {
        if (stop && (walls & 0xff) == 0 && stop->load(std::memory_order_relaxed)) return nullptr;
        for (int p = 0; p < 16; ++p) {
            if (walls & (1 << p)) continue;
            unsigned exits = g.neighbours[p] & ~static_cast<unsigned>(walls);
            if (!exits) continue;  // already walled in: never asked
            int best = 255;
            for (unsigned freeSq = 0xffffu & ~static_cast<unsigned>(walls) & ~(1u << p); freeSq; freeSq &= freeSq - 1) {
                int w = std::countr_zero(freeSq);
                unsigned after = static_cast<unsigned>(walls) | (1u << w);
                unsigned left = g.neighbours[p] & ~after;
                int value = 1;
                if (left) {
                    int worst = 0;
                    for (; left; left &= left - 1) worst = std::max<int>(worst, v[(after << 4) | std::countr_zero(left)]);
                    value = 1 + worst;
                }
                best = std::min(best, value);
                if (best == 1) break;
            }
            v[(static_cast<unsigned>(walls) << 4) | p] = static_cast<std::uint8_t>(best);
            table->maxValue_ = std::max(table->maxValue_, best);
        }
    }
    return table;
}

std::unique_ptr<WindowTable> WindowTable::LoadOrBuild(const std::string& dir, const std::atomic<bool>* stop) {
    namespace fs = std::filesystem;
    const std::size_t n = std::size_t{1} << 20;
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
    const int kr = board.king / 8, kc = board.king % 8;
    // Rows kr-3..kr+3 as 16-bit rows with four wall columns on either side.
    unsigned rows[7];
    for (int i = 0; i < 7; ++i) {
        int r = kr - 3 + i;
        rows[i] = r < 0 || r >= 8 ? 0xffffu : 0xf00fu | (static_cast<unsigned>((board.walls >> (r * 8)) & 0xff) << 4);
    }
    int best = 0, bestR = 0, bestC = 0;
    for (int dr = 0; dr < 4; ++dr)
        for (int dc = 0; dc < 4; ++dc) {
            // Window rows kr-3+dr .. kr+dr, columns kc-3+dc .. kc+dc; padded column index +4.
            const int shift = kc - 3 + dc + 4;
            unsigned w = 0;
            for (int i = 0; i < 4; ++i) w |= ((rows[dr + i] >> shift) & 0xfu) << (4 * i);
            int value = Value(w, (3 - dr) * 4 + (3 - dc));
            if (value > best) {
                best = value;
                bestR = kr - 3 + dr;
                bestC = kc - 3 + dc;
                if (best >= enough) goto done;
            }
        }
done:
    if (zone) {
        Bits squares = 0;
        for (int r = std::max(bestR, 0); r < std::min(bestR + 4, 8); ++r)
            for (int c = std::max(bestC, 0); c < std::min(bestC + 4, 8); ++c) squares |= Bit(r * 8 + c);
        *zone = squares;
    }
    return best;
}

}  // namespace engine
