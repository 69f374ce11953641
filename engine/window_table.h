#pragma once
// Exact values of the game on a 4 x 4 window, every wall set and king square.
// Walling everything outside a window around the king only helps the builder,
// so the window's value is a proven lower bound for the whole field.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/position.h"

namespace engine {

class WindowTable {
public:
    static constexpr int kSide = 4;
    static constexpr int kSquares = kSide * kSide;

    // Computes the table; returns null when stop becomes true first.
    static std::unique_ptr<WindowTable> Build(const std::atomic<bool>* stop = nullptr);
    // Loads the table from dir, or builds it and writes it there (atomically).
    // A damaged or foreign file is rebuilt. Empty dir: built in memory only.
    static std::unique_ptr<WindowTable> LoadOrBuild(const std::string& dir, const std::atomic<bool>* stop = nullptr);
    static std::string FileName();

    // Builder to move, king at p (0..15) and walls w inside the window.
    int Value(unsigned walls, int p) const { return values_[(walls << 4) | static_cast<unsigned>(p)]; }
    int MaxValue() const { return maxValue_; }

    // Best lower bound over the windows that hold the king (or the first
    // that reaches enough); zone gets the squares of the window that gave it.
    int LowerBound(const Board& board, Bits* zone, int enough = 64) const;

    const std::vector<std::uint8_t>& Data() const { return values_; }

private:
    std::vector<std::uint8_t> values_;
    int maxValue_ = 0;
};

}  // namespace engine
