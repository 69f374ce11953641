// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "archive/memory_stream.h"

#include <algorithm>
#include <cstring>

namespace vxk {

// Moves bytes between callers and one growable buffer at a shared position, which reads and writes
// both advance. The position may lie past the end: a read there copies nothing, a write there
// grows the buffer first. Resizing leaves the position alone, so a caller that fills the buffer in
// place sets it separately.
std::span<const std::uint8_t> MemoryStream::Remaining() const {
    if (position_ >= Size()) return {};
    return std::span<const std::uint8_t>(bytes_).subspan(static_cast<std::size_t>(position_));
}

std::size_t MemoryStream::Read(void* destination, std::size_t size) {
    std::span<const std::uint8_t> rest = Remaining();
    std::size_t count = std::min(size, rest.size());
    if (count > 0) std::memcpy(destination, rest.data(), count);
    position_ += static_cast<std::int64_t>(count);
    return count;
}

void MemoryStream::Write(const void* source, std::size_t size) {
    if (size == 0) return;
    auto start = static_cast<std::size_t>(position_);
    const std::size_t old = bytes_.size();
    // With 4 bytes held, position 6 and size 3, the buffer grows to 9 and bytes 4 and 5 are
    // zeroed.
    if (start + size > old) {
        bytes_.resize(start + size);
        // A gap between the old end and the position reads as zeros.
        if (start > old) std::memset(bytes_.data() + old, 0, start - old);
    }
    std::memcpy(bytes_.data() + start, source, size);
    position_ += static_cast<std::int64_t>(size);
}

std::span<std::uint8_t> MemoryStream::Resize(std::size_t size) {
    const std::size_t old = bytes_.size();
    bytes_.resize(size);
    if (size > old) std::memset(bytes_.data() + old, 0, size - old);
    return bytes_;
}

std::span<std::uint8_t> MemoryStream::ResizeForOverwrite(std::size_t size) {
    // Growing may move the storage, which invalidates spans and pointers handed out earlier.
    bytes_.resize(size);
    return bytes_;
}

void MemoryStream::Clear() {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    decltype(bytes_)().swap(bytes_);
    position_ = 0;
}

}  // namespace vxk
