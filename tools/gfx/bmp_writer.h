// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Windows bitmap files as the game's archives hold them: 24 bits per pixel,
// uncompressed, a 40-byte info header, rows bottom-up and padded to four
// bytes.

#include <QByteArray>
#include <QImage>
#include <QString>

namespace kvrgfx {

inline constexpr int kBmpFileHeaderSize = 14;
inline constexpr int kBmpInfoHeaderSize = 40;
inline constexpr int kBmpPixelsPerMetre = 2835;  // 72 dpi

// The row length in the file: three bytes a pixel, padded to four.
int BmpRowStride(int width);

// The file image of picture; alpha is dropped. Empty for an empty picture.
QByteArray EncodeBmp24(const QImage& picture);

bool WriteBmp24(const QImage& picture, const QString& path);

}  // namespace kvrgfx
