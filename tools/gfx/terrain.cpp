// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/gfx/terrain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "tools/gfx/canvas.h"
#include "tools/gfx/palette.h"

namespace kvrgfx {

namespace {

// Grass as indices into the grass ramp.
struct GrassMap {
    // Cells lie row by row in idx. The code here stores 0 to 5 in them, and ToImage uses each
    // value as a position in pal::kGrass without a check.
    int w, h;
    std::vector<int> idx;
    // No bounds check: in a map 50 wide, At(50, 0) lands on the first cell of row 1. Test with In
    // first where x or y may fall outside.
    int& At(int x, int y) { return idx[static_cast<std::size_t>(y * w + x)]; }
    bool In(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    QImage ToImage() const {
        QImage out(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.setPixel(x, y, pal::kGrass[static_cast<std::size_t>(idx[static_cast<std::size_t>(y * w + x)])]);
        return out;
    }
};

// One rng feeds the noise, the tufts and the flecks in turn, so a seed gives the same map each
// time. An added or reordered draw changes everything drawn after it.
GrassMap MakeGrass(int w, int h, std::uint64_t seed) {
    Rng rng(seed);
    GrassMap g{w, h, std::vector<int>(static_cast<std::size_t>(w * h), 2)};
    ValueNoise coarse(w, h, 14, rng), fine(w, h, 6, rng);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Wide patches count more than fine grain. At n = 0.5 the level is 2.1, so a cell
            // becomes 3 only where Bayer is below 0.1 and is 2 elsewhere. The clamp keeps the
            // ground at 1 to 3, leaving the outer shades to flecks and blade tips.
            const double n = 0.7 * coarse.At(x, y) + 0.3 * fine.At(x, y);
            const double level = 1.35 + n * 1.5;  // mostly 2, patches of 1 and 3
            int base = static_cast<int>(level);
            if (level - base > Bayer(x, y)) ++base;
            g.At(x, y) = std::clamp(base, 1, 3);
        }
    // Blades may start or lean outside the map, such as a root at y = h whose stem still reaches
    // into the last rows; those outside pixels are dropped here.
    const auto set = [&g](int x, int y, int v) {
        if (g.In(x, y)) g.At(x, y) = v;
    };
    // Tufts: blades with a shaded root, a lit stem and a bright tip.
    const int tufts = w * h / 55;
    for (int i = 0; i < tufts; ++i) {
        const int x = rng.Int(0, w - 1), y = rng.Int(3, h + 1);
        const int blades = rng.Int(1, 3);
        for (int b = 0; b < blades; ++b) {
            // The first blade stands in the middle, the second two pixels left and the third two
            // pixels right. Side blades are one pixel shorter and lean outwards.
            const int bx = x + (b == 0 ? 0 : (b == 1 ? -2 : 2));
            const int len = rng.Int(2, 4) - (b == 0 ? 0 : 1);
            const int lean = b == 0 ? rng.Int(-1, 1) : (b == 1 ? -1 : 1);
            set(bx, y, 1);
            // Only the tip takes the lean. With len 3 the stem fills y - 1 and y - 2 straight
            // above the root, and the tip sits at y - 3, shifted by lean.
            for (int k = 1; k <= len; ++k) {
                const int px = bx + (k == len ? lean : 0);
                set(px, y - k, k == len ? (rng.Chance(0.35) ? 5 : 4) : 3);
            }
        }
    }
    const int flecks = w * h / 160;
    for (int i = 0; i < flecks; ++i) {
        // x stops one short of the last column to leave room for the second pixel of a fleck.
        const int x = rng.Int(0, w - 2), y = rng.Int(0, h - 1);
        set(x, y, 0);
        if (rng.Chance(0.5)) set(x + 1, y, 1);
    }
    return g;
}

// Goes back from a colour to its ramp position by exact match, alpha included. The -1 for other
// colours is what lets the shading code pass over pixels that are not grass.
int GrassIndex(QRgb c) {
    for (std::size_t i = 0; i < pal::kGrass.size(); ++i)
        if (pal::kGrass[i] == c) return static_cast<int>(i);
    return -1;
}

// Moves the shades one step up for the top face: entries 1 to 3 take the next one, entry 0 stays
// and the last is doubled.
Ramp Lifted(const Ramp& r) { return {r[0], r[2], r[3], r[4], r[4]}; }

// The limits are cumulative: 0.62 for warm, a further 0.28 for cool and the rest for moss.
const Ramp& StoneRamp(Rng& rng) {
    const double p = rng.Real();
    if (p < 0.62) return pal::kStoneWarm;
    if (p < 0.9) return pal::kStoneCool;
    return pal::kStoneMoss;
}

// One stone of the wall's face: a block with cut corners.
void Stone(PartCanvas& c, int x0, int y0, int x1, int y1, const Ramp& ramp) {
    Material m;
    m.ramp = ramp;
    m.outlined = true;
    c.Begin(m);
    // The corners are inclusive, so a difference of 3 means four pixels. Smaller stones stay plain
    // rectangles, as cut corners would eat too much of them.
    if (x1 - x0 >= 3 && y1 - y0 >= 3) {
        // The outline reaches half a unit beyond the given corners to take in the edge pixels. The
        // cuts differ, the largest being 1.5 by 1 at the top left, so the block looks less
        // regular.
        c.Polygon({{x0 + 1.0, y0 - 0.5}, {x1 - 0.0, y0 - 0.5}, {x1 + 0.5, y0 + 0.5}, {x1 + 0.5, y1 - 0.0},
                   {x1 - 0.5, y1 + 0.5}, {x0 + 0.0, y1 + 0.5}, {x0 - 0.5, y1 - 0.5}, {x0 - 0.5, y0 + 0.5}});
    } else {
        c.Rect(x0, y0, x1, y1);
    }
}

// Flecks that make a stone look rough: a mid or light pixel turns one
// shade darker or lighter.
void Roughen(QImage& img, const PartCanvas& c, Rng& rng, int x0, int y0, int x1, int y1, int count) {
    for (int i = 0; i < count; ++i) {
        // All three draws come before the coverage test, so a skipped pixel uses up as many random
        // numbers as a changed one.
        const int x = rng.Int(x0, x1), y = rng.Int(y0, y1);
        const int step = rng.Chance(0.6) ? -1 : 1;
        if (!c.Covered(x, y)) continue;
        const QRgb here = img.pixel(x, y);
        bool done = false;
        // The stone's ramp is not recorded, so it is found from the pixel's colour. Entries 2 and
        // 3 move to 1 to 4 and never to entry 0. The lifted ramp is needed for the brightest
        // shade, which is entry 3 there but 4 in the plain one.
        for (const Ramp* r : {&pal::kStoneWarm, &pal::kStoneCool, &pal::kStoneMoss})
            for (const Ramp& ramp : {*r, Lifted(*r)})
                for (std::size_t k = 2; k <= 3 && !done; ++k)
                    if (ramp[k] == here) {
                        img.setPixel(x, y, ramp[static_cast<std::size_t>(static_cast<int>(k) + step)]);
                        done = true;
                    }
    }
}

// Courses of stones filling [x0, x1] x [y0, y1]; fill is the share of
// stones laid (the rest of the course stays open mortar).
void Courses(PartCanvas& c, Rng& rng, int x0, int x1, int y0, int y1, int courseHeight, bool top,
             double fill, std::vector<std::array<int, 4>>& laid) {
    int row = 0;
    // Courses are laid from the bottom up and the top one is cut off at y0. For rows 15 to 44 with
    // height 7, four full courses end at row 17 and the last has only rows 15 and 16.
    for (int y = y1; y >= y0; y -= courseHeight, ++row) {
        const int yt = std::max(y0, y - courseHeight + 1);
        // Odd rows start 3 to 6 pixels further left, so that joints do not line up from row to
        // row.
        int x = x0 - ((row % 2) ? rng.Int(3, 6) : 0);
        while (x <= x1) {
            const int w = rng.Int(top ? 8 : 7, top ? 13 : 14);
            const int sx0 = std::max(x0, x), sx1 = std::min(x1, x + w - 1);
            // A remnant narrower than three pixels is left as mortar, and no chance is drawn for
            // it.
            if (sx1 - sx0 >= 2 && rng.Chance(fill)) {
                const Ramp& r = StoneRamp(rng);
                Stone(c, sx0, yt, sx1, y, top ? Lifted(r) : r);
                // The clipped block is kept because roughening needs the rendered image, which
                // exists only after all stones are laid.
                laid.push_back({sx0, yt, sx1, y});
            }
            x += w;
        }
    }
}

}  // namespace

QImage GrassTile(int width, int height, std::uint64_t seed) { return MakeGrass(width, height, seed).ToImage(); }

QImage BoardSquare(std::uint64_t seed) {
    GrassMap g = MakeGrass(kSquareSize, kSquareSize, seed);
    for (int i = 0; i < kSquareSize; ++i) {
        // Lit top and left rows, shaded bottom and right ones.
        g.At(i, 0) = std::min(4, g.At(i, 0) + 1);
        g.At(0, i) = std::min(4, g.At(0, i) + 1);
        g.At(i, kSquareSize - 1) = std::max(0, g.At(i, kSquareSize - 1) - 1);
        g.At(kSquareSize - 1, i) = std::max(0, g.At(kSquareSize - 1, i) - 1);
        // Every second pixel of the next row and column gets the same step, so the bevel fades out
        // instead of ending in a hard line.
        if ((i & 1) == 0) {
            g.At(i, 1) = std::min(4, g.At(i, 1) + 1);
            g.At(1, i) = std::min(4, g.At(1, i) + 1);
            g.At(i, kSquareSize - 2) = std::max(0, g.At(i, kSquareSize - 2) - 1);
            g.At(kSquareSize - 2, i) = std::max(0, g.At(kSquareSize - 2, i) - 1);
        }
    }
    return g.ToImage();
}

QImage BoardPicture() {
    QImage board(kBoardSize, kBoardSize, QImage::Format_ARGB32);
    // Squares are 50 wide at a pitch of 51, so this colour stays visible between them as the grid
    // lines.
    board.fill(pal::kGrid);
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 8; ++r) {
            // With c and r from 1 to 8 the seeds run from 1011 to 1088 without a repeat, so each
            // square has its own grass, the same on every call.
            const QImage sq = BoardSquare(static_cast<std::uint64_t>(1000 + c * 10 + r));
            for (int y = 0; y < kSquareSize; ++y)
                for (int x = 0; x < kSquareSize; ++x)
                    board.setPixel(SquareOrigin(c) + x, SquareOrigin(r) + y, sq.pixel(x, y));
        }
    return board;
}

QImage EmptySquare() { return BoardSquare(216); }

void ShadeGrass(QImage& image, double cx, double cy, double rx, double ry) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // d is 1 on the rim of the ellipse, so rx and ry must not be zero. With rx = 10, a
            // pixel 8 to the side has d = 0.64 and falls in the chequered outer zone. Shaded
            // pixels are still grass colours, so a second call over them darkens them again.
            const double u = (x - cx) / rx, v = (y - cy) / ry;
            const double d = u * u + v * v;
            if (d > 1.0) continue;
            const int i = GrassIndex(image.pixel(x, y));
            if (i < 0) continue;
            const int steps = d < 0.55 ? 2 : (((x + y) & 1) ? 1 : 2);
            image.setPixel(x, y, pal::kGrass[static_cast<std::size_t>(std::max(0, i - steps))]);
        }
}

