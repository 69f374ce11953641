// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/gfx/catalogue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <QPainter>
#include <QRect>

#include "common/data_ids.h"
#include "tools/gfx/bmp_writer.h"
#include "tools/gfx/canvas.h"
#include "tools/gfx/king.h"
#include "tools/gfx/ogre.h"
#include "tools/gfx/palette.h"
#include "tools/gfx/picture_set.h"
#include "tools/gfx/scenes.h"
#include "tools/gfx/terrain.h"
#include "tools/gfx/text.h"

namespace kvrgfx {

namespace {

// Draws the catalogue's pictures pixel by pixel: scenes of the game, terminal sessions of the
// archive tool and a sound mixer. The public functions choose a scene, and most of them put it
// into an imitation desktop window whose client rectangle then positions everything else. The game
// scenes use the same board, wall and figure drawings as the other graphics, and the listing takes
// its names and sizes from AllPictures. Other values, such as packed sizes, checksums and meter
// levels, are made up but fixed, so they don't vary between runs.
constexpr QRgb kFace = 0xFFC0C0C0, kHilite = 0xFFFFFFFF, kShade = 0xFF808080, kDark = 0xFF000000;

void Fill(QImage& img, const QRect& r, QRgb c) {
    // QRect's right() and bottom() are the last pixels inside, hence the inclusive loops. Parts
    // outside the image are clipped.
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x) img.setPixel(x, y, c);
}

// A raised (or sunken) 3D frame of the classic desktop.
void Bevel(QImage& img, const QRect& r, bool raised) {
    // Raised is white at the top and left and black at the bottom and right; sunken is grey and
    // white.
    const QRgb a = raised ? kHilite : kShade, b = raised ? kDark : kHilite;
    Fill(img, QRect(r.left(), r.top(), r.width(), 1), a);
    Fill(img, QRect(r.left(), r.top(), 1, r.height()), a);
    // The lower and right strips come last and so own the corners they share with the upper and
    // left ones.
    Fill(img, QRect(r.left(), r.bottom(), r.width(), 1), b);
    Fill(img, QRect(r.right(), r.top(), 1, r.height()), b);
}

// A window with a title bar; returns its client rectangle.
QRect Window(QImage& img, const QRect& r, const QString& title, bool dark = false) {
    Fill(img, r, kFace);
    Bevel(img, r, true);
    Bevel(img, r.adjusted(1, 1, -1, -1), true);
    // Two frames of one pixel each and one pixel of face lie around the title bar.
    const QRect bar(r.left() + 3, r.top() + 3, r.width() - 6, 18);
    for (int x = bar.left(); x <= bar.right(); ++x) {
        // t runs from 0 to just under 1, so the bar fades from dark blue (0, 0, 0x80) towards
        // (0x10, 0x84, 0xD0).
        const double t = static_cast<double>(x - bar.left()) / bar.width();
        const QRgb c = qRgb(static_cast<int>(0x00 + t * 0x10), static_cast<int>(0x00 + t * 0x84),
                            static_cast<int>(0x80 + t * 0x50));
        Fill(img, QRect(x, bar.top(), 1, bar.height()), c);
    }
    DrawPlainText(img, bar.left() + 5, bar.top() + 13, title, PixelFont("Liberation Sans", 12, true), kHilite);
    // The close button.
    const QRect close(bar.right() - 17, bar.top() + 2, 16, 14);
    Fill(img, close, kFace);
    Bevel(img, close, true);
    // Two strokes, each two pixels wide, form the cross; at k = 3 both fall on columns 7 and 8 of
    // the button.
    for (int k = 0; k < 7; ++k) {
        img.setPixel(close.left() + 4 + k, close.top() + 3 + k, kDark);
        img.setPixel(close.left() + 5 + k, close.top() + 3 + k, kDark);
        img.setPixel(close.left() + 10 - k, close.top() + 3 + k, kDark);
        img.setPixel(close.left() + 11 - k, close.top() + 3 + k, kDark);
    }
    // Leaves four pixels at the left, right and bottom. For a window 300 high at 0, the bar ends
    // at 20 and the client runs from 22 to 295.
    QRect client(r.left() + 4, bar.bottom() + 2, r.width() - 8, r.bottom() - bar.bottom() - 5);
    if (dark) {
        Bevel(img, client, false);
        // Shrunk by one pixel on each side so that callers don't paint over the sunken frame.
        client.adjust(1, 1, -1, -1);
        Fill(img, client, 0xFF0C1014);
    }
    return client;
}

// A board in the middle of a match.
QImage MatchBoard() {
    QImage board = BoardPicture();
    // Squares are given as column and row; SquareOrigin turns each into a pixel position.
    const auto wall = [&board](int c, int r) { Blit(board, WallFrame(3), SquareOrigin(c), SquareOrigin(r)); };
    for (const auto& [c, r] : std::array<std::pair<int, int>, 14>{
             {{2, 2}, {3, 2}, {5, 1}, {6, 3}, {2, 4}, {3, 5}, {5, 4}, {6, 5}, {4, 5}, {1, 3}, {7, 2}, {5, 5}, {2, 5}, {6, 4}}})
        wall(c, r);
    // With the 14 walls above, this makes 15, the number that CatalogueGame prints on its status
    // line. Change the two together.
    Blit(board, WallFrame(2), SquareOrigin(3), SquareOrigin(3));
    // The king comes last, so no wall covers him.
    DrawKeyed(board, KingAtRest(), SquareOrigin(4), SquareOrigin(3));
    return board;
}

// An FNV-1a hash over the UTF-16 units of the text. It has no random seed, so a path gives the
// same made-up numbers on each run.
QRgb Hash(const QString& s) {
    std::uint32_t h = 2166136261u;
    for (const QChar ch : s) {
        h ^= ch.unicode();
        h *= 16777619u;
    }
    return h;
}

// One line before wrapping; Terminal may spread it over several rows in the same colour.
struct Line {
    QString text;
    QRgb colour;
};

// Lines as a terminal shows them: long ones wrap at the window's edge.
void Terminal(QImage& img, const QRect& client, const std::vector<Line>& lines, QRgb prompt) {
    const QFont mono = PixelFont("DejaVu Sans Mono", 11);
    // The font is monospaced, so the width of one letter gives the column count. The lower limit
    // of 1 prevents a division by zero.
    const int columns = (client.width() - 8) / std::max(1, QFontMetrics(mono).horizontalAdvance('M'));
    int y = client.top() + 13;
    for (const Line& l : lines) {
        // The second condition gives an empty line its one row. With 54 columns, a line of 120
        // characters starts rows at 0, 54 and 108.
        for (int start = 0; start < l.text.size() || start == 0; start += columns) {
            // Whatever doesn't fit the window is dropped, so callers can pass more lines than
            // there is room for.
            if (y > client.bottom() - 2) return;
            DrawPlainText(img, client.left() + 5, y, l.text.mid(start, columns), mono, l.colour);
            // Draws the "$" a second time over the first one in the prompt's colour, on the first
            // row of the line.
            if (start == 0 && l.text.startsWith("$")) DrawPlainText(img, client.left() + 5, y, "$", mono, prompt);
            y += 13;
        }
    }
}

constexpr QRgb kPrompt = 0xFF6AD85A, kCommand = 0xFFF0F0F0, kOutput = 0xFFB4BCC4, kHeader = 0xFFF2D264;

std::vector<Line> ListOutput() {
    std::vector<Line> lines;
    lines.push_back({"$ vxk list Kvr2.vxk", kCommand});
    // Counted in a pass of its own because the header line with the total precedes the entries.
    int count = 0;
    for (const PictureEntry& p : AllPictures())
        if (p.format == PictureFormat::Bmp) ++count;
    lines.push_back({QString("format=20000 application=%1 files=%2 data-version=0 user-param=%3")
                         .arg(vx::kGameApplicationId)
                         .arg(count + 2)
                         .arg(vx::kGfxArchiveUserParam),
                     kHeader});
    int number = 0;
    for (const PictureEntry& p : AllPictures()) {
        // Skipped before the number goes up, so the listed entries are numbered without gaps.
        if (p.format != PictureFormat::Bmp) continue;
        ++number;
        // The size that EncodeBmp24 would produce: 10 x 10 pixels give 54 + 32 * 10 = 374 bytes.
        const int orig = kBmpFileHeaderSize + kBmpInfoHeaderSize + BmpRowStride(p.size.width()) * p.size.height();
        const QRgb h = Hash(p.path);
        // An invented packed size between 16 and about 41 percent of the original. With 374 bytes
        // and a remainder of 500, the factor is 0.285 and the result 106.
        const int packed = static_cast<int>(orig * (0.16 + (h % 1000) / 4000.0));
        QString name = p.path;
        name.replace('/', '\\');
        // The hash of the path also fills the checksum column, padded to eight hex digits. The
        // name is inserted last, so a percent sign in it can't be taken for a placeholder.
        lines.push_back({QString("%1 1 %2 %3 %4 %5")
                             .arg(number)
                             .arg(orig)
                             .arg(packed)
                             .arg(QString::number(h, 16).rightJustified(8, '0'))
                             .arg(name),
                         kOutput});
    }
    return lines;
}

}  // namespace

