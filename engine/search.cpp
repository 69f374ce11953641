// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/search.h"

#include <algorithm>
#include <utility>

#include "engine/large_window.h"
#include "engine/movegen.h"
#include "engine/split_point.h"
#include "engine/window_table.h"

namespace engine {

namespace {

// Nodes between looks at the limits: a helper stops within a fraction of a
// millisecond of a cut or the question's answer.
constexpr std::uint64_t kCheckInterval = 256;

// A race: the builder's first walls, and the nodes of their first turns.
constexpr int kRaceWalls = 4;
constexpr std::uint64_t kFirstAllowance = 1000;

// Whether a builder with n walls left certainly walls the king in, read off
// the squares the king can still reach: n walls fill them all, or they fit
// one exact side x side window (whose value the caller found to be at most n).
KVR_HOT bool RegionSettles(const InternalBoard& board, int n, int side) {
    const Bits open = ~board.walls;
    const Bits near = Geo().ball[board.king][side - 1];
    Bits region = Bit(board.king);
    bool fits = true;
    for (;;) {
        const Bits grown = Spread(region, open);
        if (grown == region) break;
        region = grown;
        fits = fits && !(region & ~near);
        if (!fits && PopCount(region) > n + 1) return false;
    }
    return PopCount(region) <= n + 1 || FitsBox(region, side, side);
}

// Zone of a canonical-orientation entry mapped back onto the board.
Bits ZoneBack(int size, int symmetry, Bits zone) {
    return Transform(size, Geo().inverse[symmetry], zone & Geo().fieldMask[size]);
}

}  // namespace

Searcher::Searcher(TranspositionTable& table, const std::atomic<const WindowTable*>* windows)
    : table_(table), windows_(windows) {
    std::fill(std::begin(killer_), std::end(killer_), kNoSquare);
}

void Searcher::SetLimits(const SearchLimits& limits) {
    limits_ = limits;
    aborted_ = false;
    nextCheck_ = nodes_;
}

bool Searcher::Stopped() const {
    return (limits_.cancel && limits_.cancel->load(std::memory_order_relaxed)) ||
           (limits_.release && limits_.release->load(std::memory_order_relaxed)) ||
           std::chrono::steady_clock::now() >= limits_.deadline || nodes_ >= limits_.maxNodes;
}

bool Searcher::Tick() {
    if (++nodes_ < nextCheck_) return aborted_;
    nextCheck_ = std::min(nodes_ + kCheckInterval, allowanceEnd_);
    if (nodes_ >= allowanceEnd_ || Stopped() || (sp_ && sp_->Over())) aborted_ = true;
    return aborted_;
}

// The first walls take turns, each turn with twice the nodes of the last,
// so that a wall that traps cheaply is found before a costly refutation of
// a wall ordered before it. What a cut-off turn proved stays in the table.
int Searcher::RaceWalls(const InternalBoard& board, int n, const MoveList& walls, Bits& allowed, Bits& refuted,
                        Bits& union_, int& trapper) {
    std::uint8_t live[kRaceWalls];
    int count = 0;
    for (int i = 0; i < walls.count && count < kRaceWalls; ++i) live[count++] = walls.squares[i];
    const std::uint64_t outer = allowanceEnd_;
    for (std::uint64_t allowance = kFirstAllowance; count > 1; allowance *= 2) {
        for (int i = 0; i < count;) {
            const int w = live[i];
            bool settled = !(allowed & Bit(w));
            if (!settled) {
                InternalBoard next = board;
                next.walls |= Bit(w);
                allowanceEnd_ = nodes_ + std::min(outer > nodes_ ? outer - nodes_ : 0, allowance);
                nextCheck_ = std::min(nextCheck_, allowanceEnd_);
                Bits z = 0;
                const bool trapped = KingTrapped(next, n - 1, z);
                allowanceEnd_ = outer;
                if (aborted_) {
                    if (nodes_ >= outer || Stopped() || (sp_ && sp_->Over())) return -1;
                    aborted_ = false;  // only the turn ran out
                } else if (trapped) {
                    trapper = w;
                    return 1;
                } else {
                    settled = true;
                    refuted |= Bit(w);
                    allowed &= z;
                    union_ |= z;
                }
            }
            if (settled) {
                std::copy(live + i + 1, live + count, live + i);
                --count;
            } else {
                ++i;
            }
        }
    }
    return 0;
}

KVR_HOT int Searcher::QuickLower(const InternalBoard& board, Bits* zone, int cap) const {
    Bits exits = board.KingExits();
    if (PopCount(exits) <= 1) {
        if (zone) *zone = exits;
        return 1;
    }
    const WindowTable* windows = windows_ ? windows_->load(std::memory_order_acquire) : nullptr;
    int v = 0;
    Bits z = 0;
    if (windows && (cap == 0 || (cap > 2 && cap <= windows->MaxValue()))) v = windows->LowerBound(board, &z, cap ? cap : 64);
    // The large windows only where the small ones fall short.
    if (large_ && (cap == 0 || (v < cap && cap > 2 && cap <= large_->MaxValue()))) {
        Bits wide = 0;
        if (const int w = large_->LowerBound(board, &wide, cap ? cap : 64); w > v) {
            v = w;
            z = wide;
        }
    }
    if (v >= 2) {
        // A window's value is that of the king's part of it: open squares
        // it cannot reach inside the window may take walls. Only a bound
        // that answers the question needs the smaller zone.
        if (zone) *zone = cap && v < cap ? z : RegionWithin(board.king, z & ~board.walls);
        return v;
    }
    // Two free exits: one wall cannot close both.
    if (zone) {
        Bits rest = exits & (exits - 1);
        *zone = (exits & -exits) | (rest & -rest);
    }
    return 2;
}

KVR_HOT bool Searcher::BuilderTraps(const InternalBoard& board, int n, Bits& zone, int* best) {
    if (Tick()) return false;
    const Bits exits = board.KingExits();
    if (PopCount(exits) == 1) {
        if (best) *best = LowestSquare(exits);
        return true;
    }
    if (n <= 1) {
        Bits rest = exits & (exits - 1);
        zone = (exits & -exits) | (rest & -rest);
        return false;
    }
    // Budget-2 nodes are many and cheap: they bypass the transposition table.
    const bool useTable = n >= 3 || best;
    Canonical key{board.walls, board.king, 0};
    std::uint64_t hash = 0;
    if (useTable) {
        // The bucket loads while the window bound is computed.
        key = Canonicalise(board);
        hash = TranspositionTable::Hash(key.walls, key.king);
        table_.Prefetch(hash);
    }
    {
        Bits z = 0;
        if (QuickLower(board, &z, n + 1) > n) {
            zone = z;
            return false;
        }
    }
    // A king shut in a region that n walls fill, or that one exact window
    // covers: that window's value is the position's, and it is at most n.
    if (large_ && !best && n >= 3 && RegionSettles(board, n, LargeWindowTable::kSide)) return true;
    int hint = -1;
    TableEntry e;
    if (useTable && table_.Find(hash, key.walls, key.king, e)) {
        if (e.upper <= n) {
            if (!best) return true;
            if (e.best != kNoSquare) hint = Geo().map[board.size][Geo().inverse[key.symmetry]][e.best];
        }
        if (e.lower > n) {
            zone = ZoneBack(board.size, key.symmetry, e.zone);
            return false;
        }
    }
    MoveList walls = WallMoves(board, n, best ? rootSeed_ : 0);
    // The table's wall first, then the one that trapped at the last sibling
    // with this budget (each rotated to the front in turn).
    std::uint8_t& killer = killer_[std::min(n, kMaxBudget)];
    for (const int first : {static_cast<int>(killer), hint}) {
        if (first == kNoSquare || first < 0) continue;
        auto* end = walls.squares + walls.count;
        auto* it = std::find(walls.squares, end, static_cast<std::uint8_t>(first));
        if (it != end) std::rotate(walls.squares, it, it + 1);
    }
    Bits allowed = ~Bits{0};
    Bits union_ = 0;
    auto trappedBy = [&](int w) {
        killer = static_cast<std::uint8_t>(w);
        if (useTable) table_.StoreUpper(key.walls, key.king, n, Geo().map[board.size][key.symmetry][w]);
        if (best) *best = w;
        return true;
    };
    // Below the root, with many walls left, the first walls race.
    Bits refuted = 0;
    if (!best && n >= raceFloor_ && walls.count > 1) {
        int trapper = -1;
        const int raced = RaceWalls(board, n, walls, allowed, refuted, union_, trapper);
        if (raced < 0) return false;
        if (raced > 0) return trappedBy(trapper);
    }
    bool tried = false;
    for (int i = 0; i < walls.count; ++i) {
        const int w = walls.squares[i];
        if (!(allowed & Bit(w)) || (refuted & Bit(w))) continue;
        // Once a wall has failed, idle helpers take the others.
        if (tried && SplitHere(n, walls.count - i)) {
            const auto sp =
                std::make_shared<SplitPoint>(board, n, true, walls.squares + i, walls.count - i, allowed & ~refuted, sp_);
            const int r = WorkSplit(sp);
            if (r < 0) return false;
            std::lock_guard<SpinLock> lock(sp->mutex);
            if (r > 0) return trappedBy(sp->decider);
            union_ |= sp->unionZone;
            break;
        }
        tried = true;
        InternalBoard next = board;
        next.walls |= Bit(w);
        Bits z = 0;
        const bool trapped = KingTrapped(next, n - 1, z);
        if (aborted_) return false;
        if (trapped) return trappedBy(w);
        allowed &= z;
        union_ |= z;
    }
    if (useTable) table_.StoreLower(key.walls, key.king, n + 1, Transform(board.size, key.symmetry, union_ & Geo().fieldMask[board.size]));
    zone = union_;
    return false;
}

KVR_HOT bool Searcher::KingTrapped(const InternalBoard& board, int n, Bits& zone, int* best) {
    const Bits exits = board.KingExits();
    if (!exits) return true;
    if (n <= 0) {
        zone = exits & -exits;
        if (best) *best = LowestSquare(exits);
        return false;
    }
    if (n == 1 && !best) {
        // One wall left: every step must leave the king a single exit.
        const Geometry& g = Geo();
        for (Bits e = exits; e; e &= e - 1) {
            const int k = LowestSquare(e);
            const Bits out = g.neighbours[k] & ~board.walls;
            if (out & (out - 1)) {
                Bits rest = out & (out - 1);
                zone = Bit(k) | (out & -out) | (rest & -rest);
                return false;
            }
        }
        return true;
    }
    MoveList steps = KingMoves(board, best ? rootSeed_ : 0);
    for (int i = 0; i < steps.count; ++i) {
        // Once a step is trapped, idle helpers take the others.
        if (i > 0 && SplitHere(n, steps.count - i)) {
            const auto sp = std::make_shared<SplitPoint>(board, n, false, steps.squares + i, steps.count - i, 0, sp_);
            const int r = WorkSplit(sp);
            if (r < 0) return false;
            if (r == 0) return true;
            std::lock_guard<SpinLock> lock(sp->mutex);
            zone = sp->cutZone;
            if (best) *best = sp->decider;
            return false;
        }
        InternalBoard next = board;
        next.king = steps.squares[i];
        Bits z = 0;
        const bool trapped = BuilderTraps(next, n, z);
        if (aborted_) return false;
        if (!trapped) {
            zone = z | Bit(next.king);
            if (best) *best = next.king;
            return false;
        }
    }
    return true;
}

bool Searcher::SplitHere(int n, int remaining) const {
    return pool_ && n >= splitFloor_ && remaining > 1 && pool_->idle.load(std::memory_order_relaxed) > 0;
}

void Searcher::SearchMove(SplitPoint& sp, int i) {
    const int m = sp.moves[i];
    InternalBoard next = sp.board;
    Bits z = 0;
    bool decides = false;
    if (sp.builder) {
        if (!(sp.allowed.load(std::memory_order_relaxed) & Bit(m))) {
            sp.Skip(i);
            return;
        }
        next.walls |= Bit(m);
        decides = KingTrapped(next, sp.n - 1, z);
    } else {
        next.king = m;
        decides = !BuilderTraps(next, sp.n, z);
        z |= Bit(m);
    }
    if (aborted_) return;
    if (decides) sp.Decide(i, z);
    else sp.Settle(i, z);
}

void Searcher::TakeMoves(const std::shared_ptr<SplitPoint>& sp) {
    std::copy(std::begin(sp->killers), std::end(sp->killers), std::begin(killer_));
    std::shared_ptr<SplitPoint> outer = std::exchange(sp_, sp);
    const std::uint64_t turnEnd = allowanceEnd_;
    // A race's turn counts its own thread's nodes: here they are another node's.
    allowanceEnd_ = ~std::uint64_t{0};
    while (!aborted_ && !sp->Over()) {
        const int i = sp->Take();
        if (i < 0) break;
        SearchMove(*sp, i);
    }
    sp_ = std::move(outer);
    allowanceEnd_ = turnEnd;
    nextCheck_ = std::min(nextCheck_, allowanceEnd_);
}

bool Searcher::Halted(const SplitPoint& sp) const {
    return Stopped() || nodes_ >= allowanceEnd_ || (sp.parent && sp.parent->Over());
}

int Searcher::WorkSplit(const std::shared_ptr<SplitPoint>& sp) {
    static_assert(sizeof sp->killers == sizeof killer_);
    std::copy(std::begin(killer_), std::end(killer_), std::begin(sp->killers));
    pool_->Open(sp);
    TakeMoves(sp);
    pool_->Close(sp);
    // Until every move is settled: help below it, or search again a move
    // that a helper has not finished (it may have been put aside).
    for (;;) {
        if (Halted(*sp)) {
            aborted_ = true;
            return -1;
        }
        aborted_ = false;  // what stopped this thread was this split point's end
        if (sp->over.load(std::memory_order_acquire)) break;
        if (const auto below = pool_->Join(sp.get())) {
            TakeMoves(below);
        } else if (const int i = sp->Unfinished(); i >= 0) {
            std::shared_ptr<SplitPoint> outer = std::exchange(sp_, sp);
            SearchMove(*sp, i);
            sp_ = std::move(outer);
        } else {
            for (int k = 0; k < 16; ++k) CpuPause();
        }
    }
    return sp->cut.load(std::memory_order_acquire) ? 1 : 0;
}

Bounds Searcher::StartBounds(const InternalBoard& board, bool builderToMove) const {
    Bounds b;
    if (builderToMove) {
        b.lower = QuickLower(board);
        b.upper = TrivialUpper(board);
        return b;
    }
    // King to move: the roomiest step's trivial bound; the first step holds 1.
    const MoveList steps = KingMoves(board);
    if (steps.count == 0) return {0, 0, -1};
    b.lower = 1;
    b.upper = 0;
    for (int i = 0; i < steps.count; ++i) {
        InternalBoard next = board;
        next.king = steps.squares[i];
        b.upper = std::max(b.upper, TrivialUpper(next));
    }
    b.best = steps.squares[0];
    return b;
}

Bounds Searcher::SolveBuilder(const InternalBoard& board, int maxBudget) {
    Bounds b = StartBounds(board, true);
    const Canonical key = Canonicalise(board);
    if (TableEntry e; table_.Find(key.walls, key.king, e)) {
        b.lower = std::max<int>(b.lower, e.lower);
        b.upper = std::min<int>(b.upper, e.upper);
    }
    for (int n = b.lower; n <= std::min(maxBudget, b.upper); ++n) {
        Bits zone = 0;
        int best = -1;
        bool traps = BuilderTraps(board, n, zone, &best);
        if (aborted_) break;
        if (traps) {
            b.upper = n;
            b.best = best;
            break;
        }
        b.lower = n + 1;
    }
    if (b.lower > b.upper) b.lower = b.upper;  // only when maxBudget was passed by the trivial bound
    return b;
}

Bounds Searcher::SolveKing(const InternalBoard& board, int maxBudget) {
    Bounds b = StartBounds(board, false);
    if (b.upper == 0) return b;
    for (int n = 1; n <= std::min(maxBudget, b.upper); ++n) {
        Bits zone = 0;
        int best = -1;
        bool trapped = KingTrapped(board, n, zone, &best);
        if (aborted_) break;
        if (trapped) {
            b.upper = n;
            break;
        }
        b.lower = n + 1;
        b.best = best;
    }
    if (b.lower > b.upper) b.lower = b.upper;
    return b;
}

}  // namespace engine
