// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A growable byte buffer with a position, the stream type of the archive
// module. Reads stop at the end; writes at the position overwrite and grow.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <span>
#include <vector>

namespace vxk {

// An allocator whose value-initialisation leaves bytes as they are, so that a
// buffer about to be overwritten is not zero-filled first.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

class MemoryStream {
public:
    std::int64_t Size() const { return static_cast<std::int64_t>(bytes_.size()); }
    std::int64_t Position() const { return position_; }
    // Any position from 0 up; beyond the end a read delivers nothing and a
    // write fills the gap with zeros.
    void SetPosition(std::int64_t position) { position_ = position < 0 ? 0 : position; }

    const std::uint8_t* Data() const { return bytes_.data(); }
    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    // The bytes from the position to the end.
    std::span<const std::uint8_t> Remaining() const;

    // Copies up to size bytes from the position and advances it; the count copied.
    std::size_t Read(void* destination, std::size_t size);
    // Writes size bytes at the position and advances it.
    void Write(const void* source, std::size_t size);
    void Write(std::span<const std::uint8_t> bytes) { Write(bytes.data(), bytes.size()); }

    // Makes the stream size bytes long (new bytes are zero) and gives its
    // bytes for filling in place.
    std::span<std::uint8_t> Resize(std::size_t size);
    // As Resize, but new bytes are left undefined: for a caller that fills
    // them all.
    std::span<std::uint8_t> ResizeForOverwrite(std::size_t size);
    // Cuts the stream to size bytes (no more than it holds) without
    // releasing its memory.
    void Truncate(std::size_t size) {
        if (size < bytes_.size()) bytes_.resize(size);
    }
    // Makes room for size bytes in all without changing the content.
    void Reserve(std::size_t size) { bytes_.reserve(size); }
    // Empties the stream and releases its memory.
    void Clear();

private:
    std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>> bytes_;
    std::int64_t position_ = 0;
};

}  // namespace vxk
