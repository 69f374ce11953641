// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Pixel-art lettering: glyphs drawn without anti-aliasing, then filled with
// a banded ramp, bevelled, outlined and given a drop shadow.

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>

#include "tools/gfx/palette.h"

namespace kvrgfx {

// A font of the families the pictures may use, never anti-aliased.
QFont PixelFont(const QString& family, int pixelSize, bool bold = false, bool italic = false);

struct TextStyle {
    Ramp fill{};             // banded top to bottom: highlight, light, mid, dark
    bool bevel = true;       // lit upper-left edges, shaded lower-right
    QRgb outline = 0;        // 0: none
    int outlineWidth = 1;
    QPoint shadow{0, 0};     // offset of the drop shadow; (0, 0): none
    QRgb shadowColour = 0;
    int letterSpacing = 0;   // extra pixels between letters
};

// The size the styled text takes, outline and shadow included.
QSize StyledTextSize(const QString& text, const QFont& font, const TextStyle& style);

// Draws text with its box's top-left at topLeft (outline and shadow
// included in the box).
void DrawStyledText(QImage& target, QPoint topLeft, const QString& text, const QFont& font, const TextStyle& style);

// Plain text in one colour, without anti-aliasing; baseline at y.
void DrawPlainText(QImage& target, int x, int y, const QString& text, const QFont& font, QRgb colour);

}  // namespace kvrgfx
