// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// JPEG files read from memory with libjpeg: full size, the accurate integer
// transform and fancy upsampling; CMYK and YCCK pictures are turned into RGB
// (Adobe's inverted inks included). Data that ends before the decoder has
// every row is a read failure (a missing end marker alone is not); anything
// libjpeg refuses, and a picture of more than kMaxPictureBytes, is invalid
// data. The image is Format_RGB32.

#include <cstdint>
#include <span>

#include <QImage>

#include "archive/decode_result.h"

namespace vxk {

// Decodes data into image; image is changed only on success. Throws
// std::bad_alloc when the image cannot be allocated.
DecodeResult ReadJpeg(std::span<const std::uint8_t> data, QImage& image);

}  // namespace vxk
