// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/archive/bmp_writer.h"

#include <algorithm>
#include <bit>

namespace archtest {

namespace {

// Appends v low byte first, the byte order of bitmap fields, whatever the host's own order: 0x0102
// becomes the bytes 02 01.
void Put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Scales value from 0..255 to the width of mask, rounding to nearest, and moves it into the mask's
// position. For 128 and 0x7C00 the shift is 10 and max is 31, so (3968 + 127) / 255 = 16 and the
// result is 0x4000. The mask must be one unbroken run of bits.
std::uint32_t Quantize(int value, std::uint32_t mask) {
    // countr_zero(0) is 32, and shifting a 32-bit value by that much is undefined.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint32_t max = mask >> shift;
    return ((static_cast<std::uint32_t>(value) * max + 127) / 255) << shift;
}

}  // namespace

std::string Bmp::Bytes() const {
    // With a 40-byte header the masks follow it as a block of their own; longer headers carry them
    // inside.
    const bool maskBlock = headerSize == 40 && compression == 3;
    const std::uint32_t colors = colorsUsed.value_or(bits < 16 ? static_cast<std::uint32_t>(palette.size()) : 0);
    // Where the pixels really start. A 24-bit picture without palette gives 14 + 40 = 54; three
    // masks after a 40-byte header give 66.
    const std::uint32_t pixelsAt = 14 + headerSize + (maskBlock ? 4 * static_cast<std::uint32_t>(masks.size()) : 0) +
                                   4 * static_cast<std::uint32_t>(palette.size());
    std::string out = magic;
    Put32(out, pixelsAt + static_cast<std::uint32_t>(pixels.size()));
    Put32(out, 0);
    // An explicit offBits changes only this field; the pixels stay where they are.
    Put32(out, offBits.value_or(pixelsAt));
    std::string header;
    Put32(header, headerSize);
    Put32(header, static_cast<std::uint32_t>(width));
    Put32(header, static_cast<std::uint32_t>(height));
    Put16(header, planes);
    Put16(header, bits);
    Put32(header, compression);
    Put32(header, static_cast<std::uint32_t>(pixels.size()));
    Put32(header, 2835);
    Put32(header, 2835);
    Put32(header, colors);
    Put32(header, 0);
    if (headerSize > 40) {
        for (std::size_t i = 0; i < 4; ++i) Put32(header, i < masks.size() ? masks[i] : 0);
        Put32(header, 0x73524742);  // 'sRGB'
    }
    // Zero-fills the rest of a 108 or 124 byte header. The upper bound keeps a test's huge
    // headerSize a mere field value instead of an allocation.
    if (header.size() < headerSize && headerSize <= 124) header.resize(headerSize, '\0');
    out += header;
    if (maskBlock)
        for (std::uint32_t m : masks) Put32(out, m);
    for (QRgb c : palette) {
        out += static_cast<char>(qBlue(c));
        out += static_cast<char>(qGreen(c));
        out += static_cast<char>(qRed(c));
        out += '\0';
    }
    return out + pixels;
}

Bmp EncodeBmp(const QImage& source, int bits, bool topDown, std::vector<std::uint32_t> masks,
              std::uint32_t headerSize) {
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    Bmp bmp;
    bmp.headerSize = headerSize;
    bmp.width = image.width();
    bmp.height = topDown ? -image.height() : image.height();
    bmp.bits = static_cast<std::uint16_t>(bits);
    bmp.masks = masks;
    bmp.compression = masks.empty() ? 0 : 3;
    if (bits <= 8) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Alpha is forced to opaque here and in the index search below, so pixels that
                // differ only in alpha share an entry and the search finds its colour.
                QRgb c = image.pixel(x, y) | 0xFF000000u;
                if (std::find(bmp.palette.begin(), bmp.palette.end(), c) == bmp.palette.end())
                    bmp.palette.push_back(c);
            }
    }
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4 = 16
    // bytes.
    const std::size_t stride = (static_cast<std::size_t>(image.width()) * bits + 31) / 32 * 4;
    for (int row = 0; row < image.height(); ++row) {
        const int y = topDown ? row : image.height() - 1 - row;
        std::string line(stride, '\0');
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (bits <= 8) {
                const auto index = static_cast<unsigned>(
                    std::find(bmp.palette.begin(), bmp.palette.end(), c | 0xFF000000u) - bmp.palette.begin());
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                // The leftmost pixel takes the highest bits. With 4 bits and x = 3, bit is 12, so
                // the index lands in the low half of byte 1. The palette must fit in 2^bits
                // entries, or an index would spill into its neighbours.
                line[bit / 8] = static_cast<char>(line[bit / 8] | (index << (8 - bits - bit % 8)));
            } else if (bits == 24) {
                line[3 * x] = static_cast<char>(qBlue(c));
                line[3 * x + 1] = static_cast<char>(qGreen(c));
                line[3 * x + 2] = static_cast<char>(qRed(c));
            } else {
                std::uint32_t v = 0;
                if (masks.empty()) {
                    // Without masks 16 bits means 5-5-5 with the top bit clear, and 32 bits leaves
                    // the top byte zero.
                    v = bits == 16 ? (Quantize(qRed(c), 0x7C00) | Quantize(qGreen(c), 0x03E0) | Quantize(qBlue(c), 0x001F))
                                   : (c & 0x00FFFFFFu);
                } else {
                    // A non-empty mask list needs at least red, green and blue; alpha is stored
                    // only when a fourth is given.
                    v = Quantize(qRed(c), masks[0]) | Quantize(qGreen(c), masks[1]) | Quantize(qBlue(c), masks[2]) |
                        (masks.size() > 3 ? Quantize(qAlpha(c), masks[3]) : 0);
                }
                for (int i = 0; i < bits / 8; ++i) line[bits / 8 * x + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
            }
        }
        bmp.pixels += line;
    }
    return bmp;
}

QImage Pattern(int width, int height, int colours) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // colours must be above zero. It bounds the number of different k, and so of different
            // pixel values.
            const int k = (x * 7 + y * 3) % colours;
            // Alpha cycles through 255, 195 and 135. For k = 4 the pixel is red 212, green 172,
            // blue 182, alpha 195.
            image.setPixel(x, y, qRgba((k * 53) % 256, (k * 97 + 40) % 256, (k * 151 + 90) % 256, 255 - k % 3 * 60));
        }
    return image;
}

}  // namespace archtest
