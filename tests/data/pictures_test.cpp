// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's pictures: every name and size the data needs, sprites whose
// key colour is only their background, the board's geometry, the wall's
// frames, the windows' pictures, and the files as the game reads them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <vector>

#include <QDir>
#include <QFile>
#include <QImage>

#include "archive/bmp_reader.h"
#include "archive/jpeg_reader.h"
#include "tests/support/temp_dirs.h"
#include "tools/gfx/palette.h"
#include "tools/gfx/picture_set.h"

namespace {

using kvrgfx::PictureEntry;

// Compares the generator's picture list with a hand-written table of paths and sizes, then
// examines the drawn pixels. Nearly all tests get their images through Drawn, which draws a
// picture on first use and keeps it for later tests. Helper functions measure what a test needs:
// key pixels cut off from the background, the figure's bounding box, its pixel count, or the
// board's grid. The last test writes one picture of each file format to disk and reads it back.
constexpr QRgb kKey = 0xFFFF00FF;

// What the data must hold, written out independently of the generator.
std::map<QString, QSize> ExpectedPictures() {
    std::map<QString, QSize> e;
    const QSize board(410, 410), square(50, 50), sprite(49, 50);
    for (const char* n : {"P116", "LOGO", "CREDITS"}) e[QString("GFXDATA/%1.BMP").arg(n)] = board;
    for (int i = 1; i <= 3; ++i) e[QString("GFXDATA/ZED/ZED%1.BMP").arg(i)] = square;
    e["GFXDATA/P216.BMP"] = square;
    // Eight prefixes with four frames each give 32 pictures. Only the KN frames are 60 pixels
    // high.
    for (const char* p : {"KLN", "KL", "KLD", "KN", "KD", "KPN", "KP", "KPD"})
        for (int f = 1; f <= 4; ++f)
            e[QString("GFXDATA/KRAL/%1%2.BMP").arg(p).arg(f)] = QString(p) == "KN" ? QSize(49, 60) : sprite;
    for (int f = 1; f <= 5; ++f) e[QString("GFXDATA/KRAL/DEATH%1.BMP").arg(f)] = sprite;
    // Each side has four O frames and three BUM frames, such as OP1 to OP4 and OPBUM1 to OPBUM3,
    // so 14 in all.
    for (const char* l : {"P", "L"}) {
        for (int f = 1; f <= 4; ++f) e[QString("GFXDATA/OGRE/O%1%2.BMP").arg(l).arg(f)] = sprite;
        for (int f = 1; f <= 3; ++f) e[QString("GFXDATA/OGRE/O%1BUM%2.BMP").arg(l).arg(f)] = sprite;
    }
    e["UI/LOADING_BOARD.PNG"] = board;
    e["UI/WALL_BLOCK.PNG"] = sprite;
    e["UI/KING.PNG"] = sprite;
    e["UI/ZANTO_LOGO.PNG"] = QSize(190, 100);
    for (int n : {16, 22, 32, 48, 64, 128, 256}) e[QString("UI/ICON_%1.PNG").arg(n)] = QSize(n, n);
    // Folder and picture number: three pictures in folder 0, two in folder 1, one in folder 2.
    for (const char* j : {"0/0", "0/1", "0/2", "1/0", "1/1", "2/0"})
        e[QString("VXABOUT/PRODUKTY/%1.JPG").arg(j)] = QSize(400, 300);
    return e;
}

// Every picture drawn once for the whole program.
const QImage& Drawn(const QString& path) {
    // Map entries do not move when others are added, so a returned reference stays valid while
    // later calls draw more pictures. Tests rely on this when they hold one picture and ask for
    // another.
    static std::map<QString, QImage> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        for (const PictureEntry& s : kvrgfx::AllPictures())
            if (s.path == path) it = cache.emplace(path, s.draw()).first;
    }
    // An unknown path gives a null image of size 0 x 0, so a size check fails with a message
    // instead of using a missing entry.
    static const QImage none;
    return it == cache.end() ? none : it->second;
}

// Forces full alpha so that pixels from images with and without an alpha channel can be compared
// with the same opaque constants.
QRgb Opaque(QRgb c) { return c | 0xFF000000u; }

