// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Split points: once a node's first move is searched, its other moves go
// to whichever threads are idle ("young brothers wait"). A builder's node
// is shared while every wall fails, a king's node while every step is
// trapped; the move that decides it otherwise cuts the split point, and
// every thread below it stops. No thread waits for another: the owner
// searches again a move a helper has not finished, and whoever finishes
// a move first gives its result.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/position.h"

namespace engine {

// A moment's wait in a loop that watches other threads.
inline void CpuPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// A lock for sections of a few instructions: a thread that waits for it
// spins instead of sleeping, so that it never waits to be woken.
class SpinLock {
public:
    void lock() {
        for (;;) {
            if (!locked_.exchange(true, std::memory_order_acquire)) return;
            while (locked_.load(std::memory_order_relaxed)) CpuPause();
        }
    }
    void unlock() { locked_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> locked_{false};
};

struct SplitPoint {
    SplitPoint(const InternalBoard& at, int wallsLeft, bool builderNode, const std::uint8_t* first, int moveCount,
               Bits allowedWalls, std::shared_ptr<SplitPoint> above)
        : board(at), n(wallsLeft), builder(builderNode), count(moveCount), parent(std::move(above)),
          allowed(allowedWalls) {
        std::copy(first, first + moveCount, moves);
    }

    // Whether this split point, or one that it lies under, needs no more work.
    bool Over() const {
        for (const SplitPoint* s = this; s; s = s->parent.get())
            if (s->over.load(std::memory_order_acquire)) return true;
        return false;
    }
    bool Under(const SplitPoint* above) const {
        for (const SplitPoint* s = this; s; s = s->parent.get())
            if (s == above) return true;
        return false;
    }
    // The next move no thread has taken, or -1.
    int Take() {
        const int i = next.fetch_add(1, std::memory_order_relaxed);
        if (i >= count) {
            Drain();
            return -1;
        }
        state[i].store(kTaken, std::memory_order_relaxed);
        return i;
    }
    bool Offering() const { return !drained.load(std::memory_order_relaxed); }
    // A move taken and not yet finished, for its owner to search again, or -1.
    int Unfinished() const {
        for (int i = 0; i < count; ++i)
            if (state[i].load(std::memory_order_relaxed) == kTaken) return i;
        return -1;
    }
    // Move i settled: a wall that traps, or a step that survives (with its zone).
    void Decide(int i, Bits moveZone) {
        {
            std::lock_guard<SpinLock> lock(mutex);
            if (!cut.load(std::memory_order_relaxed)) {
                decider = moves[i];
                cutZone = moveZone;
                cut.store(true, std::memory_order_release);
            }
        }
        Finish(i);
        over.store(true, std::memory_order_release);
        Drain();
    }
    // Move i settled without deciding: a wall that fails narrows the walls
    // still worth trying to its zone; a step that is trapped needs nothing.
    void Settle(int i, Bits zone) {
        if (builder) {
            allowed.fetch_and(zone, std::memory_order_relaxed);
            std::lock_guard<SpinLock> lock(mutex);
            unionZone |= zone;
        }
        Finish(i);
    }
    // Move i needs no search: a wall outside the zone of one that failed.
    void Skip(int i) { Finish(i); }
    // Nothing more to hand out here.
    void Drain() {
        if (offered && !drained.exchange(true, std::memory_order_relaxed))
            offered->fetch_sub(1, std::memory_order_relaxed);
    }

    const InternalBoard board;
    const int n;
    const bool builder;
    std::uint8_t moves[64];
    const int count;
    const std::shared_ptr<SplitPoint> parent;  // the split point the owner works under
    std::uint8_t killers[65];                  // the owner's, for the threads that join
    std::atomic<Bits> allowed;
    std::atomic<bool> cut{false};
    std::atomic<bool> over{false};  // cut, or every move settled
    SpinLock mutex;
    Bits unionZone = 0;  // of the walls that failed
    int decider = -1;
    Bits cutZone = 0;
    std::atomic<int>* offered = nullptr;  // the pool's count of split points with moves to hand out

private:
    static constexpr std::uint8_t kFree = 0, kTaken = 1, kDone = 2;
    void Finish(int i) {
        if (state[i].exchange(kDone, std::memory_order_acq_rel) != kDone &&
            settled.fetch_add(1, std::memory_order_acq_rel) + 1 == count)
            over.store(true, std::memory_order_release);
    }
    std::atomic<int> next{0};
    std::atomic<std::uint8_t> state[64] = {};
    std::atomic<int> settled{0};
    std::atomic<bool> drained{false};
};

// The open split points of one search.
class SplitPool {
public:
    void Open(const std::shared_ptr<SplitPoint>& s) {
        std::lock_guard<SpinLock> lock(mutex_);
        open_.push_back(s);
        s->offered = &offered_;
        offered_.fetch_add(1, std::memory_order_release);
    }
    // No thread joins it from here on.
    void Close(const std::shared_ptr<SplitPoint>& s) {
        std::lock_guard<SpinLock> lock(mutex_);
        open_.erase(std::find(open_.begin(), open_.end(), s));
        s->Drain();
    }
    // The open split point with the most walls left that still has moves
    // to hand out (under above, when given).
    std::shared_ptr<SplitPoint> Join(const SplitPoint* above) {
        // Threads that wait look here first: the lock only when there is work.
        if (offered_.load(std::memory_order_acquire) <= 0) return nullptr;
        std::lock_guard<SpinLock> lock(mutex_);
        std::shared_ptr<SplitPoint> best;
        for (const auto& s : open_) {
            if (!s->Offering() || s->Over() || (above && !s->Under(above))) continue;
            if (!best || s->n > best->n) best = s;
        }
        return best;
    }

    // Helpers waiting for a split point to join.
    std::atomic<int> idle{0};

private:
    SpinLock mutex_;
    std::vector<std::shared_ptr<SplitPoint>> open_;
    std::atomic<int> offered_{0};
};

}  // namespace engine