// k = 1 is the close-up of the ogre and k = 2 the title picture; other values give the game window
// during a match.
QImage CatalogueGame(int k) {
    QImage img(kCatalogueWidth, kCatalogueHeight, QImage::Format_ARGB32);
    if (k == 2) {
        const QImage title = TitlePicture();
        return title.copy(5, 6, kCatalogueWidth, kCatalogueHeight);
    }
    if (k == 1) {
        // The ogre smashes the wall beside the walled-in king, at twice the
        // size.
        QImage board = BoardPicture();
        const auto wall = [&board](int c, int r, int s) { Blit(board, WallFrame(s), SquareOrigin(c), SquareOrigin(r)); };
        // These seven squares and the one at (4, 4) enclose the king at (5, 4) on all eight sides.
        for (const auto& [c, r] : std::array<std::pair<int, int>, 7>{{{4, 3}, {5, 3}, {6, 3}, {4, 5}, {5, 5}, {6, 5}, {6, 4}}})
            wall(c, r, 3);
        // Wall frame 2 instead of 3 marks the square between the ogre at (3, 4) and the king, the
        // one being struck.
        wall(4, 4, 2);
        DrawKeyed(board, KingDying(1), SquareOrigin(5), SquareOrigin(4));
        DrawKeyed(board, DrawOgre(OgreAction::Strike, 3, true), SquareOrigin(3), SquareOrigin(4));
        // The cut is 200 by 150 pixels and comes out as 400 by 300.
        return Enlarge(board.copy(SquareOrigin(2) + 30, SquareOrigin(3) - 25, 200, 150), 2);
    }
    img.fill(0xFF008080);
    const QRect client = Window(img, QRect(0, 0, kCatalogueWidth, kCatalogueHeight), "Kvarelo 2.10");
    // Menu bar, the board and the status line.
    const QFont ui = PixelFont("Liberation Sans", 12);
    int mx = client.left() + 6;
    for (const QString& item : {QString("Hra"), QString("Možnosti"), QString("Informace")}) {
        DrawPlainText(img, mx, client.top() + 12, item, ui, kDark);
        // Each menu item starts 16 pixels after the measured end of the one before, so a longer
        // word moves the rest along.
        mx += 16 + QFontMetrics(ui).horizontalAdvance(item);
    }
    // Keeps 17 rows above for the menu and 22 below for the status line.
    const QRect view(client.left() + 1, client.top() + 17, client.width() - 2, client.height() - 17 - 22);
    Bevel(img, view.adjusted(-1, -1, 1, 1), false);
    const QImage board = MatchBoard();
    // Copies the board unscaled from its upper-left corner and cuts off what lies beyond the view.
    // The board has to be at least as large as the view, since pixel() needs a valid position.
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x) img.setPixel(view.left() + x, view.top() + y, board.pixel(x, y));
    // Starts two rows below the view's frame, which leaves one row of window face between them.
    const QRect status(client.left() + 1, client.bottom() - 19, client.width() - 2, 19);
    Bevel(img, status, false);
    DrawPlainText(img, status.left() + 6, status.top() + 14, "Pohněte s králem", ui, kDark);
    // Placed a fixed 80 pixels from the right edge; a longer text would need more room.
    DrawPlainText(img, status.right() - 80, status.top() + 14, "Zdí: 15", ui, kDark);
    return img;
}

