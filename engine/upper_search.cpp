// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/upper_search.h"

#include <algorithm>

#include "engine/large_window.h"

namespace engine {

namespace {

constexpr std::uint64_t kCheckInterval = 256;
constexpr std::int8_t kAnyDepth = 127;
// Above this budget the strategy search leaves out walls beside the king.
constexpr int kTrapBudget = 16;

}  // namespace

UpperSearch::UpperSearch(Searcher& exact, const LargeWindowTable* large) : exact_(exact), large_(large) {}

void UpperSearch::SetLimits(const SearchLimits& limits) {
    limits_ = limits;
    aborted_ = false;
}

bool UpperSearch::Tick() {
    if (++nodes_ % kCheckInterval) return aborted_;
    if (memo_.size() > memoLimit_) std::erase_if(memo_, [](const auto& item) { return item.second.proven == kUnproven; });
    if ((limits_.cancel && limits_.cancel->load(std::memory_order_relaxed)) ||
        (limits_.release && limits_.release->load(std::memory_order_relaxed)) ||
        std::chrono::steady_clock::now() >= limits_.deadline || nodes_ >= limits_.maxNodes)
        aborted_ = true;
    return aborted_;
}

UpperSearch::Leaf UpperSearch::Settle(const InternalBoard& board, int n, Bits* regionOut) {
    if (n <= 0) return Leaf::Lost;
    const Bits exits = board.KingExits();
    if (PopCount(exits) <= 1) return Leaf::LastExit;
    if (n == 1) return Leaf::Lost;
    const Bits region = KingRegion(board);
    if (regionOut) *regionOut = region;
    if (PopCount(region) - 1 <= n) return Leaf::Fill;
    if (exact_.QuickLower(board, nullptr, n + 1) > n) return Leaf::Lost;
    if (large_ && FitsBox(region, LargeWindowTable::kSide, LargeWindowTable::kSide))
        return large_->LowerBound(board, nullptr) <= n ? Leaf::Exact : Leaf::Lost;
    if (exactNodes_ == 0 || (n > exactBudget_ && !FitsBox(region, exactBox_, exactBox_))) return Leaf::None;
    SearchLimits inner = limits_;
    inner.maxNodes = exact_.Nodes() + exactNodes_;
    exact_.SetLimits(inner);
    Bits zone = 0;
    const bool traps = exact_.BuilderTraps(board, n, zone);
    const bool aborted = exact_.Aborted();
    exact_.SetLimits(limits_);
    if (aborted) return Leaf::Unsettled;
    return traps ? Leaf::Exact : Leaf::Lost;
}

int UpperSearch::Wall(const InternalBoard& board, int n, int* proven) const {
    const auto it = memo_.find({board.walls, board.king});
    if (it == memo_.end() || it->second.proven > n) return -1;
    if (proven) *proven = it->second.proven;
    return it->second.wall;
}

bool UpperSearch::Traps(const InternalBoard& board, int n, int depth) {
    if (Tick()) return false;
    // Settled positions are not remembered: they are settled again at once.
    if (const auto it = memo_.find({board.walls, board.king}); it != memo_.end()) {
        if (it->second.proven <= n) return true;
        if (n <= it->second.failBudget && depth <= it->second.failDepth) return false;
    }
    Bits region = 0;
    switch (Settle(board, n, &region)) {
        case Leaf::LastExit:
        case Leaf::Fill:
        case Leaf::Exact:
            return true;
        case Leaf::Lost:
            Remember(board, n, kAnyDepth);
            return false;
        case Leaf::Unsettled:
            // The exact search ran out of nodes here: not again at this depth.
            if (depth <= 0) Remember(board, n, 0);
            break;
        case Leaf::None:
            break;
    }
    if (depth <= 0) return false;
    // Walls that cut squares off the king's region first, then walls that
    // close in on walls already there, then the far ones.
    const Geometry& g = Geo();
    struct Candidate {
        int score;
        std::uint8_t square;
    };
    Candidate list[64];
    int count = 0;
    // Walls cut squares off only as a chain joined side by side to the
    // field's edge: the walls tried are those beside the edge or beside a
    // wall, and where the budget is small enough for walling the king in,
    // those beside the king.
    constexpr Bits kEdge = 0xff000000000000ffull | 0x8181818181818181ull;
    const Bits tried = kEdge | SideBySide(board.walls) | (n <= kTrapBudget ? board.KingExits() : 0);
    for (Bits c = region & ~Bit(board.king) & tried; c; c &= c - 1) {
        const int w = LowestSquare(c);
        InternalBoard after = board;
        after.walls |= Bit(w);
        const int left = PopCount(KingRegion(after));
        if (left - 1 <= n - 1) {
            // Filling what is left settles every step.
            Proven(board, n, w);
            return true;
        }
        const int cut = PopCount(region) - 1 - left;
        const int closed = 8 - PopCount(g.neighbours[w] & ~board.walls);
        const int row = w / 8 - board.king / 8, column = w % 8 - board.king % 8;
        const int far = std::max(std::abs(row), std::abs(column));
        // The walls that served the siblings (a plan far from the king
        // serves whatever it does) come before everything else.
        const int killer = w == killers_[depth][0] ? 2 : w == killers_[depth][1] ? 1 : 0;
        list[count++] = {killer * 1048576 + cut * 1024 + closed * 16 + far, static_cast<std::uint8_t>(w)};
    }
    std::stable_sort(list, list + count, [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    for (int i = 0; i < count; ++i) {
        InternalBoard after = board;
        after.walls |= Bit(list[i].square);
        if (EveryStepTraps(after, n - 1, depth - 1)) {
            Proven(board, n, list[i].square);
            if (killers_[depth][0] != list[i].square) {
                killers_[depth][1] = killers_[depth][0];
                killers_[depth][0] = list[i].square;
            }
            return true;
        }
        if (aborted_) return false;
    }
    Remember(board, n, depth);
    return false;
}

void UpperSearch::Proven(const InternalBoard& board, int n, int wall) {
    Entry& won = memo_[{board.walls, board.king}];
    won.proven = static_cast<std::int8_t>(n);
    won.wall = static_cast<std::uint8_t>(wall);
}

void UpperSearch::Remember(const InternalBoard& board, int n, int depth) {
    Entry& failed = memo_[{board.walls, board.king}];
    if (failed.failDepth != kAnyDepth || failed.failBudget < n) {
        failed.failBudget = static_cast<std::int8_t>(n);
        failed.failDepth = static_cast<std::int8_t>(depth);
    }
}

bool UpperSearch::EveryStepTraps(const InternalBoard& board, int n, int depth) {
    for (Bits e = board.KingExits(); e; e &= e - 1) {
        InternalBoard next = board;
        next.king = LowestSquare(e);
        if (!Traps(next, n, depth)) return false;
    }
    return true;
}

}  // namespace engine
