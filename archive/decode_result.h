// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Outcome of decoding a picture held in memory.

namespace vxk {

enum class DecodeResult {
    Ok,
    ReadFailure,  // the data ends before the decoder has what it asks for
    InvalidData,  // the data is not a picture of the expected kind
};

// The most pixel memory one decoded picture may take (4 bytes a pixel); a
// larger picture is invalid data, refused before anything is allocated.
inline constexpr long long kMaxPictureBytes = 1LL << 28;

// Whether a picture of these sides (each above 0) can be held.
inline constexpr bool FitsInMemory(long long width, long long height) {
    return width <= kMaxPictureBytes / 4 / height;
}

}  // namespace vxk
