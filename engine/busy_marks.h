// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Positions some thread is searching right now, shared by the threads of
// one search. A searcher that finds a move's position marked tries its other
// moves first and comes back to it later, by when the table often holds its
// proof: the threads spread over the tree instead of racing down the same
// line. A mark only reorders moves, so a lost or false mark costs time,
// never correctness.

#include <atomic>
#include <cstdint>
#include <memory>

namespace engine {

class BusyMarks {
public:
    explicit BusyMarks(int bits = 16) : mask_((std::size_t{1} << bits) - 1), slots_(new std::atomic<std::uint64_t>[mask_ + 1]) {
        for (std::size_t i = 0; i <= mask_; ++i) slots_[i].store(0, std::memory_order_relaxed);
    }

    // key: a nonzero hash of the position and the side to move.
    bool Busy(std::uint64_t key) const { return slots_[key & mask_].load(std::memory_order_relaxed) == key; }
    void Enter(std::uint64_t key) { slots_[key & mask_].store(key, std::memory_order_relaxed); }
    void Leave(std::uint64_t key) {
        std::uint64_t expected = key;
        slots_[key & mask_].compare_exchange_strong(expected, 0, std::memory_order_relaxed);
    }

private:
    std::size_t mask_;
    std::unique_ptr<std::atomic<std::uint64_t>[]> slots_;
};

}  // namespace engine
