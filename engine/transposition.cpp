// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/transposition.h"

#include <algorithm>
#include <new>

#include "engine/large_pages.h"
#include "engine/shares.h"

namespace engine {

namespace {

// Turns a position into a bucket index, then reads or merges its proven bounds in one of that
// bucket's slots. King, bounds, best wall and version share the single word meta, so one atomic
// store publishes a change to all of them, while walls and zone sit in words of their own and
// count only under an unchanged version. Store claims a slot by moving meta to an odd version,
// writes, then moves it to the next even one; Find checks meta before and after its reads. The
// constructor and Clear both fill the slots through Empty, split over the cores.
constexpr std::uint64_t kVersionStep = std::uint64_t{1} << 32;
constexpr std::uint64_t kPayload = kVersionStep - 1;

// One byte each, king lowest: king 10, lower 3, upper 5, best 20 give 0x1405030A. The mask keeps a
// negative value from spilling into the other fields.
std::uint64_t Pack(int king, int lower, int upper, int best) {
    return static_cast<std::uint64_t>(king & 0xff) | static_cast<std::uint64_t>(lower & 0xff) << 8 |
           static_cast<std::uint64_t>(upper & 0xff) << 16 | static_cast<std::uint64_t>(best & 0xff) << 24;
}
int KingOf(std::uint64_t m) { return static_cast<int>(m & 0xff); }
int LowerOf(std::uint64_t m) { return static_cast<int>((m >> 8) & 0xff); }
int UpperOf(std::uint64_t m) { return static_cast<int>((m >> 16) & 0xff); }
int BestOf(std::uint64_t m) { return static_cast<int>((m >> 24) & 0xff); }
bool Busy(std::uint64_t m) { return (m >> 32) & 1; }

// The version bits are 0, so an empty slot counts as idle and can be claimed at once.
const std::uint64_t kEmpty = Pack(kNoSquare, 0, kNoUpper, kNoSquare);

// Buckets set up on the caller's thread alone (4 MB).
constexpr std::size_t kSmallTable = std::size_t{1} << 16;

// Work a stored proof stands for: its budget.
int Work(std::uint64_t m) {
    // A missing upper bound is 0xff and would otherwise outrank every real proof. Lower 6 alone
    // counts as 5, the budget that failed; with upper 9 it counts as 9.
    const int upper = UpperOf(m) == kNoUpper ? 0 : UpperOf(m);
    return std::max(LowerOf(m) - 1, upper);
}

}  // namespace

std::uint64_t TranspositionTable::Hash(Bits walls, int king) {
    std::uint64_t h = walls * 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(king) + 1) * 0xC2B2AE3D27D4EB4Full;
    // Multiplication carries only upwards, and the bucket index uses the low bits, so the shifts
    // fold the high bits back down.
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return h;
}

void TranspositionTable::Release::operator()(Bucket* buckets) const {
    FreeLargePages(buckets);
}

TranspositionTable::TranspositionTable(std::size_t bytes) {
    // Ends at the largest power of two that fits, so that a mask can pick the bucket: 1000 bytes
    // give 8 buckets of 64. At least one bucket is made, however small the request.
    std::size_t n = 1;
    while (n * 2 * sizeof(Bucket) <= bytes) n *= 2;
    // Gigabytes take seconds to set up on one core.
    buckets_.reset(static_cast<Bucket*>(AllocateLargePages(n * sizeof(Bucket))));
    mask_ = n - 1;
    InShares(n, kSmallTable, [this](std::size_t from, std::size_t to) { Empty(from, to, true); });
}

void TranspositionTable::Empty(std::size_t from, std::size_t to, bool construct) {
    for (std::size_t i = from; i < to; ++i) {
        // The constructor's memory is raw, so the atomics must be created before they are stored
        // to; Clear finds them already there.
        if (construct) new (&buckets_[i]) Bucket;
        for (Slot& s : buckets_[i].slot) {
            s.walls.store(0, std::memory_order_relaxed);
            s.zone.store(0, std::memory_order_relaxed);
            s.meta.store(kEmpty, std::memory_order_relaxed);
        }
    }
}

