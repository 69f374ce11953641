// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/gfx/text.h"

#include <algorithm>
#include <array>
#include <vector>

#include <QFontMetrics>
#include <QPainter>

namespace kvrgfx {

namespace {

// Draws lettering with hard pixel edges. For styled text the string is painted into a scratch
// image, reduced to a one-bit mask and cropped to its ink; shadow, outline and shaded fill are
// then built from that mask, back to front. Measuring uses the same mask, so the size matches what
// is drawn, and positions refer to the box around the ink and its effects. Plain text goes through
// a layer of its own instead and is placed by its baseline.
constexpr std::array<std::array<int, 4>, 4> kBayer = {{{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}}};

// At answers false outside the mask, so the outline and bevel tests can look past its edges. A
// width of 0 means the text has no ink.
struct Mask {
    int w = 0, h = 0;
    std::vector<unsigned char> bits;
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < w && y < h && bits[static_cast<std::size_t>(y * w + x)];
    }
};

// The glyphs alone, cropped to their ink.
Mask Glyphs(const QString& text, const QFont& font, int spacing) {
    QFont f = font;
    if (spacing) f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    const QFontMetrics fm(f);
    // The spare width of one font height and the margin of 2 leave room for glyphs that reach past
    // their advance, such as slanted ones.
    const int w = fm.horizontalAdvance(text) + fm.height() + 4, h = fm.height() + 4;
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(0);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(f);
        p.setPen(QColor(255, 255, 255));
        p.drawText(2, 2 + fm.ascent(), text);
    }
    // The box starts inside out, so x1 is still -1 if no pixel was inked, and an empty mask is
    // returned.
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (qAlpha(img.pixel(x, y)) > 127) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    Mask m;
    if (x1 < 0) return m;
    m.w = x1 - x0 + 1;
    m.h = y1 - y0 + 1;
    m.bits.resize(static_cast<std::size_t>(m.w * m.h));
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x)
            m.bits[static_cast<std::size_t>(y * m.w + x)] = qAlpha(img.pixel(x + x0, y + y0)) > 127;
    return m;
}

}  // namespace

QFont PixelFont(const QString& family, int pixelSize, bool bold, bool italic) {
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferFullHinting);
    // Combining the flags yields an int, hence the cast. NoFontMerging keeps Qt from taking
    // missing glyphs from another font.
    f.setStyleStrategy(static_cast<QFont::StyleStrategy>(QFont::NoAntialias | QFont::NoSubpixelAntialias |
                                                         QFont::NoFontMerging));
    return f;
}

QSize StyledTextSize(const QString& text, const QFont& font, const TextStyle& style) {
    const Mask m = Glyphs(text, font, style.letterSpacing);
    // An outline colour of 0 means no outline, whatever the width. A mask of 40 x 10 with outline
    // 2 and shadow (3, -1) measures 47 x 15.
    const int o = style.outline ? style.outlineWidth : 0;
    return {m.w + 2 * o + std::abs(style.shadow.x()), m.h + 2 * o + std::abs(style.shadow.y())};
}

void DrawStyledText(QImage& target, QPoint topLeft, const QString& text, const QFont& font, const TextStyle& style) {
    const Mask m = Glyphs(text, font, style.letterSpacing);
    if (m.w == 0) return;
    const int o = style.outline ? style.outlineWidth : 0;
    // A shadow to the left or upwards pushes the letters the other way, so that topLeft stays the
    // corner of the whole. With outline 1 and shadow x of -2 the letters start at +3, their
    // outline at +2 and the shadow at 0.
    const int ox = topLeft.x() + o + std::max(0, -style.shadow.x());
    const int oy = topLeft.y() + o + std::max(0, -style.shadow.y());
    const auto put = [&target](int x, int y, QRgb c) {
        if (x >= 0 && y >= 0 && x < target.width() && y < target.height()) target.setPixel(x, y, c);
    };
    // True if a glyph pixel lies within o pixels in both directions, which gives the outline
    // square corners. With o = 0 it is the mask itself.
    const auto near = [&m, o](int x, int y) {
        for (int dy = -o; dy <= o; ++dy)
            for (int dx = -o; dx <= o; ++dx)
                if (m.At(x + dx, y + dy)) return true;
        return false;
    };
    // Shadow of the outlined letters, then the outline, then the fill.
    if (style.shadow != QPoint(0, 0))
        for (int y = -o; y < m.h + o; ++y)
            for (int x = -o; x < m.w + o; ++x)
                if (near(x, y)) put(ox + x + style.shadow.x(), oy + y + style.shadow.y(), style.shadowColour);
    if (style.outline)
        for (int y = -o; y < m.h + o; ++y)
            for (int x = -o; x < m.w + o; ++x)
                if (!m.At(x, y) && near(x, y)) put(ox + x, oy + y, style.outline);
    for (int y = 0; y < m.h; ++y) {
        const double t = (y + 0.5) / m.h;
        for (int x = 0; x < m.w; ++x) {
            if (!m.At(x, y)) continue;
            // Bands from bright at the top to dark at the bottom, dithered
            // where they meet.
            const double level = 4.0 - t * 3.2;
            // The fraction is compared with a 4 x 4 threshold table. In a mask 10 rows high, row 4
            // has level 2.56; its thresholds of about 0.03, 0.53, 0.16 and 0.66 lift three columns
            // in four to band 3.
            int band = static_cast<int>(level);
            if (level - band > (kBayer[static_cast<std::size_t>(y & 3)][static_cast<std::size_t>(x & 3)] + 0.5) / 16.0)
                ++band;
            // Near the bottom the level drops below 1, so the clamp is needed to keep fill entry 0
            // out of the letters.
            band = std::clamp(band, 1, 4);
            // The lower edge is tested first, so a stroke one pixel high turns dark, not bright.
            // The dark case comes to band 1 whatever the band was.
            if (style.bevel) {
                if (!m.At(x + 1, y + 1) || !m.At(x, y + 1)) band = std::max(1, std::min(band, 2) - 1);
                else if (!m.At(x - 1, y - 1) || !m.At(x, y - 1)) band = 4;
            }
            put(ox + x, oy + y, style.fill[static_cast<std::size_t>(band)]);
        }
    }
}

void DrawPlainText(QImage& target, int x, int y, const QString& text, const QFont& font, QRgb colour) {
    // The layer has the target's size, so both share coordinates and text beyond the border is cut
    // off. Copying only pixels above half alpha puts the plain opaque colour on the target, with
    // no blended edges.
    QImage layer(target.size(), QImage::Format_ARGB32);
    layer.fill(0);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setFont(font);
        p.setPen(QColor::fromRgba(colour | 0xFF000000u));
        p.drawText(x, y, text);
    }
    for (int j = 0; j < layer.height(); ++j)
        for (int i = 0; i < layer.width(); ++i)
            if (qAlpha(layer.pixel(i, j)) > 127) target.setPixel(i, j, colour | 0xFF000000u);
}

}  // namespace kvrgfx
