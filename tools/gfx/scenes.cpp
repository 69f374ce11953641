// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/gfx/scenes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include <QRect>

#include "tools/gfx/canvas.h"
#include "tools/gfx/king.h"
#include "tools/gfx/ogre.h"
#include "tools/gfx/palette.h"
#include "tools/gfx/terrain.h"
#include "tools/gfx/text.h"

namespace kvrgfx {

namespace {

// Composes the larger pictures: the title, the credits, the company logo and the program icons.
// Each is built like a painting, from the background forwards, so the order of the steps decides
// what covers what. Boards start from terrain or a dithered sky, then walls, sprites and stone
// panels are copied on, and lettering comes near the end. Shapes with smooth outlines are first
// rendered on a canvas of their own with a transparent background and then laid over the picture.
// The credits take their scattered details from one seeded random generator, which makes the order
// of its calls part of the result.
void PutWall(QImage& board, int c, int r, int stage = 3) { Blit(board, WallFrame(stage), SquareOrigin(c), SquareOrigin(r)); }

// Sprites come on the key colour and need the keyed drawing, while a wall picture fills its whole
// square and is copied as it is.
void PutSprite(QImage& board, const QImage& sprite, int c, int r) {
    DrawKeyed(board, sprite, SquareOrigin(c), SquareOrigin(r));
}

// Vertical blend between two colours of a ramp by ordered dither.
QRgb Dithered(const QRgb* ramp, int count, double level, int x, int y) {
    // The whole part of the level picks a shade and the fraction decides how many pixels take the
    // next one. With five colours and a level of 2.3, a pixel gets shade 3 where its Bayer value
    // is below 0.3 and shade 2 elsewhere. Clamping first lets callers pass levels beyond either
    // end of the ramp.
    level = std::clamp(level, 0.0, count - 1.0);
    int i = static_cast<int>(level);
    if (level - i > Bayer(x, y)) ++i;
    return ramp[std::min(i, count - 1)];
}

constexpr Ramp kTitleGold = {0xFF2A1802, 0xFF9A5E08, 0xFFD99A18, 0xFFF5CF40, 0xFFFFF6B8};
constexpr Ramp kSilver = {0xFF1C1C28, 0xFF6E7484, 0xFFA4AABA, 0xFFD4D8E4, 0xFFFFFFFF};
constexpr Ramp kBadgeRed = {0xFF2E0610, 0xFF70101E, 0xFFA81A2C, 0xFFD83A44, 0xFFF27A72};

// The small icons are laid out pixel by pixel: the king looks over a wall.
QImage FromRows(const std::vector<const char*>& rows) {
    // Built at the first call and shared by later ones. A dot is transparent, and so is a
    // character that has no entry.
    static const std::map<char, QRgb> kColours = {
        {'.', 0u},
        {'k', pal::kInk},
        {'Y', pal::kGold[4]},
        {'y', pal::kGold[3]},
        {'g', pal::kGold[2]},
        {'o', pal::kGold[1]},
        {'r', pal::kRuby},
        {'b', pal::kSapphire},
        {'S', pal::kSkin[3]},
        {'s', pal::kSkin[2]},
        {'d', pal::kSkin[1]},
        {'i', pal::kInk},
        {'p', pal::kBlush},
        {'W', pal::kBeard[3]},
        {'w', pal::kBeard[2]},
        {'v', pal::kBeard[1]},
        {'m', pal::kMouth},
        {'R', pal::kRobe[3]},
        {'M', pal::kRobe[2]},
        {'D', pal::kRobe[1]},
        {'A', pal::kStoneWarm[3]},
        {'B', pal::kStoneWarm[2]},
        {'C', pal::kStoneWarm[1]},
        {'Q', pal::kStoneCool[3]},
        {'q', pal::kStoneCool[2]},
        {'h', pal::kStoneCool[1]},
        {'n', pal::kStoneWarm[0]},
    };
    // The width comes from the first row, so there must be at least one row and the others must be
    // just as long.
    const int h = static_cast<int>(rows.size()), w = static_cast<int>(std::strlen(rows[0]));
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto it = kColours.find(rows[static_cast<std::size_t>(y)][x]);
            img.setPixel(x, y, it == kColours.end() ? 0u : it->second);
        }
    return img;
}

QImage SmallIcon(int size) {
    // There are two drawings, one of 16 x 16 and one of 22 x 22, and the result has the size of
    // the drawing rather than the size asked for. The picture list asks for just these two below
    // 32.
    if (size <= 16)
        return FromRows({
            "...Y...Y...Y....",
            "..kYk.kYk.kYk...",
            "..kyykyyykyyk...",
            "..kYYYYYYYYYk...",
            "..kgbggrggbgk...",
            "..koooooooook...",
            "..kwSSSSSSSwk...",
            "..kwSiSSSiSwk...",
            "..kwpSSdSSpwk...",
            "..kWWWWmWWWWk...",
            ".kMkWWWWWWWkMk..",
            "nnnnnnnnnnnnnnnn",
            "nAABBnAABBBnQQqn",
            "nBBBCnBBBCCnqqhn",
            "nnnnnnnnnnnnnnnn",
            "AABnAAABnQQQnAAB",
        });
    return FromRows({
        ".....Y....YY....Y.....",
        "....kYk..kYYk..kYk....",
        "....kyk..kyyk..kyk....",
        "....kyyk.kyyk.kyyk....",
        "....kyyykyyyykyyyk....",
        "....kYYYYYYYYYYYYk....",
        "....kgbgggrrgggbgk....",
        "....kooooooooooook....",
        "....kwSSSSSSSSSSwk....",
        "....kwSWWSSSSWWSwk....",
        "....kwSSiSSSSiSSwk....",
        "....kwpSSSddSSSpwk....",
        "....kWWWWWmmWWWWWk....",
        "....kWWWWWWWWWWWWk....",
        "..kMMkvWWWWWWWWvkMMk..",
        "nnnnnnnnnnnnnnnnnnnnnn",
        "nAAAABnAAAAABnQQQQqnAA",
        "nABBBBnABBBBBnQqqqqnAB",
        "nBCCCCnBCCCCCnqhhhhnBC",
        "nnnnnnnnnnnnnnnnnnnnnn",
        "AAABnAAAAABnAAAABnQQQq",
        "BBBCnBBBBBCnBBBBCnqqqh",
    });
}

}  // namespace

