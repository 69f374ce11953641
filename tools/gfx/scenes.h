// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The composed pictures: the title, the credits background, the maker's
// logo and the program's icons.

#include <QImage>

namespace kvrgfx {

QImage TitlePicture();    // 410 x 410
QImage CreditsPicture();  // 410 x 410
QImage ZantoLogo();       // 190 x 100, transparent background
QImage AppIcon(int size); // size x size, transparent background

// Sprite with its key colour made transparent.
QImage KeyToAlpha(const QImage& sprite);

}  // namespace kvrgfx
