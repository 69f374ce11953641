// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Builds Windows bitmap files for tests, with every header field settable.

#include <cstdint>
#include <optional>
#include <string>
#include <ostream>
#include <vector>

#include <QImage>

// Test output names a picture by its size and format.
inline void PrintTo(const QImage& image, std::ostream* os) {
    *os << "QImage " << image.width() << "x" << image.height() << " format " << image.format();
}

namespace archtest {

struct Bmp {
    std::string magic = "BM";
    std::uint32_t headerSize = 40;  // 40, 108 or 124 are valid
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: rows top-down
    std::uint16_t planes = 1;
    std::uint16_t bits = 24;
    std::uint32_t compression = 0;  // 0 BI_RGB, 3 BI_BITFIELDS
    std::optional<std::uint32_t> colorsUsed;  // default: palette.size() below 16 bits
    std::vector<std::uint32_t> masks;  // red, green, blue(, alpha)
    std::vector<QRgb> palette;
    std::optional<std::uint32_t> offBits;  // default: right after the palette
    std::string pixels;  // the rows as stored, padded to 4 bytes

    std::string Bytes() const;
};

// A bitmap of image in the given layout. Below 16 bits the palette is the
// list of colours of image in order of appearance (filled up to colours
// entries when given); 16 and 32 bits use masks when they are given
// (BI_BITFIELDS), BI_RGB otherwise.
Bmp EncodeBmp(const QImage& image, int bits, bool topDown = false,
              std::vector<std::uint32_t> masks = {}, std::uint32_t headerSize = 40);

// A small picture with many colours, for round trips.
QImage Pattern(int width, int height, int colours);

}  // namespace archtest
