// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/gfx/bmp_writer.h"

#include <cstdint>

#include <QSaveFile>

namespace kvrgfx {

namespace {

// Encodes a picture as a complete bitmap file in memory and writes it to disk. EncodeBmp24 puts
// both headers and then the pixel rows into one byte array through Put16 and Put32, which emit the
// low byte first whatever the host's byte order. WriteBmp24 saves that array and reports failure
// when there is nothing to encode.
void Put16(QByteArray& out, std::uint16_t v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

void Put32(QByteArray& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

// Rounds up to a multiple of four: width 5 gives 15 + 3 = 18, cut to 16; width 4 stays at 12.
int BmpRowStride(int width) { return (width * 3 + 3) & ~3; }

QByteArray EncodeBmp24(const QImage& picture) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return {};
    // RGB32 makes a scan line an array of QRgb, which the cast in the row loop relies on.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    const int stride = BmpRowStride(w);
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(stride) * static_cast<std::uint32_t>(h);
    const std::uint32_t offset = kBmpFileHeaderSize + kBmpInfoHeaderSize;

    QByteArray out;
    out.reserve(static_cast<qsizetype>(offset + pixelBytes));
    out.append("BM", 2);
    // The whole file's size: a 5 x 2 picture has 2 rows of 16 bytes, so 54 + 32 = 86.
    Put32(out, offset + pixelBytes);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, offset);

    Put32(out, kBmpInfoHeaderSize);
    Put32(out, static_cast<std::uint32_t>(w));
    Put32(out, static_cast<std::uint32_t>(h));  // positive: bottom-up
    Put16(out, 1);                               // planes
    Put16(out, 24);                              // bits per pixel
    Put32(out, 0);                               // BI_RGB
    Put32(out, pixelBytes);
    Put32(out, kBmpPixelsPerMetre);
    Put32(out, kBmpPixelsPerMetre);
    Put32(out, 0);  // colours used
    Put32(out, 0);  // important colours

    // The last row goes first, as the positive height in the header promises.
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.append(static_cast<char>(qBlue(row[x])));
            out.append(static_cast<char>(qGreen(row[x])));
            out.append(static_cast<char>(qRed(row[x])));
        }
        // Width 5 adds one zero byte, from 15 to 16; width 4 adds none.
        for (int pad = w * 3; pad < stride; ++pad) out.append('\0');
    }
    return out;
}

bool WriteBmp24(const QImage& picture, const QString& path) {
    const QByteArray bytes = EncodeBmp24(picture);
    if (bytes.isEmpty()) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) return false;
    // QSaveFile replaces the target at commit, so an earlier return leaves an existing file as it
    // was.
    return file.commit();
}

}  // namespace kvrgfx