void TranspositionTable::Clear() {
    InShares(mask_ + 1, kSmallTable, [this](std::size_t from, std::size_t to) { Empty(from, to, false); });
}

bool TranspositionTable::Find(std::uint64_t hash, Bits walls, int king, TableEntry& out) const {
    const Bucket& b = buckets_[hash & mask_];
    for (const Slot& s : b.slot) {
        // Acquire pairs with the release at the end of Store: walls and zone are at least as new
        // as this version.
        const std::uint64_t before = s.meta.load(std::memory_order_acquire);
        if (Busy(before) || KingOf(before) != king) continue;
        if (s.walls.load(std::memory_order_relaxed) != walls) continue;
        const Bits zone = s.zone.load(std::memory_order_relaxed);
        // A writer that came in between changed the version: what was read may be torn.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (s.meta.load(std::memory_order_relaxed) != before) return false;
        out.walls = walls;
        out.zone = zone;
        out.king = static_cast<std::uint8_t>(king);
        // The bounds come from the word already checked, not from a fresh load, so they belong
        // with the zone.
        out.lower = static_cast<std::uint8_t>(LowerOf(before));
        out.upper = static_cast<std::uint8_t>(UpperOf(before));
        out.best = static_cast<std::uint8_t>(BestOf(before));
        return true;
    }
    return false;
}

void TranspositionTable::Store(Bits walls, int king, int lower, Bits zone, int upper, int best) {
    Bucket& b = buckets_[Hash(walls, king) & mask_];
    // The position's own entry, else the one whose proof stood for less work.
    Slot* target = nullptr;
    // Above any Work value, so the first slot always becomes a target; a tie keeps the earlier
    // slot.
    int targetWork = 1 << 30;
    for (Slot& s : b.slot) {
        const std::uint64_t m = s.meta.load(std::memory_order_relaxed);
        if (KingOf(m) == king && s.walls.load(std::memory_order_relaxed) == walls) {
            target = &s;
            break;
        }
        // An empty slot ranks below even a proof of no work, so it is filled before anything is
        // replaced.
        const int w = KingOf(m) == kNoSquare ? -1 : Work(m);
        if (w < targetWork) {
            target = &s;
            targetWork = w;
        }
    }
    // Read afresh, since another thread may have changed the slot after the scan; the exchange
    // below succeeds only if meta still equals this value.
    std::uint64_t m = target->meta.load(std::memory_order_relaxed);
    // Nothing new for the position's own entry: its line stays unwritten,
    // so the other threads' copies of it stay valid.
    if (KingOf(m) == king && target->walls.load(std::memory_order_relaxed) == walls && lower <= LowerOf(m) &&
        upper >= UpperOf(m))
        return;
    if (Busy(m) || !target->meta.compare_exchange_strong(m, m + kVersionStep, std::memory_order_relaxed))
        return;  // another writer has it: the store is dropped
    // Keeps the writes below from being seen ahead of the odd version: a reader that meets a new
    // walls or zone then also finds meta changed.
    std::atomic_thread_fence(std::memory_order_release);
    // The entry is ours until its version is even again.
    const bool same = KingOf(m) == king && target->walls.load(std::memory_order_relaxed) == walls;
    int newLower = same ? LowerOf(m) : 0, newUpper = same ? UpperOf(m) : kNoUpper;
    int newBest = same ? BestOf(m) : kNoSquare;
    Bits newZone = same ? target->zone.load(std::memory_order_relaxed) : 0;
    // The zone changes only along with the lower bound it proves. Storing lower 5 over bounds 3 to
    // 9 leaves 5 to 9, with the old best wall kept.
    if (lower > newLower) {
        newLower = lower;
        newZone = zone;
    }
    if (upper < newUpper) {
        newUpper = upper;
        newBest = best;
    }
    if (!same) target->walls.store(walls, std::memory_order_relaxed);
    target->zone.store(newZone, std::memory_order_relaxed);
    // Here m still holds the version from before the claim, so two steps lead past the odd one: 6,
    // then 7 while writing, then 8.
    target->meta.store(((m & ~kPayload) + 2 * kVersionStep) | Pack(king, newLower, newUpper, newBest),
                       std::memory_order_release);
}

}  // namespace engine
