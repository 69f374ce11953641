// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The shared transposition table: what a probe returns was stored whole for
// that very position, whatever other threads write into the same buckets.

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "engine/transposition.h"

namespace {

using engine::Bits;
using engine::TableEntry;
using engine::TranspositionTable;

// Every field of a position's entry follows from its key, so a torn entry shows.
Bits WallsOf(std::uint64_t id) { return id * 0x9E3779B97F4A7C15ull | 1; }
int KingOf(std::uint64_t id) { return static_cast<int>(id % 63) + 1; }
int LowerOf(std::uint64_t id, int round) { return 1 + static_cast<int>((id + round) % 60); }
Bits ZoneOf(std::uint64_t id, int lower) { return WallsOf(id) ^ (Bits{0xA5A5A5A5} * static_cast<Bits>(lower)); }
int UpperOf(std::uint64_t id) { return 61 + static_cast<int>(id % 2); }
int BestOf(std::uint64_t id) { return static_cast<int>(id % 64); }

TEST(TranspositionTable, KeepsTheTightestBoundsOfAPosition) {
    TranspositionTable t(std::size_t{1} << 16);
    TableEntry e;
    EXPECT_FALSE(t.Find(5, 3, e));
    t.StoreLower(5, 3, 4, 0xf0);
    t.StoreLower(5, 3, 3, 0x0f);  // looser: kept out
    t.StoreUpper(5, 3, 9, 12);
    t.StoreUpper(5, 3, 11, 13);
    ASSERT_TRUE(t.Find(5, 3, e));
    EXPECT_EQ(e.lower, 4);
    EXPECT_EQ(e.zone, Bits{0xf0});
    EXPECT_EQ(e.upper, 9);
    EXPECT_EQ(e.best, 12);
    EXPECT_FALSE(t.Find(5, 4, e));
    EXPECT_FALSE(t.Find(6, 3, e));
    t.Clear();
    EXPECT_FALSE(t.Find(5, 3, e));
}

// Tables of a few kilobytes are set up on the caller's thread, large ones on
// every core: either way a new or cleared table holds nothing, not even for
// the board whose key is all zero bits, as memory never written reads.
TEST(TranspositionTable, ANewOrClearedTableHoldsNothing) {
    std::mt19937_64 rng(7);
    for (const std::size_t bytes : {std::size_t{4} << 10, std::size_t{64} << 20}) {
        TranspositionTable t(bytes);
        TableEntry e;
        for (int king = 0; king < 64; ++king) EXPECT_FALSE(t.Find(0, king, e)) << bytes << " king " << king;
        std::vector<std::pair<Bits, int>> stored;
        for (int i = 0; i < 20000; ++i) {
            stored.emplace_back(rng(), static_cast<int>(rng() % 64));
            t.StoreUpper(stored.back().first, stored.back().second, 7, 3);
        }
        EXPECT_TRUE(t.Find(stored.back().first, stored.back().second, e));
        t.Clear();
        for (const auto& [walls, king] : stored) ASSERT_FALSE(t.Find(walls, king, e)) << bytes;
        EXPECT_FALSE(t.Find(0, 0, e));
    }
}

TEST(TranspositionTable, BucketsKeepSeveralPositionsOfOneSlot) {
    // A table of one bucket: every position lands in it.
    TranspositionTable t(64);
    ASSERT_EQ(t.Slots(), 2u);
    t.StoreLower(1, 1, 5, 1);
    t.StoreLower(2, 2, 7, 2);
    TableEntry e;
    ASSERT_TRUE(t.Find(1, 1, e));
    EXPECT_EQ(e.lower, 5);
    ASSERT_TRUE(t.Find(2, 2, e));
    EXPECT_EQ(e.lower, 7);
    // A third position replaces the entry of less work.
    t.StoreLower(3, 3, 9, 3);
    EXPECT_FALSE(t.Find(1, 1, e));
    EXPECT_TRUE(t.Find(2, 2, e));
    EXPECT_TRUE(t.Find(3, 3, e));
}

struct Crowd {
    std::size_t bytes;  // small tables: every bucket is fought over
    int threads;
};

class SharedTable : public ::testing::TestWithParam<Crowd> {};

TEST_P(SharedTable, NoProbeSeesATornEntry) {
    const Crowd crowd = GetParam();
    TranspositionTable t(crowd.bytes);
    std::atomic<bool> go{false};
    std::atomic<long> bad{0}, hits{0};
    std::vector<std::thread> pool;
    for (int k = 0; k < crowd.threads; ++k)
        pool.emplace_back([&, k] {
            std::mt19937_64 rng(static_cast<std::uint64_t>(k) + 1);
            while (!go) std::this_thread::yield();
            for (int i = 0; i < 200000; ++i) {
                const std::uint64_t id = rng() % 97;
                const int round = static_cast<int>(rng() % 60);
                if (rng() % 2) {
                    const int lower = LowerOf(id, round);
                    t.StoreLower(WallsOf(id), KingOf(id), lower, ZoneOf(id, lower));
                } else {
                    t.StoreUpper(WallsOf(id), KingOf(id), UpperOf(id), BestOf(id));
                }
                TableEntry e;
                const std::uint64_t probe = rng() % 97;
                if (!t.Find(WallsOf(probe), KingOf(probe), e)) continue;
                ++hits;
                const bool lowerOk = e.lower == 0 ? e.zone == 0 : e.zone == ZoneOf(probe, e.lower);
                const bool upperOk = e.upper == engine::kNoUpper
                                         ? e.best == engine::kNoSquare
                                         : e.upper == UpperOf(probe) && e.best == BestOf(probe);
                if (e.walls != WallsOf(probe) || e.king != KingOf(probe) || !lowerOk || !upperOk) ++bad;
            }
        });
    go = true;
    for (auto& th : pool) th.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_GT(hits.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Threads, SharedTable,
                         ::testing::Values(Crowd{128, 2}, Crowd{128, 8}, Crowd{1024, 14}, Crowd{4096, 4}),
                         [](const auto& p) {
                             return std::to_string(p.param.bytes) + "Bytes_" + std::to_string(p.param.threads) +
                                    "Threads";
                         });

}  // namespace
