// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/transposition.h"

#include <algorithm>

namespace engine {

namespace {

std::uint64_t Hash(Bits walls, int king) {
    std::uint64_t h = walls * 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(king) + 1) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return h;
}

}  // namespace

TranspositionTable::TranspositionTable(std::size_t bytes) {
    std::size_t n = 1;
    while (n * 2 * sizeof(TableEntry) <= bytes) n *= 2;
    slots_.assign(n, TableEntry{});
    mask_ = n - 1;
}

void TranspositionTable::Clear() { std::fill(slots_.begin(), slots_.end(), TableEntry{}); }

const TableEntry* TranspositionTable::Find(Bits walls, int king) const {
    const TableEntry& e = slots_[Hash(walls, king) & mask_];
    return e.king == king && e.walls == walls ? &e : nullptr;
}

TableEntry& TranspositionTable::Slot(Bits walls, int king) {
    TableEntry& e = slots_[Hash(walls, king) & mask_];
    if (e.king != king || e.walls != walls) {
        e = TableEntry{};
        e.walls = walls;
        e.king = static_cast<std::uint8_t>(king);
    }
    return e;
}

void TranspositionTable::StoreLower(Bits walls, int king, int lower, Bits zone) {
    TableEntry& e = Slot(walls, king);
    if (lower > e.lower) {
        e.lower = static_cast<std::uint8_t>(lower);
        e.zone = zone;
    }
}

void TranspositionTable::StoreUpper(Bits walls, int king, int upper, int best) {
    TableEntry& e = Slot(walls, king);
    if (upper < e.upper) {
        e.upper = static_cast<std::uint8_t>(upper);
        e.best = static_cast<std::uint8_t>(best);
    }
}

}  // namespace engine