QImage KeyToAlpha(const QImage& sprite) {
    // Works on a copy with an alpha channel; the sprite passed in is left as it was.
    QImage out = sprite.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if ((out.pixel(x, y) | 0xFF000000u) == kKeyColour) out.setPixel(x, y, 0);
    return out;
}

QImage TitlePicture() {
    // The board comes first, then walls and figures by square, and last the banner, which covers
    // whatever lies in the top rows.
    QImage img = BoardPicture();
    // The end of a round: the king walled in, the ogre at the broken wall.
    for (const auto& [c, r] : std::array<std::pair<int, int>, 12>{
             {{3, 5}, {4, 5}, {5, 5}, {3, 6}, {3, 7}, {4, 7}, {5, 7}, {1, 8}, {2, 8}, {8, 4}, {7, 8}, {8, 8}}})
        PutWall(img, c, r);
    // The square between the two figures. Together with seven of the whole walls above it closes
    // the ring of eight squares around the king at (4, 6), and the ogre at (6, 6) faces it from
    // the right.
    PutWall(img, 5, 6, 2);
    PutSprite(img, KingWithSceptre(), 4, 6);
    PutSprite(img, DrawOgre(OgreAction::Strike, 1, false), 6, 6);

    // A stone banner carries the name.
    const QRect banner(12, 16, 386, 124);
    ShadeGrass(img, banner.center().x() + 6, banner.bottom() + 2, banner.width() / 2.0 + 10, 14);
    Blit(img, StonePanel(banner.width(), banner.height(), 12, 4242), banner.x(), banner.y());
    // A darker sunken field behind the letters.
    for (int y = banner.y() + 14; y <= banner.bottom() - 14; ++y)
        for (int x = banner.x() + 14; x <= banner.right() - 14; ++x) {
            // Dark above and left, light below and right makes the field look sunken. The dark
            // test comes first, so it wins in the two corners where both hold. In between, the
            // level rises from about 1 and reaches the last of the three shades near row 100; the
            // rows below it are plain.
            const bool rim = y == banner.y() + 14 || x == banner.x() + 14;
            const bool lit = y == banner.bottom() - 14 || x == banner.right() - 14;
            img.setPixel(x, y, rim ? pal::kInk : lit ? pal::kStoneWarm[3] : Dithered(pal::kSky.data(), 3, 0.8 + (y - banner.y()) / 70.0, x, y));
        }
    const TextStyle gold{.fill = kTitleGold, .outline = 0xFF1A0E02, .outlineWidth = 2,
                           .shadow = {4, 4}, .shadowColour = 0xFF050308};
    const QFont big = PixelFont("Liberation Sans", 84, true);
    const QSize titleSize = StyledTextSize("Kvarelo", big, gold);
    // The name is centred on the banner and then moved 18 pixels left, away from the seal at the
    // right.
    DrawStyledText(img, {banner.center().x() - titleSize.width() / 2 - 18, banner.y() + 24}, "Kvarelo", big, gold);

    // The version on a red seal at the banner's corner.
    PartCanvas seal(90, 60);
    Material red;
    red.ramp = kBadgeRed;
    seal.Begin(red);
    seal.Ellipse(44, 29, 40, 25);
    // A background of 0 is transparent, so just the ellipse reaches the banner.
    QImage sealImg = seal.Render(0);
    // The seal hangs over the lower edge: its canvas starts at row 93 and the ellipse reaches
    // about row 147, while the banner ends at row 139.
    Blit(img, sealImg, banner.right() - 96, banner.bottom() - 46);
    const TextStyle silver{.fill = kSilver, .outline = kBadgeRed[0], .outlineWidth = 1,
                           .shadow = {2, 2}, .shadowColour = kBadgeRed[0]};
    const QFont ver = PixelFont("Liberation Sans", 34, true);
    const QSize verSize = StyledTextSize("2.10", ver, silver);
    // 45 and 30 are half the seal's canvas of 90 x 60, which centres the number on it.
    DrawStyledText(img, {banner.right() - 96 + 45 - verSize.width() / 2, banner.bottom() - 46 + 30 - verSize.height() / 2},
                   "2.10", ver, silver);
    return img;
}

