// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Transposition table of proven bounds, keyed by the canonical board and
// shared by every thread of a search. Each entry keeps the value's bounds
// and, for a lower bound, the squares its proof depends on (in canonical
// orientation).
//
// Lock-free: a bucket of two entries fills one cache line. Each entry has a
// version word (a seqlock): a writer makes it odd while it writes, a reader
// keeps only what it read between two equal even versions, and a writer
// that finds the entry busy drops its store. A torn entry is never read as
// a bound; a lost store only costs a search again.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/position.h"

namespace engine {

// No upper bound stored yet.
inline constexpr std::uint8_t kNoUpper = 0xff;

struct TableEntry {
    Bits walls = 0;
    Bits zone = 0;        // squares the lower bound's proof reads
    std::uint8_t king = kNoSquare;
    std::uint8_t lower = 0;         // value >= lower
    std::uint8_t upper = kNoUpper;  // value <= upper
    std::uint8_t best = kNoSquare;  // wall of the upper bound, canonical orientation
};

class TranspositionTable {
public:
    explicit TranspositionTable(std::size_t bytes);

    static std::uint64_t Hash(Bits walls, int king);
    // Starts loading the bucket of a hash into the cache.
    void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&buckets_[hash & mask_]); }

    // A consistent copy of the entry for (walls, king), if there is one.
    bool Find(Bits walls, int king, TableEntry& out) const { return Find(Hash(walls, king), walls, king, out); }
    bool Find(std::uint64_t hash, Bits walls, int king, TableEntry& out) const;
    // Tightens the stored bounds; replaces another position in the bucket.
    void StoreLower(Bits walls, int king, int lower, Bits zone) { Store(walls, king, lower, zone, kNoUpper, kNoSquare); }
    void StoreUpper(Bits walls, int king, int upper, int best) { Store(walls, king, 0, 0, upper, best); }
    // Not while a search uses the table.
    void Clear();
    std::size_t Slots() const { return (mask_ + 1) * kWays; }

private:
    static constexpr int kWays = 2;
    struct alignas(32) Slot {
        std::atomic<std::uint64_t> walls{0};
        std::atomic<std::uint64_t> zone{0};
        // Version (high 32 bits, odd while written), then best, upper, lower and king.
        std::atomic<std::uint64_t> meta{0};
    };
    struct alignas(64) Bucket {
        Slot slot[kWays];
    };
    static_assert(sizeof(Bucket) == 64);

    // The buckets live in raw memory on large pages, set up by every core at once.
    struct Release {
        void operator()(Bucket* buckets) const;
    };
    void Store(Bits walls, int king, int lower, Bits zone, int upper, int best);
    void Empty(std::size_t from, std::size_t to, bool construct);
    std::unique_ptr<Bucket[], Release> buckets_;
    std::size_t mask_ = 0;
};

}  // namespace engine
