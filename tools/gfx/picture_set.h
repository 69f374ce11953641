// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Every picture the game's data holds, by its path below the output folder
// ("/" between folders), and the writing of them.

#include <functional>
#include <vector>

#include <QImage>
#include <QString>

namespace kvrgfx {

enum class PictureFormat { Bmp, Png, Jpeg };

struct PictureEntry {
    QString path;
    PictureFormat format;
    QSize size;
    bool keyed;  // a sprite on the key colour
    std::function<QImage()> draw;
};

const std::vector<PictureEntry>& AllPictures();

inline constexpr int kJpegQuality = 90;

// Writes one picture below outDir, making its folders. False with error set
// on failure.
bool WritePicture(const PictureEntry& entry, const QImage& image, const QString& outDir, QString& error);

}  // namespace kvrgfx