// Selects by folder, so wall frames, boards and window pictures stay out: they are not drawn on
// the key colour.
std::vector<QString> Sprites() {
    std::vector<QString> out;
    for (const PictureEntry& s : kvrgfx::AllPictures())
        if (s.path.contains("/KRAL/") || s.path.contains("/OGRE/")) out.push_back(s.path);
    return out;
}

// Pixels of the key colour that a 4-connected fill from the lower-left
// corner does not reach, and the key pixels in all.
std::pair<int, int> UnreachedKey(const QImage& img) {
    const int w = img.width(), h = img.height();
    std::vector<char> seen(static_cast<std::size_t>(w * h), 0);
    // An explicit stack replaces recursion, whose depth could grow with the number of pixels. The
    // fill starts at the lower-left corner; if that pixel is not the key colour, nothing is
    // reached and every key pixel counts as unreached.
    std::vector<QPoint> stack{{0, h - 1}};
    int reached = 0, total = 0;
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        if (p.x() < 0 || p.y() < 0 || p.x() >= w || p.y() >= h) continue;
        char& s = seen[static_cast<std::size_t>(p.y() * w + p.x())];
        if (s || Opaque(img.pixel(p)) != kKey) continue;
        s = 1;
        ++reached;
        // Neighbours are pushed unchecked. Positions outside the image, already seen or of another
        // colour are dropped when popped, and since a pixel is marked only once the loop ends.
        stack.insert(stack.end(), {{p.x() + 1, p.y()}, {p.x() - 1, p.y()}, {p.x(), p.y() + 1}, {p.x(), p.y() - 1}});
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) total += Opaque(img.pixel(x, y)) == kKey;
    return {total - reached, total};
}

// Uniting a null rectangle with another gives the other one, so the first pixel that is not the
// key colour starts the box. Shadow pixels widen it, although Mass leaves them out.
QRect Figure(const QImage& img) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (Opaque(img.pixel(x, y)) != kKey) r |= QRect(x, y, 1, 1);
    return r;
}

TEST(PictureSetTest, HoldsEveryPictureOfTheDataAtItsSize) {
    const std::map<QString, QSize> expected = ExpectedPictures();
    std::set<QString> listed;
    for (const PictureEntry& s : kvrgfx::AllPictures()) {
        // insert reports false for a path already in the set, which exposes duplicates. Collecting
        // the paths also allows the reverse check after the loop, which finds expected pictures
        // the generator does not list.
        EXPECT_TRUE(listed.insert(s.path).second) << "listed twice: " << s.path.toStdString();
        const auto it = expected.find(s.path);
        if (it == expected.end()) {
            ADD_FAILURE() << "not a picture of the data: " << s.path.toStdString();
            // Skips the size check, because the iterator points at no entry.
            continue;
        }
        EXPECT_EQ(Drawn(s.path).size(), it->second) << s.path.toStdString();
    }
    for (const auto& [path, size] : expected) EXPECT_TRUE(listed.count(path)) << "missing: " << path.toStdString();
}

TEST(PictureSetTest, DrawingIsTheSameEveryTime) {
    for (const PictureEntry& s : kvrgfx::AllPictures()) {
        if (s.path.endsWith("P116.BMP") || s.path.endsWith("KD3.BMP") || s.path.endsWith("LOGO.BMP") ||
            s.path.endsWith("OPBUM3.BMP")) {
            // draw() runs afresh here while Drawn returns the kept image, so two separate drawings
            // are compared. Four pictures serve as a sample.
            EXPECT_EQ(s.draw(), Drawn(s.path)) << s.path.toStdString();
        }
    }
}

TEST(SpriteTest, KeyColourIsTheBackgroundAndNothingElse) {
    const auto sprites = Sprites();
    // 32 walking frames and 5 DEATH frames of the king, plus 14 of the ogre, make 51. A fixed
    // count keeps the loop from passing on an empty or shortened list.
    ASSERT_EQ(sprites.size(), 51u);
    for (const QString& path : sprites) {
        const QImage& img = Drawn(path);
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(Opaque(img.pixel(0, img.height() - 1)), kKey);
        // Key pixels enclosed by the figure, even if joined to the background only diagonally,
        // stay unreached and fail. The size limit below allows fewer than 2450 - 490 = 1960 key
        // pixels in a 49 x 50 sprite, and fewer than 2940 - 490 = 2450 in a 49 x 60 one.
        const auto [unreached, total] = UnreachedKey(img);
        EXPECT_EQ(unreached, 0) << "key colour inside the figure";
        // A figure worth the name: at least a fifth of the 49 x 50 box.
        EXPECT_LT(total, img.width() * img.height() - 49 * 50 / 5);
    }
}

