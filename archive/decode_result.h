#pragma once
// Outcome of decoding a picture held in memory.

namespace vxk {

enum class DecodeResult {
    Ok,
    ReadFailure,  // the data ends before the decoder has what it asks for
    InvalidData,  // the data is not a picture of the expected kind
};

// The largest width and height a picture of the game may have; a larger
// one is invalid data, refused before anything is allocated.
inline constexpr int kMaxPictureSide = 4096;

}  // namespace vxk
