// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Work over a range split into one share a core.

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {

// Runs work(from, to) over shares of [0, count) on every core; a count below
// small, or no thread to be had, on this thread alone.
template <class F>
void InShares(std::size_t count, std::size_t small, F work) {
    const std::size_t threads = count < small ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 64);
    const std::size_t share = (count + threads - 1) / threads;
    std::vector<std::thread> pool;
    pool.reserve(threads);
    std::size_t done = share;
    for (; done < count; done += share) {
        try {
            pool.emplace_back(work, done, std::min(count, done + share));
        } catch (const std::system_error&) {
            break;
        }
    }
    work(0, std::min(count, share));
    if (done < count) work(done, count);
    for (auto& th : pool) th.join();
}

}  // namespace engine
