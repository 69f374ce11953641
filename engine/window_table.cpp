// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/window_table.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>

#include "engine/cache_file.h"
#include "engine/shares.h"
#include "engine/window_solve.h"

namespace engine {

namespace {

// The file: magic, version and value count (little-endian), the values, and
// their FNV-1a checksum (little-endian).
constexpr char kMagic[8] = {'K', 'V', 'R', 'W', '4', 'x', '5', '\0'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderBytes = 16;
// A writer's temporary file is younger: it is written in one go after the build.
constexpr std::chrono::minutes kStaleAge{10};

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

constexpr std::size_t kValues = (std::size_t{1} << kSquares) * kSquares;
constexpr std::size_t kFileBytes = kHeaderBytes + kValues + 8;

std::uint64_t Checksum(const std::uint8_t* data, std::size_t n) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= data[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

void PutLittleEndian(std::uint8_t* at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t GetLittleEndian(const std::uint8_t* at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    return value;
}

// Every value is solved again from its successors, so a table that passes
// is the game's own whoever wrote it; the wall sets are shared out over the cores.
bool ExactValues(const std::uint8_t* v) {
    const WindowGeometry& g = WindowGeo();
    std::atomic<bool> wrong{false};
    InShares(std::size_t{kAll} + 1, 1, [&](std::size_t from, std::size_t to) {
        for (std::size_t walls = from; walls < to && !wrong.load(std::memory_order_relaxed); ++walls) {
            const unsigned w0 = static_cast<unsigned>(walls);
            for (int p = 0; p < kSquares; ++p) {
                const bool asked = WindowAsked(g.neighbours, w0, p);
                if (v[walls * kSquares + static_cast<std::size_t>(p)] != (asked ? WindowValue<kSquares>(v, g.neighbours, w0, p) : 0)) {
                    wrong = true;
                    return;
                }
            }
        }
    });
    return !wrong;
}

// The values of a cache file, when every byte of it is as a build writes it.
bool DecodeFile(const std::vector<std::uint8_t>& bytes, LargePageVector<std::uint8_t>& values) {
    if (bytes.size() != kFileBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0 ||
        GetLittleEndian(&bytes[8], 4) != kVersion || GetLittleEndian(&bytes[12], 4) != kValues)
        return false;
    const std::uint8_t* at = bytes.data() + kHeaderBytes;
    if (GetLittleEndian(at + kValues, 8) != Checksum(at, kValues)) return false;
    // Checked where the search reads them.
    values.assign(at, at + kValues);
    return ExactValues(values.data());
}

std::vector<std::uint8_t> EncodeFile(const LargePageVector<std::uint8_t>& values) {
    std::vector<std::uint8_t> bytes(kFileBytes);
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    PutLittleEndian(&bytes[8], kVersion, 4);
    PutLittleEndian(&bytes[12], kValues, 4);
    std::memcpy(&bytes[kHeaderBytes], values.data(), kValues);
    PutLittleEndian(&bytes[kHeaderBytes + kValues], Checksum(values.data(), kValues), 8);
    return bytes;
}

// Temporary files of killed writers: ours, and "<name>.tmp<pid>" of earlier versions.
void RemoveStaleTemporaries(const std::string& dir) {
    const std::string path = dir + "/" + WindowTable::FileName();
    RemoveStaleTemporaryFiles(path, kStaleAge);
    const std::string legacy = WindowTable::FileName() + ".tmp";
    RemoveStaleFiles(
        dir,
        [&legacy](std::string_view name) {
            return name.size() > legacy.size() && name.substr(0, legacy.size()) == legacy &&
                   name.find_first_not_of("0123456789", legacy.size()) == std::string_view::npos;
        },
        kStaleAge);
}

}  // namespace

std::string WindowTable::FileName() { return "window4x5-v1.bin"; }

std::unique_ptr<WindowTable> WindowTable::Build(const std::atomic<bool>* stop) {
    const WindowGeometry& g = WindowGeo();
    auto table = std::make_unique<WindowTable>();
    LargePageVector<std::uint8_t>& v = table->values_;
    v.assign((std::size_t{1} << kSquares) * kSquares, 0);
    // Supersets first: a wall set's successors are numerically larger.
    for (long walls = kAll; walls >= 0; --walls) {
        if (stop && (walls & 0xfff) == 0 && stop->load(std::memory_order_relaxed)) return nullptr;
        const unsigned w0 = static_cast<unsigned>(walls);
        for (int p = 0; p < kSquares; ++p) {
            if (!WindowAsked(g.neighbours, w0, p)) continue;
            const int best = WindowValue<kSquares>(v.data(), g.neighbours, w0, p);
            v[static_cast<std::size_t>(w0) * kSquares + p] = static_cast<std::uint8_t>(best);
            table->maxValue_ = std::max(table->maxValue_, best);
        }
    }
    return table;
}

std::unique_ptr<WindowTable> WindowTable::FromFileBytes(const std::vector<std::uint8_t>& bytes) {
    auto table = std::make_unique<WindowTable>();
    if (!DecodeFile(bytes, table->values_)) return nullptr;
    table->maxValue_ = *std::max_element(table->values_.begin(), table->values_.end());
    return table;
}

std::vector<std::uint8_t> WindowTable::FileBytes() const { return EncodeFile(values_); }

std::unique_ptr<WindowTable> WindowTable::LoadOrBuild(const std::string& dir, const std::atomic<bool>* stop) {
    // A folder that is a link or no folder is not ours to use.
    const bool onDisk = !dir.empty() && PrepareFolder(dir);
    const std::string path = dir + "/" + FileName();
    if (onDisk) {
        RemoveStaleTemporaries(dir);
        if (auto bytes = ReadRegularFileOfSize(path, kFileBytes))
            if (auto table = FromFileBytes(*bytes)) return table;
    }
    auto table = Build(stop);
    // An unwritable cache only costs the next start a rebuild.
    if (table && onDisk) WriteFileAtomically(path, EncodeFile(table->values_));
    return table;
}

namespace {

// A window around the king: upright (4 rows x 5 columns) or turned (5 x 4),
// and the king's row and column inside it.
struct Placement {
    bool turned;
    int row, column;
};

// Every placement, those that most often reach the bound a proof asks for
// first (counted over proofs of 6 x 6 and 8 x 8 positions).
constexpr Placement kPlacements[] = {
    {true, 1, 1},  {true, 2, 2},  {false, 1, 1}, {false, 2, 2}, {true, 1, 2},  {false, 2, 1}, {false, 1, 3},
    {false, 0, 2}, {true, 2, 1},  {false, 2, 3}, {false, 0, 1}, {false, 1, 2}, {true, 3, 1},  {true, 1, 0},
    {true, 2, 0},  {true, 1, 3},  {true, 3, 2},  {true, 0, 1},  {true, 2, 3},  {false, 0, 3}, {false, 1, 0},
    {true, 0, 2},  {false, 3, 2}, {false, 2, 0}, {false, 1, 4}, {false, 3, 1}, {true, 3, 0},  {true, 3, 3},
    {false, 2, 4}, {true, 4, 2},  {false, 3, 3}, {true, 4, 1},  {false, 0, 0}, {true, 0, 0},  {false, 3, 0},
    {true, 0, 3},  {true, 4, 0},  {false, 0, 4}, {false, 3, 4}, {true, 4, 3},
};
static_assert(std::size(kPlacements) == 40);
// The first placements give nearly every bound that a yes-or-no question finds.
constexpr int kAsked = 24;

}  // namespace

int WindowTable::LowerBound(const InternalBoard& board, Bits* zone, int enough) const {
    const WindowGeometry& g = WindowGeo();
    const int kr = board.king / 8, kc = board.king % 8;
    // Rows kr-4..kr+4, each with five wall columns on either side (column c at bit c + 5).
    unsigned rows[9];
    for (int i = 0; i < 9; ++i) {
        int r = kr - 4 + i;
        rows[i] = r < 0 || r >= 8 ? 0x3ffffu
                                  : 0x1fu | (0x1fu << 13) | (static_cast<unsigned>((board.walls >> (r * 8)) & 0xff) << 5);
    }
    int best = 0;
    const Placement* bestAt = &kPlacements[0];
    // A yes-or-no question reads only the placements that answer it most often.
    const Placement* end = enough < 64 ? kPlacements + kAsked : std::end(kPlacements);
    for (const Placement* it = kPlacements; it != end; ++it) {
        const Placement& at = *it;
        // Window rows r0.., columns c0..; rows[] starts at row kr - 4.
        const unsigned* top = rows + 4 - at.row;
        const int shift = kc - at.column + 5;
        unsigned w = 0;
        int value;
        if (!at.turned) {
            for (int i = 0; i < 4; ++i) w |= ((top[i] >> shift) & 0x1fu) << (5 * i);
            value = Value(w, at.row * 5 + at.column);
        } else {
            // Row i and column j of a turned window at table square j * 5 + i.
            for (int i = 0; i < 5; ++i) w |= g.scatter[(top[i] >> shift) & 0xfu] << i;
            value = Value(w, at.column * 5 + at.row);
        }
        if (value > best) {
            best = value;
            bestAt = &at;
            if (best >= enough) break;
        }
    }
    if (zone) {
        const int r0 = kr - bestAt->row, c0 = kc - bestAt->column;
        const int h = bestAt->turned ? 5 : 4, w = bestAt->turned ? 4 : 5;
        Bits squares = 0;
        for (int r = std::max(r0, 0); r < std::min(r0 + h, 8); ++r)
            for (int c = std::max(c0, 0); c < std::min(c0 + w, 8); ++c) squares |= Bit(r * 8 + c);
        *zone = squares;
    }
    return best;
}

}  // namespace engine