// Pixels of the figure itself, its see-through shadow left out.
int Mass(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = Opaque(img.pixel(x, y));
            n += c != kKey && c != kvrgfx::pal::kShadowDither;
        }
    return n;
}

TEST(SpriteTest, TheOgreIsBiggerThanTheKing) {
    // The ogre must exceed four thirds of this count. The product is formed before the integer
    // division, so a king of 100 pixels would give 133 and the ogre would need at least 134.
    const int king = Mass(Drawn("GFXDATA/KRAL/KD3.BMP"));
    for (const char* ogre : {"GFXDATA/OGRE/OP1.BMP", "GFXDATA/OGRE/OL3.BMP", "GFXDATA/OGRE/OPBUM2.BMP"})
        EXPECT_GT(Mass(Drawn(ogre)), king * 4 / 3) << ogre;
}

TEST(SpriteTest, WalkingFramesDifferAndMirrorSidesMatchInSize) {
    // Frame 1 must differ from frames 2 and 3; frame 4 is not compared, so it may repeat another
    // one.
    for (const char* p : {"KLN", "KL", "KLD", "KN", "KD", "KPN", "KP", "KPD"}) {
        const QString base = QString("GFXDATA/KRAL/%1").arg(p);
        EXPECT_NE(Drawn(base + "1.BMP"), Drawn(base + "2.BMP")) << p;
        EXPECT_NE(Drawn(base + "1.BMP"), Drawn(base + "3.BMP")) << p;
    }
    EXPECT_NE(Drawn("GFXDATA/OGRE/OPBUM1.BMP"), Drawn("GFXDATA/OGRE/OPBUM3.BMP"));
    // Only the sizes of the bounding boxes are compared, so the two sides need not be exact mirror
    // images.
    EXPECT_EQ(Figure(Drawn("GFXDATA/KRAL/KL1.BMP")).size(), Figure(Drawn("GFXDATA/KRAL/KP1.BMP")).size());
    EXPECT_EQ(Figure(Drawn("GFXDATA/OGRE/OP2.BMP")).size(), Figure(Drawn("GFXDATA/OGRE/OL2.BMP")).size());
}

// Grid lines at multiples of 51 and on the last row and column, squares
// everywhere else.
void ExpectBoardGeometry(const QImage& board) {
    ASSERT_EQ(board.size(), QSize(410, 410));
    // The corner lies on a grid line, so it supplies the grid colour and the function works for
    // boards drawn in different colours.
    const QRgb grid = Opaque(board.pixel(0, 0));
    int wrong = 0;
    for (int y = 0; y < 410; ++y)
        for (int x = 0; x < 410; ++x) {
            // Multiples of 51 run from 0 to 408, which leaves eight squares of 50 pixels, the
            // first at 1 to 50 and the last at 358 to 407. Columns and rows 408 and 409 are both
            // grid.
            const bool line = x % 51 == 0 || y % 51 == 0 || x == 409 || y == 409;
            // A square's pixel that happens to have the grid colour is as wrong as a gap in a
            // line. Each mismatch is counted but only the first five are printed, so a shifted
            // grid does not flood the log.
            if ((Opaque(board.pixel(x, y)) == grid) != line && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << ", " << y << (line ? " should be" : " should not be") << " grid";
        }
    EXPECT_EQ(wrong, 0);
}

TEST(BoardTest, GridAndSquaresLieWhereTheGeometrySays) {
    ExpectBoardGeometry(Drawn("GFXDATA/P116.BMP"));
    ExpectBoardGeometry(Drawn("UI/LOADING_BOARD.PNG"));
    EXPECT_EQ(Opaque(Drawn("GFXDATA/P116.BMP").pixel(0, 0)), kvrgfx::pal::kGrid);
}

bool IsGrass(QRgb c) {
    // Only c is made opaque, so the palette entries must already have full alpha to match.
    for (QRgb g : kvrgfx::pal::kGrass)
        if (Opaque(c) == g) return true;
    return false;
}

TEST(BoardTest, WallFramesCoverTheSquareAndGrowFrameByFrame) {
    const QImage& empty = Drawn("GFXDATA/P216.BMP");
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) ASSERT_TRUE(IsGrass(empty.pixel(x, y))) << x << ", " << y;
    // Starting at zero means that even the first frame needs a stone pixel, and each later frame
    // needs strictly more than the one before.
    int lastStones = 0;
    for (int i = 1; i <= 3; ++i) {
        const QImage& f = Drawn(QString("GFXDATA/ZED/ZED%1.BMP").arg(i));
        int stones = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x) {
                const QRgb c = Opaque(f.pixel(x, y));
                EXPECT_NE(c, kKey);
                EXPECT_NE(c, kvrgfx::pal::kGrid);
                // Whatever is not a grass colour counts as stone, which is why the key and grid
                // colours are ruled out first.
                stones += !IsGrass(c);
            }
        EXPECT_GT(stones, lastStones) << "frame " << i;
        lastStones = stones;
    }
}

