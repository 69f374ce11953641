// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Exact values of the game on a 5 x 5 window, every wall set and king square:
// 800 MB, built on every core in seconds, for the analysis tool (the game
// keeps to the 4 x 5 table). Like the smaller table, the value of a window
// around the king with the rest of the field walled is a proven lower bound.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/large_pages.h"

#include "engine/position.h"

namespace engine {

class LargeWindowTable {
public:
    static constexpr int kSide = 5;
    static constexpr int kSquares = kSide * kSide;
    static constexpr std::size_t kBytes = (std::size_t{1} << kSquares) * kSquares;

    // Computes the table on threads threads; null when stop becomes true
    // first or the memory cannot be had.
    static std::unique_ptr<LargeWindowTable> Build(int threads, const std::atomic<bool>* stop = nullptr);

    // Builder to move, king at p and walls w inside the window (bit = row * 5 + column).
    int Value(unsigned walls, int p) const {
        return values_[static_cast<std::size_t>(walls) * kSquares + static_cast<unsigned>(p)];
    }
    int MaxValue() const { return maxValue_; }

    // Best lower bound over the windows that hold the king (or the first
    // that reaches enough); zone gets the squares of the window that gave it.
    int LowerBound(const InternalBoard& board, Bits* zone, int enough = 64) const;

private:
    LargePageVector<std::uint8_t> values_;
    int maxValue_ = 0;
};

}  // namespace engine