QImage CreditsPicture() {
    QImage img(kBoardSize, kBoardSize, QImage::Format_ARGB32);
    // The fixed seed gives the same picture on each run. Stars, ground noise and pebbles draw from
    // this one generator in turn, so an extra call changes what comes after it.
    Rng rng(1966);
    constexpr int horizon = 300;
    // Night sky, darkest at the top.
    for (int y = 0; y < horizon; ++y)
        for (int x = 0; x < kBoardSize; ++x)
            img.setPixel(x, y, Dithered(pal::kSky.data(), 5, y / 300.0 * 4.2, x, y));
    // Stars, kept away from the texts.
    const std::array<QRect, 4> calm = {QRect(108, 46, 200, 50), QRect(46, 152, 340, 84), QRect(52, 234, 330, 26),
                                       QRect(300, 8, 100, 80)};
    for (int i = 0; i < 140; ++i) {
        // The ranges stop short of the edges, so the arms of a bright star, one pixel long, stay
        // inside the picture.
        const int x = rng.Int(2, kBoardSize - 3), y = rng.Int(2, horizon - 50);
        bool quiet = true;
        for (const QRect& r : calm)
            if (r.adjusted(-6, -6, 6, 6).contains(x, y)) quiet = false;
        // A star that falls near a text is dropped, not moved, so fewer than 140 may appear.
        if (!quiet) continue;
        // Below 0.08 the star is a bright cross, up to 0.5 a dim dot, up to 0.8 a lighter bluish
        // one and above that a warm one.
        const double p = rng.Real();
        if (p < 0.08) {
            img.setPixel(x, y, pal::kWhite);
            for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
                img.setPixel(x + d.x(), y + d.y(), 0xFF8C9ACC);
        } else {
            img.setPixel(x, y, p < 0.5 ? 0xFF6C78A8 : (p < 0.8 ? 0xFFB4BEE0 : 0xFFF2E8C0));
        }
    }
    // The moon with a soft ring.
    PartCanvas moon(kBoardSize, kBoardSize);
    Material glow = Flat(pal::kSky[4]);
    moon.Begin(glow);
    moon.Ellipse(352, 46, 27, 27);
    Material face;
    face.ramp = {0xFF6A6040, 0xFFBCAE78, 0xFFE4DAAE, 0xFFF8F0D4, 0xFFFFFFFF};
    face.outlined = false;
    // The face is laid over the glow, which leaves a ring visible between the radii 20 and 27.
    moon.Begin(face);
    moon.Ellipse(352, 46, 20, 20);
    QImage moonImg = moon.Render(0);
    for (int y = 0; y < kBoardSize; ++y)
        for (int x = 0; x < kBoardSize; ++x) {
            const QRgb c = moonImg.pixel(x, y);
            if (qAlpha(c) == 0) continue;
            // Skips every other pixel of the glow in a chequered pattern, so the sky shows through
            // and the ring looks half transparent. The test relies on the glow being rendered in
            // the middle shade of its ramp.
            if (c == (glow.ramp[2] | 0xFF000000u) && ((x + y) & 1)) continue;
            img.setPixel(x, y, c);
        }
    // Craters as centre and radius, with the upper left half darker than the lower right. They go
    // straight onto the picture and so must follow the moon.
    for (const auto& [cx, cy, r] : std::array<std::array<int, 3>, 4>{{{345, 40, 4}, {358, 54, 3}, {361, 37, 2}, {347, 56, 2}}})
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (x * x + y * y <= r * r) img.setPixel(cx + x, cy + y, (x + y > 0) ? 0xFFD2C694 : 0xFFBCAE78);

    // Far hills and a castle on the horizon, dark against the sky.
    constexpr QRgb kFarHill = 0xFF0F1622, kNearHill = 0xFF0A120E, kCastle = 0xFF080A14;
    for (int x = 0; x < kBoardSize; ++x) {
        // The two waves add up to at most 16 rows either way, so the far crest stays between rows
        // 260 and 292. The near one stays between 278 and 298, and both end above the horizon at
        // 300.
        const int far = 276 - static_cast<int>(10 * std::sin(x / 37.0) + 6 * std::sin(x / 13.0 + 1.0));
        const int near = 288 - static_cast<int>(7 * std::sin(x / 23.0 + 2.0) + 3 * std::sin(x / 9.0));
        for (int y = far; y < horizon; ++y) img.setPixel(x, y, kFarHill);
        for (int y = near; y < horizon; ++y) img.setPixel(x, y, kNearHill);
    }
    // Both corners are included, so a block from x to x + 2 is three pixels wide.
    const auto block = [&img](int x0, int y0, int x1, int y1, QRgb c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) img.setPixel(x, y, c);
    };
    // Keep, walls and towers with battlements.
    block(290, 272, 372, 299, kCastle);
    for (int x = 290; x <= 372; x += 6) block(x, 268, x + 2, 271, kCastle);
    for (const auto& [tx, top, w] : std::array<std::array<int, 3>, 3>{{{282, 262, 14}, {322, 264, 16}, {368, 262, 14}}}) {
        block(tx, top, tx + w - 1, 299, kCastle);
        // Teeth two pixels wide with gaps of two. A tower 14 wide has them at 0, 4, 8 and 12, so
        // the last one ends flush with its right side.
        for (int k = 0; k < w; k += 4) block(tx + k, top - 3, tx + k + 1, top - 1, kCastle);
    }
    for (const QPoint w : {QPoint(287, 272), QPoint(328, 275), QPoint(373, 270), QPoint(341, 284), QPoint(305, 286)}) {
        img.setPixel(w.x(), w.y(), pal::kGold[3]);
        img.setPixel(w.x(), w.y() + 1, pal::kGold[2]);
    }

    // The road where the king and the ogre run: packed earth with two ruts.
    const QImage grass = GrassTile(kBoardSize, 70, 309);
    // Coarse patches and finer grain for the earth. Both cover 70 rows, enough for the 64 rows
    // from the horizon to row 363.
    ValueNoise coarse(kBoardSize, 70, 16, rng), fine(kBoardSize, 70, 5, rng);
    for (int y = horizon; y < 364; ++y)
        for (int x = 0; x < kBoardSize; ++x) {
            const bool verge = y < 306 || y > 357;
            if (verge) {
                // Night grass: the lower half of the ramp.
                const QRgb g = grass.pixel(x, y - horizon);
                // Finds which grass shade the tile used and goes two steps darker, stopping at the
                // darkest: shade 5 becomes 3 and shade 1 becomes 0. A colour not in the ramp
                // counts as shade 0.
                int i = 0;
                for (std::size_t k = 0; k < pal::kGrass.size(); ++k)
                    if (pal::kGrass[k] == g) i = static_cast<int>(k);
                img.setPixel(x, y, pal::kGrass[static_cast<std::size_t>(std::max(0, i - 2))]);
            } else {
                double n = 1.2 + 1.3 * (0.65 * coarse.At(x, y - horizon) + 0.35 * fine.At(x, y - horizon));
                // Distance to the nearer rut. The three rows around 331 and 347 are darkened and
                // the rows next to them lightened, as if earth had been pressed up at the sides.
                const int rut = std::min(std::abs(y - 331), std::abs(y - 347));
                if (rut <= 1) n -= 0.7;
                else if (rut == 2) n += 0.35;
                img.setPixel(x, y, Dithered(pal::kEarth.data(), 4, n, x, y));
            }
        }
    for (int i = 0; i < 160; ++i) {
        // Leaves room for the second pixel to the right and the shadow below, and keeps the
        // pebbles within the packed earth.
        const int x = rng.Int(0, kBoardSize - 2), y = rng.Int(309, 354);
        img.setPixel(x, y, pal::kEarth[4]);
        img.setPixel(x + 1, y, pal::kEarth[1]);
        if (rng.Chance(0.3)) img.setPixel(x, y + 1, pal::kEarth[0]);
    }
    for (int x = 0; x < kBoardSize; ++x) {
        img.setPixel(x, 306, pal::kEarth[0]);
        // Puts grass into columns 0 and 3 of each group of five: 0 and 21 leave remainders of 0
        // and 1, while 7, 14 and 28 leave 2, 4 and 3.
        if ((x * 7) % 5 < 2) img.setPixel(x, 307, pal::kGrass[1]);
        img.setPixel(x, 357, pal::kEarth[0]);
    }

    // A stone wall along the bottom, with a light plaque for "OK".
    Blit(img, StonePanel(kBoardSize, kBoardSize - 362, 12, 3620), 0, 362);
    PartCanvas plaque(60, 50);
    Material slab;
    slab.ramp = {pal::kInk, pal::kStoneWarm[2], pal::kStoneWarm[3], pal::kStoneWarm[4], 0xFFEEE6D6};
    plaque.Begin(slab);
    plaque.Polygon({{2.5, 0.5}, {57.5, 0.5}, {59.5, 2.5}, {59.5, 47.5}, {57.5, 49.5}, {2.5, 49.5}, {0.5, 47.5}, {0.5, 2.5}});
    Material field = slab;
    field.ramp = {pal::kStoneWarm[1], pal::kStoneWarm[4], 0xFFDCD3C2, 0xFFE6DED0, 0xFFF4EEE2};
    field.outlined = false;
    field.lineShade = 0;
    plaque.Begin(field);
    plaque.Rect(5, 5, 54, 44);
    QImage tablet = plaque.Render(0);
    // The carved rim of the inner field: shade above and left, light below.
    for (int x = 5; x <= 54; ++x) {
        tablet.setPixel(x, 5, pal::kStoneWarm[1]);
        tablet.setPixel(x, 44, 0xFFF4EEE2);
    }
    // This loop runs after the one for the top and bottom edges and so settles the mixed corners:
    // lower left becomes dark and upper right light.
    for (int y = 5; y <= 44; ++y) {
        tablet.setPixel(5, y, pal::kStoneWarm[1]);
        tablet.setPixel(54, y, 0xFFF4EEE2);
    }
    Blit(img, tablet, 352, 362);
    return img;
}

