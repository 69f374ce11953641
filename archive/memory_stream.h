#pragma once
// A growable byte buffer with a position, the stream type of the archive
// module. Reads stop at the end; writes at the position overwrite and grow.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vxk {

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
    // Makes room for size bytes in all without changing the content.
    void Reserve(std::size_t size) { bytes_.reserve(size); }
    // Empties the stream and releases its memory.
    void Clear();

private:
    std::vector<std::uint8_t> bytes_;
    std::int64_t position_ = 0;
};

}  // namespace vxk
