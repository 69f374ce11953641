// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Exact values of the game on a 4 x 5 window, every wall set and king square;
// used upright and turned (5 x 4).
// Walling everything outside a window around the king only helps the builder,
// so the window's value is a proven lower bound for the whole field.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/large_pages.h"

#include "engine/position.h"

namespace engine {

class WindowTable {
public:
    static constexpr int kRows = 4;
    static constexpr int kColumns = 5;
    static constexpr int kSquares = kRows * kColumns;

    // Computes the table; returns null when stop becomes true first.
    static std::unique_ptr<WindowTable> Build(const std::atomic<bool>* stop = nullptr);
    // Loads the table from dir, or builds it and writes it there (atomically).
    // Only a regular file with every byte as a build writes it is loaded;
    // anything else at its name is rebuilt and replaced. dir is created (mode
    // 0700) when missing; empty, a link or no folder: built in memory only.
    // Temporary files that killed writers left in dir are removed.
    static std::unique_ptr<WindowTable> LoadOrBuild(const std::string& dir, const std::atomic<bool>* stop = nullptr);
    static std::string FileName();
    // The table in the bytes of a cache file, when every byte is as a build
    // writes it; null otherwise. And the bytes of this table's cache file.
    static std::unique_ptr<WindowTable> FromFileBytes(const std::vector<std::uint8_t>& bytes);
    std::vector<std::uint8_t> FileBytes() const;

    // Builder to move, king at p and walls w inside the window (bit = row * 5 + column).
    int Value(unsigned walls, int p) const {
        return values_[static_cast<std::size_t>(walls) * kSquares + static_cast<unsigned>(p)];
    }
    int MaxValue() const { return maxValue_; }

    // Best lower bound over the windows that hold the king (or the first
    // that reaches enough); zone gets the squares of the window that gave it.
    int LowerBound(const InternalBoard& board, Bits* zone, int enough = 64) const;

    const LargePageVector<std::uint8_t>& Data() const { return values_; }

private:
    LargePageVector<std::uint8_t> values_;
    int maxValue_ = 0;
};

}  // namespace engine