QImage ZantoLogo() {
    QImage img(190, 100, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it has to be cleared before anything is laid on it.
    img.fill(0);
    constexpr Ramp kSteel = {0xFF0A1024, 0xFF1C3A8A, 0xFF2C62CE, 0xFF6E9EF0, 0xFFD6E6FF};
    const TextStyle steel{.fill = kSteel, .outline = 0xFF060A18, .outlineWidth = 2,
                           .shadow = {3, 3}, .shadowColour = 0xFF3A3A48, .letterSpacing = 2};
    const QFont big = PixelFont("Liberation Sans", 44, true, true);
    const QSize s = StyledTextSize("ZANTO", big, steel);
    DrawStyledText(img, {(190 - s.width()) / 2, 4}, "ZANTO", big, steel);
    // A gold swoosh under the name.
    PartCanvas swoosh(190, 100);
    Material gold;
    gold.ramp = pal::kGold;
    swoosh.Begin(gold);
    std::vector<QPointF> arc;
    // The first pass follows the upper edge from left to right and the second returns along the
    // lower edge, so the points form one closed outline. The gap is 2 pixels at the ends and 6 in
    // the middle: at t = 0.5 the edges lie at rows 59 and 65.
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        arc.push_back({12 + 166 * t, 66 - 8 * std::sin(t * 3.14159) + 2 * t});
    }
    for (int i = 20; i >= 0; --i) {
        const double t = i / 20.0;
        arc.push_back({12 + 166 * t, 66 - 8 * std::sin(t * 3.14159) + 2 * t + 2.0 + 4 * std::sin(t * 3.14159)});
    }
    swoosh.Polygon(arc);
    Blit(img, swoosh.Render(0), 0, 0);
    const TextStyle red{.fill = kBadgeRed, .outline = 0xFF1A0408, .outlineWidth = 1,
                           .shadow = {1, 1}, .shadowColour = 0xFF3A3A48};
    const QFont small = PixelFont("Liberation Sans", 21, true);
    const QSize rs = StyledTextSize("Software", small, red);
    // Placed by its right side, so the word ends 12 pixels before the edge whatever width the font
    // gives it.
    DrawStyledText(img, {190 - rs.width() - 12, 73}, "Software", small, red);
    return img;
}

QImage AppIcon(int size) {
    // Sizes such as 128 and 256 are whole multiples of the 64-pixel icon and are enlarged from it
    // by 2 and 4. The call goes no deeper, because 64 itself fails the first test.
    if (size > 64 && size % 64 == 0) return Enlarge(AppIcon(64), size / 64);
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(0);
    // Scale and offsets below are given for 64 pixels and multiplied by this, so the king keeps
    // his place in the picture at 32, 48 and 64.
    const double f = size / 64.0;
    if (size >= 32) {
        // A wall block behind, the king in front.
        const int bw = static_cast<int>(std::lround(size * 0.5)), bh = static_cast<int>(std::lround(size * 0.47));
        Blit(img, StonePanel(bw, bh, size >= 48 ? 8 : 6, 64, f >= 0.75 ? 1.0 : 0.75), size - bw, size - bh - 1);
        Blit(img, KingFigure(1.22 * f, size, size, -9 * f, 2 * f), 0, 0);
    } else {
        // Replaces the cleared picture altogether instead of drawing on it.
        img = SmallIcon(size);
    }
    return img;
}

}  // namespace kvrgfx
