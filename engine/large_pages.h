// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Memory for tables read at random, aligned to large pages and advised to
// use them: each read lands on a page of its own, and small pages would
// miss the address translation cache on most of them.

#include <cstddef>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine {

inline constexpr std::size_t kLargePage = std::size_t{2} << 20;

// Uninitialised; the advice is given before any page is touched.
inline void* AllocateLargePages(std::size_t bytes) {
    void* p = ::operator new(bytes, std::align_val_t{kLargePage});
#if defined(MADV_HUGEPAGE)
    if (bytes >= kLargePage) ::madvise(p, bytes, MADV_HUGEPAGE);  // advice only: fine without
#endif
    return p;
}

inline void FreeLargePages(void* p) { ::operator delete(p, std::align_val_t{kLargePage}); }

template <class T>
struct LargePageAllocator {
    using value_type = T;
    LargePageAllocator() = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateLargePages(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) { FreeLargePages(p); }
    friend bool operator==(const LargePageAllocator&, const LargePageAllocator&) { return true; }
};

template <class T>
using LargePageVector = std::vector<T, LargePageAllocator<T>>;

}  // namespace engine
