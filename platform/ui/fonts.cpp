// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ui/fonts.h"

#include <QtMath>

namespace platform::ui {

namespace {

// Ascent plus descent of Arial (and of Liberation Sans) per em, in font units.
constexpr double kCellPerEm = 2288.0 / 2048.0;

QFont Liberation(int pixelSize) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    // Full hinting keeps small accents apart from the letters: an acute
    // stays a stroke above the stem instead of merging into a dot.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

}  // namespace

// 8 points on the 96 dpi screens the layout assumes.
QFont DialogFont() { return Liberation(11); }

QFont ArialFont(int pixelHeight, bool bold) {
    QFont font = Liberation(qRound(pixelHeight / kCellPerEm));
    font.setBold(bold);
    return font;
}

}  // namespace platform::ui