// k = 0 shows a listing of the game's archive; other values show a session of packing and
// checking.
QImage CatalogueArchiveTool(int k) {
    QImage img(kCatalogueWidth, kCatalogueHeight, QImage::Format_ARGB32);
    img.fill(0xFF204060);
    const QRect client = Window(img, QRect(0, 0, kCatalogueWidth, kCatalogueHeight),
                                k == 0 ? "Terminál - vxk list" : "Terminál - vxk pack", true);
    std::vector<Line> lines;
    if (k == 0) {
        lines = ListOutput();
    } else {
        // Starts at 2 as the listing adds 2 to its count, so both pictures name the same number of
        // files.
        int count = 2;
        for (const PictureEntry& p : AllPictures())
            if (p.format == PictureFormat::Bmp) ++count;
        // A written-out transcript: the ids and the member count are filled in from the program's
        // data, while the byte counts and checksums are plain text that nothing computes.
        lines = {
            {"$ ls data/Kvr2", kCommand},
            {"GFXDATA  TEXTS", kOutput},
            {QString("$ vxk pack --application %1 \\").arg(vx::kGameApplicationId), kCommand},
            {QString("      --user-param %1 data/Kvr2 Kvr2.vxk").arg(vx::kGfxArchiveUserParam), kCommand},
            {"$ vxk verify Kvr2.vxk", kCommand},
            {QString("Kvr2.vxk: %1 members ok").arg(count), kOutput},
            {"$ vxk cat Kvr2.vxk TEXTS\\PODEKOVANI.TXT | wc -c", kCommand},
            {"1287", kOutput},
            {QString("$ vxk pack --data-version %1 data/VXAbout VXAbout.VXK").arg(vx::kAboutDataVersion), kCommand},
            {"$ vxk list VXAbout.VXK | head -4", kCommand},
            {QString("format=20000 application=0 files=16 data-version=%1 user-param=0").arg(vx::kAboutDataVersion),
             kHeader},
            {"1 0 71 71 1e04c2a9 VXABOUT\\PRODUKTY\\SEZNAM.TXT", kOutput},
            {"2 0 118 118 5b9a07f3 VXABOUT\\PRODUKTY\\0\\INFO.TXT", kOutput},
            {"3 0 412 412 0c77e1d8 VXABOUT\\PRODUKTY\\0\\POPIS.TXT", kOutput},
            {"$ vxk crc Kvr2.vxk VXAbout.VXK", kCommand},
            {"9f31b6c0  Kvr2.vxk", kOutput},
            {"41d2e87a  VXAbout.VXK", kOutput},
            {"$ vxk pack data/Kvr2", kCommand},
            {"vxk: pack takes DIR and ARCHIVE", 0xFFF07070},
            {"$ _", kCommand},
        };
    }
    Terminal(img, client, lines, kPrompt);
    return img;
}

