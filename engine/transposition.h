// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Transposition table of proven bounds, keyed by the canonical board.
// Each entry keeps the value's bounds and, for a lower bound, the squares
// its proof depends on (in canonical orientation).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/position.h"

namespace engine {

struct TableEntry {
    Bits walls = 0;
    Bits zone = 0;        // squares the lower bound's proof reads
    std::uint8_t king = 0xff;
    std::uint8_t lower = 0;   // value >= lower
    std::uint8_t upper = 0xff;  // value <= upper
    std::uint8_t best = 0xff;   // wall of the upper bound, canonical orientation
};

class TranspositionTable {
public:
    explicit TranspositionTable(std::size_t bytes);

    // The entry for (walls, king), or nullptr.
    const TableEntry* Find(Bits walls, int king) const;
    // Tightens the stored bounds; replaces another position in the slot.
    void StoreLower(Bits walls, int king, int lower, Bits zone);
    void StoreUpper(Bits walls, int king, int upper, int best);
    void Clear();
    std::size_t Slots() const { return slots_.size(); }

private:
    TableEntry& Slot(Bits walls, int king);
    std::vector<TableEntry> slots_;
    std::size_t mask_ = 0;
};

}  // namespace engine