void DrawKeyed(QImage& target, const QImage& picture, int x, int y) {
    for (int j = 0; j < picture.height(); ++j)
        for (int i = 0; i < picture.width(); ++i) {
            const QRgb c = picture.pixel(i, j);
            // Setting the alpha bits makes the key match whatever the pixel's alpha is. Other
            // pixels replace the target without blending.
            if ((c | 0xFF000000u) == kKeyColour) continue;
            if (x + i < 0 || y + j < 0 || x + i >= target.width() || y + j >= target.height()) continue;
            target.setPixel(x + i, y + j, c);
        }
}

QImage StonePanel(int width, int height, int courseHeight, std::uint64_t seed, double scale) {
    Rng rng(seed);
    PartCanvas c(width, height);
    // Scales about the outer edge of the first pixel, not its centre: x becomes (x + 0.5) * scale
    // - 0.5, so -0.5 stays in place at any scale.
    c.SetTransform(QTransform::fromTranslate(0.5, 0.5) * QTransform::fromScale(scale, scale) *
                   QTransform::fromTranslate(-0.5, -0.5));
    // Last drawing coordinate that fits: width 100 at scale 2 gives 49, whose right edge at 49.5
    // maps to 99.5, the edge of pixel 99.
    const int w = static_cast<int>(std::floor(width / scale)) - 1;
    const int h = static_cast<int>(std::floor(height / scale)) - 1;
    Material mortar = Flat(pal::kMortar);
    mortar.outlined = true;
    mortar.ramp[0] = pal::kInk;
    c.Begin(mortar);
    c.Rect(0, 0, w, h);
    std::vector<std::array<int, 4>> laid;
    Courses(c, rng, 0, w, 0, h, courseHeight, false, 1.0, laid);
    QImage img = c.Render(0);
    // The laid blocks are in drawing units, which match image pixels only at scale 1.
    if (scale == 1.0)
        for (const auto& s : laid)
            Roughen(img, c, rng, s[0] + 1, s[1] + 1, s[2] - 1, s[3] - 1, (s[2] - s[0]) * (s[3] - s[1]) / 9);
    return img;
}

