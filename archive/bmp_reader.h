// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Windows bitmap files read from memory.
//
// Accepted: the file header "BM"; the 12-byte OS/2 core header (1, 4, 8 or
// 24 bits, 3-byte palette entries) or an info header of 40, 108 or 124
// bytes; 1, 4 and 8 bits through a palette, 4 and 8 bits also run-length
// coded (RLE4, RLE8), 16 and 32 bits as BI_RGB or BI_BITFIELDS, 24 bits as
// BI_RGB; rows bottom-up or top-down (run-length codes bottom-up only).
// Every other compression is invalid data, and so is a picture of more than
// kMaxPictureBytes. A pixel index beyond the palette reads as black. The
// image is Format_RGB32, or Format_ARGB32 when bit fields give an alpha mask.

#include <cstdint>
#include <span>

#include <QImage>

#include "archive/decode_result.h"

namespace vxk {

// Decodes data into image; image is changed only on success. Throws
// std::bad_alloc when the image cannot be allocated.
DecodeResult ReadBmp(std::span<const std::uint8_t> data, QImage& image);

}  // namespace vxk