TEST(WindowPicturesTest, TransparentWhereTheyShouldBe) {
    const QImage& king = Drawn("UI/KING.PNG");
    EXPECT_EQ(qAlpha(king.pixel(0, 49)), 0);
    EXPECT_EQ(qAlpha(king.pixel(24, 25)), 255);
    for (int y = 0; y < king.height(); ++y)
        for (int x = 0; x < king.width(); ++x)
            if (qAlpha(king.pixel(x, y))) {
                // Holds for partly transparent pixels as well: wherever the king shows at all, the
                // key colour must be gone.
                ASSERT_NE(Opaque(king.pixel(x, y)), kKey);
            }
    for (const char* name : {"UI/ZANTO_LOGO.PNG", "UI/ICON_16.PNG", "UI/ICON_32.PNG", "UI/ICON_256.PNG"}) {
        const QImage& img = Drawn(name);
        EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0) << name;
        // Counts fully opaque pixels only. More than a fifth is required, so ICON_16 needs at
        // least 52 of its 256, which catches an image left almost blank.
        int opaque = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) opaque += qAlpha(img.pixel(x, y)) == 255;
        EXPECT_GT(opaque, img.width() * img.height() / 5) << name;
    }
    const QImage& block = Drawn("UI/WALL_BLOCK.PNG");
    EXPECT_EQ(qAlpha(block.pixel(0, 0)), 255);
}

// A view, not a copy: the byte array must stay alive and unchanged as long as the span is used.
std::span<const std::uint8_t> Bytes(const QByteArray& b) {
    return {reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size())};
}

TEST(WritePictureTest, FilesReadBackAsTheGameReadsThem) {
    testsupport::TempDir dir;
    const QString out = QString::fromStdString(dir.str());
    for (const PictureEntry& s : kvrgfx::AllPictures()) {
        // One picture per format is enough here, and KN1 also covers the taller sprite size.
        if (!(s.path.endsWith("KN1.BMP") || s.path.endsWith("KING.PNG") || s.path.endsWith("0/0.JPG"))) continue;
        SCOPED_TRACE(s.path.toStdString());
        QString error;
        // The test creates no subfolders, so WritePicture itself has to make those in the
        // picture's path.
        ASSERT_TRUE(kvrgfx::WritePicture(s, Drawn(s.path), out, error)) << error.toStdString();
        QFile file(QDir(out).filePath(s.path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QImage back;
        switch (s.format) {
            case kvrgfx::PictureFormat::Bmp:
                ASSERT_EQ(vxk::ReadBmp(Bytes(bytes), back), vxk::DecodeResult::Ok);
                // Converting both sides to one format leaves only the pixels to differ. RGB32
                // suits the 24-bit file, which stores no alpha.
                EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), Drawn(s.path).convertToFormat(QImage::Format_RGB32));
                break;
            case kvrgfx::PictureFormat::Jpeg:
                ASSERT_EQ(vxk::ReadJpeg(Bytes(bytes), back), vxk::DecodeResult::Ok);
                // JPEG is lossy, so the pixels cannot be expected to match and only the size is
                // checked.
                EXPECT_EQ(back.size(), QSize(400, 300));
                break;
            case kvrgfx::PictureFormat::Png:
                back.loadFromData(bytes, "PNG");
                // Compared with alpha, because the window pictures depend on their transparency.
                EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), Drawn(s.path).convertToFormat(QImage::Format_ARGB32));
                break;
        }
    }
}

}  // namespace