QImage WallFrame(int stage) {
    stage = std::clamp(stage, 1, 3);
    QImage img = EmptySquare();
    const int x0 = 3, x1 = 45, bottom = 44;
    // The front starts at row 36, 26 or 15 for stages 1 to 3, and the top face takes the 12 rows
    // above it, so stage 3 reaches up to row 3.
    const int height = stage == 1 ? 9 : (stage == 2 ? 19 : 30);
    const int frontTop = bottom - height + 1;
    const int topTop = frontTop - 12;

    // Shadow falls to the lower right.
    for (int y = topTop + 4; y <= bottom + 4 && y < kSquareSize; ++y)
        for (int x = x0 + 3; x <= x1 + 4 && x < kSquareSize; ++x) {
            // The wall will cover these pixels, so only a strip four pixels wide to the right and
            // below is shaded.
            if (x <= x1 && y <= bottom) continue;
            const int i = GrassIndex(img.pixel(x, y));
            if (i < 0) continue;
            const bool rim = (x == x1 + 4) || (y == bottom + 4) || y == topTop + 4 || x == x0 + 3;
            const int steps = rim ? (((x + y) & 1) ? 1 : 0) : 2;
            img.setPixel(x, y, pal::kGrass[static_cast<std::size_t>(std::max(0, i - steps))]);
        }

    Rng rng(static_cast<std::uint64_t>(700 + stage));
    PartCanvas c(kSquareSize, kSquareSize);
    Material mortar = Flat(pal::kMortar);
    mortar.outlined = true;
    mortar.ramp[0] = pal::kInk;
    c.Begin(mortar);
    c.Rect(x0, frontTop, x1, bottom);
    // The bed on top: rough rubble where stones are still missing.
    Material bed;
    // The rubble pass below finds the open bed by the two middle warm shades, so a change here
    // must be made there too.
    bed.ramp = {pal::kInk, pal::kMortarDeep, pal::kStoneWarm[1], pal::kStoneWarm[2], pal::kStoneWarm[3]};
    c.Begin(bed);
    c.Rect(x0, topTop, x1, frontTop - 1);

    std::vector<std::array<int, 4>> laid;
    Courses(c, rng, x0, x1, frontTop, bottom, 7, false, 1.0, laid);
    // Paving of the top face, foreshortened into rows of four pixels.
    const double topFill = stage == 3 ? 1.0 : (stage == 2 ? 0.5 : 0.25);
    Courses(c, rng, x0, x1, topTop, frontTop - 1, 4, true, topFill, laid);

    if (stage < 3) {
        // Loose stones waiting on the grass.
        const int sx = stage == 1 ? 30 : 8;
        // These stones stand in rows 45 to 48, below the wall and over its shadow. They are not in
        // laid, so they are not roughened.
        Stone(c, sx, 45, sx + 5, 48, pal::kStoneWarm);
        Stone(c, sx + 7, 46, sx + 10, 48, pal::kStoneCool);
    }

    QImage fig = c.Render(0);
    // Rubble in the open bed.
    for (int i = 0; i < 60; ++i) {
        const int x = rng.Int(x0 + 1, x1 - 1), y = rng.Int(topTop + 1, frontTop - 2);
        if (fig.pixel(x, y) != pal::kStoneWarm[2] && fig.pixel(x, y) != pal::kStoneWarm[1]) continue;
        fig.setPixel(x, y, pal::kStoneWarm[3]);
        // A dark pixel under the light one gives the rubble depth; the row kept for the lit front
        // edge is left out.
        if (y + 1 < frontTop - 1) fig.setPixel(x, y + 1, pal::kMortarDeep);
    }
    for (const auto& s : laid)
        Roughen(fig, c, rng, s[0] + 1, s[1] + 1, s[2] - 1, s[3] - 1, (s[2] - s[0]) * (s[3] - s[1]) / 9);
    // The front edge of the top face catches the light.
    for (int x = x0 + 1; x < x1; ++x) {
        const QRgb here = fig.pixel(x, frontTop - 1);
        // (x * 7) % 6 equals x % 6, so every sixth column stays unlit and breaks the line. Ink
        // pixels keep the joints visible.
        if (c.Covered(x, frontTop - 1) && here != pal::kInk && ((x * 7) % 6) != 0)
            fig.setPixel(x, frontTop - 1, pal::kStoneWarm[4]);
    }
    // Only pixels covered by the figure are copied, so grass and shadow remain around it.
    for (int y = 0; y < kSquareSize; ++y)
        for (int x = 0; x < kSquareSize; ++x)
            if (c.Covered(x, y)) img.setPixel(x, y, fig.pixel(x, y));
    return img;
}

}  // namespace kvrgfx
