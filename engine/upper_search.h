// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Builder strategies for budgets far above what the exact search reaches:
// the builder's walls are deepened one at a time until every line ends in
// a settled position. Settled: the king has one exit, the budget fills
// every square the king can still reach, the king's region fits the exact
// 5 x 5 window, or the exact search answers within a few nodes.

#include <cstdint>
#include <unordered_map>

#include "engine/position.h"
#include "engine/search.h"

namespace engine {

class UpperSearch {
public:
    // exact answers the small questions; large may be null.
    UpperSearch(Searcher& exact, const LargeWindowTable* large);

    void SetLimits(const SearchLimits& limits);
    // The positions remembered: past this many, those without a proven
    // strategy are forgotten.
    void SetMemoLimit(std::size_t entries) { memoLimit_ = entries; }
    static constexpr std::size_t kBytesPerEntry = 64;
    // Where the exact search is asked: budgets up to budget walls, or a king's
    // region that fits a box x box square, each within nodes nodes (0: never).
    void SetExactReach(int budget, int box, std::uint64_t nodes) {
        exactBudget_ = budget;
        exactBox_ = box;
        exactNodes_ = nodes;
    }
    bool Aborted() const { return aborted_; }
    std::uint64_t Nodes() const { return nodes_; }

    // Builder to move: a strategy walls the king in within n walls with at
    // most depth walls before every line is settled. False says only that
    // none was found at this depth (or the limits stopped it).
    bool Traps(const InternalBoard& board, int n, int depth);
    // King to move after a wall: every step leads to such a strategy.
    bool EveryStepTraps(const InternalBoard& board, int n, int depth);

    // How a builder-to-move position with n walls left is settled.
    enum class Leaf {
        None,      // needs a wall of the strategy
        Unsettled, // as None, and the exact search ran out of nodes on it
        LastExit,  // the king has one exit left
        Fill,      // n walls fill the king's region
        Exact,     // the exact search or the 5 x 5 window traps within n
        Lost,      // proven: the king survives n walls
    };
    // region, when given, gets the king's region once it is found.
    Leaf Settle(const InternalBoard& board, int n, Bits* region = nullptr);
    // The strategy's wall for a position Traps proved with n walls, or -1;
    // proven gets the smallest budget it was proven with.
    int Wall(const InternalBoard& board, int n, int* proven = nullptr) const;

private:
    struct Key {
        Bits walls;
        int king;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return static_cast<std::size_t>(TranspositionTable::Hash(k.walls, k.king));
        }
    };
    static constexpr std::int8_t kUnproven = 127;
    struct Entry {
        std::int8_t proven = kUnproven;  // smallest budget proven to trap
        std::uint8_t wall = kNoSquare;
        std::int8_t failBudget = -1;  // no strategy within failBudget walls at failDepth
        std::int8_t failDepth = -1;
    };
    bool Tick();
    // A strategy within n walls starts with wall.
    void Proven(const InternalBoard& board, int n, int wall);
    // No strategy within n walls at this depth (kAnyDepth: none at all).
    void Remember(const InternalBoard& board, int n, int depth);
    Searcher& exact_;
    const LargeWindowTable* large_;
    SearchLimits limits_;
    std::unordered_map<Key, Entry, KeyHash> memo_;
    int killers_[65][2] = {};  // by depth left: the last walls that won
    std::size_t memoLimit_ = std::size_t{1} << 24;
    int exactBudget_ = 14;
    int exactBox_ = 6;
    std::uint64_t exactNodes_ = 20000;
    std::uint64_t nodes_ = 0;
    bool aborted_ = false;
};

}  // namespace engine