QImage CatalogueSoundLibrary() {
    QImage img(kCatalogueWidth, kCatalogueHeight, QImage::Format_ARGB32);
    img.fill(0xFF202830);
    const QRect client = Window(img, QRect(0, 0, kCatalogueWidth, kCatalogueHeight), "VXSound 2.10 - mixer");
    const QFont small = PixelFont("DejaVu Sans", 9);
    const QFont label = PixelFont("DejaVu Sans", 10, true);

    // The waveform of the mix on a scope with a grid.
    const QRect scope(client.left() + 6, client.top() + 6, client.width() - 12, 96);
    Bevel(img, scope.adjusted(-1, -1, 1, 1), false);
    Fill(img, scope, 0xFF061008);
    // The grid has a line every 16 pixels, dotted by setting every second pixel.
    for (int x = scope.left(); x <= scope.right(); x += 16)
        for (int y = scope.top(); y <= scope.bottom(); y += 2) img.setPixel(x, y, 0xFF143A1C);
    for (int y = scope.top(); y <= scope.bottom(); y += 16)
        for (int x = scope.left(); x <= scope.right(); x += 2) img.setPixel(x, y, 0xFF143A1C);
    const int mid = scope.center().y();
    // The trace starts from the middle line, so the first column joins up with it.
    int last = mid;
    for (int x = scope.left(); x <= scope.right(); ++x) {
        const double t = (x - scope.left()) / 40.0;
        // Swells between 0.1 and 1.0, which varies the height of the wave across the scope.
        const double env = 0.55 + 0.45 * std::sin(t * 0.7);
        // The three weights add up to 1, so v stays within -1 and 1. With 42 pixels to either side
        // of the middle, the trace stays inside the 96 rows of the scope.
        const double v = env * (0.55 * std::sin(t * 5.1) + 0.3 * std::sin(t * 11.7 + 1) + 0.15 * std::sin(t * 23.3));
        const int y = mid - static_cast<int>(v * 42);
        // Fills the column from the previous height to the new one, so that steep slopes have no
        // gaps.
        for (int k = std::min(y, last); k <= std::max(y, last); ++k) img.setPixel(x, k, 0xFF6CF07C);
        if (y + 1 < scope.bottom()) img.setPixel(x, y + 1, 0xFF2C8A3C);
        last = y;
    }
    DrawPlainText(img, scope.left() + 4, scope.top() + 11, "MIX  44100 Hz  16 bit  stereo", small, 0xFF9CF0A8);

    // Channel strips: name, level meter, fader and pan.
    const std::array<QString, 8> names = {"MUSIC", "ERROR", "DEATH", "OGRE", "BUM", "ZED", "KRAL1", "KRALB2"};
    // Level, fader and name share the strip's index, so the three lists must stay equally long and
    // in the same order.
    const std::array<double, 8> level = {0.72, 0.0, 0.35, 0.9, 0.55, 0.62, 0.4, 0.0};
    const std::array<double, 8> fader = {0.6, 0.8, 0.8, 0.8, 0.75, 0.8, 0.7, 0.7};
    // Divides the width evenly among eight strips: 392 pixels give 380 / 8 = 47, of which 4 are
    // the gap to the next strip.
    const int stripW = (client.width() - 12) / 8;
    const int top = scope.bottom() + 10;
    for (int i = 0; i < 8; ++i) {
        const QRect s(client.left() + 6 + i * stripW, top, stripW - 4, client.bottom() - top - 4);
        Bevel(img, s, true);
        DrawPlainText(img, s.left() + 4, s.top() + 12, QString::number(i + 1), label, 0xFF000080);
        DrawPlainText(img, s.left() + 4, s.top() + 24, names[static_cast<std::size_t>(i)], small, kDark);
        // LED meter.
        const QRect meter(s.left() + 5, s.top() + 30, 8, s.height() - 40);
        Fill(img, meter, 0xFF101010);
        // A light takes four rows, three lit and one dark between it and the next.
        const int leds = meter.height() / 4;
        for (int k = 0; k < leds; ++k) {
            const double at = static_cast<double>(k) / leds;
            // The strict comparison leaves the meter dark at level 0. With 40 lights, level 0.72
            // lights 29 of them, numbers 0 to 28.
            const bool on = at < level[static_cast<std::size_t>(i)];
            // The colour depends on the height alone: green up to 0.65, yellow up to 0.85, red
            // above. Unlit lights use a dark tone of the same colour.
            const QRgb c = at > 0.85 ? (on ? 0xFFFF3030 : 0xFF401010)
                                     : (at > 0.65 ? (on ? 0xFFFFE040 : 0xFF403810) : (on ? 0xFF40F040 : 0xFF104010));
            Fill(img, QRect(meter.left() + 1, meter.bottom() - 3 - k * 4, meter.width() - 2, 3), c);
        }
        // Fader slot and knob.
        const QRect slot(s.left() + 25, s.top() + 32, 3, s.height() - 44);
        Fill(img, slot, 0xFF303030);
        Bevel(img, slot.adjusted(-1, -1, 1, 1), false);
        // Measured up from the bottom of the slot: a fader of 0.6 in a slot 100 high puts the knob
        // 60 pixels above it.
        const int ky = slot.bottom() - static_cast<int>(fader[static_cast<std::size_t>(i)] * slot.height());
        // The offsets centre the knob, 15 by 9 pixels, on the slot and on ky.
        const QRect knob(slot.left() - 6, ky - 4, 15, 9);
        Fill(img, knob, kFace);
        Bevel(img, knob, true);
        Fill(img, QRect(knob.left() + 2, knob.center().y(), knob.width() - 4, 1), kDark);
        // A full fader shows 0 and 0.8 shows -500. Rounding is needed because 0.8 - 1.0 falls
        // slightly short of -0.2, and cutting off would print -499.
        const int db = static_cast<int>(std::lround((fader[static_cast<std::size_t>(i)] - 1.0) * 2500));
        DrawPlainText(img, s.left() + 4, s.bottom() - 3, QString::number(db), small, kDark);
    }
    return img;
}

}  // namespace kvrgfx
