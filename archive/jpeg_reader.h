#pragma once
// JPEG files read from memory with libjpeg: full size, the accurate integer
// transform and fancy upsampling. Data that ends before the decoder is done
// is a read failure; anything libjpeg refuses is invalid data. The image is
// Format_RGB32.

#include <cstdint>
#include <span>

#include <QImage>

#include "archive/decode_result.h"

namespace vxk {

// Decodes data into image; image is changed only on success. Throws
// std::bad_alloc when the image cannot be allocated.
DecodeResult ReadJpeg(std::span<const std::uint8_t> data, QImage& image);

}  // namespace vxk
