// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/gfx/picture_set.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

#include "tools/gfx/bmp_writer.h"
#include "tools/gfx/catalogue.h"
#include "tools/gfx/king.h"
#include "tools/gfx/ogre.h"
#include "tools/gfx/scenes.h"
#include "tools/gfx/terrain.h"

namespace kvrgfx {

namespace {

// Lists the game's pictures and writes them to disk. Build fills the list with a path, format,
// size and drawing function for each picture, but draws nothing; the drawing happens when a caller
// runs an entry's function. AllPictures builds that list once and hands out the same one
// afterwards. The caller passes the drawn image to WritePicture, which makes the folder and
// encodes the file in the entry's format.
std::vector<PictureEntry> Build() {
    std::vector<PictureEntry> all;
    // The helpers hold the list by reference and are used just inside Build. The drawing functions
    // outlive it, so they must capture loop variables by value, as they do below.
    const auto bmp = [&all](const QString& path, QSize size, bool keyed, std::function<QImage()> draw) {
        all.push_back({"GFXDATA/" + path, PictureFormat::Bmp, size, keyed, std::move(draw)});
    };
    const QSize square(kSquareSize, kSquareSize), sprite(kSpriteWidth, kSpriteHeight);
    const QSize board(kBoardSize, kBoardSize);

    bmp("P116.BMP", board, false, BoardPicture);
    bmp("LOGO.BMP", board, false, TitlePicture);
    bmp("CREDITS.BMP", board, false, CreditsPicture);
    for (int i = 1; i <= 3; ++i)
        bmp(QString("ZED/ZED%1.BMP").arg(i), square, false, [i] { return WallFrame(i); });
    bmp("P216.BMP", square, false, EmptySquare);

    // Listed here by hand because the loop below skips frame 3 of KD; without the skip the same
    // path would be in the list twice.
    bmp("KRAL/KD3.BMP", sprite, true, KingAtRest);
    for (const char* prefix : {"KLN", "KL", "KLD", "KN", "KD", "KPN", "KP", "KPD"}) {
        const QString p = prefix;
        // The KN frames are 60 pixels high instead of 50. The size given here must match what the
        // drawing function returns, since the tool compares the two before writing.
        const QSize size = p == "KN" ? QSize(kSpriteWidth, kTallSpriteHeight) : sprite;
        for (int f = 1; f <= 4; ++f) {
            if (p == "KD" && f == 3) continue;  // the king at rest
            bmp(QString("KRAL/%1%2.BMP").arg(p).arg(f), size, true, [p, f] { return KingWalking(p, f); });
        }
    }
    for (int f = 1; f <= 5; ++f) bmp(QString("KRAL/DEATH%1.BMP").arg(f), sprite, true, [f] { return KingDying(f); });

    for (const bool right : {true, false}) {
        const QString letter = right ? "P" : "L";
        for (int f = 1; f <= 4; ++f)
            bmp(QString("OGRE/O%1%2.BMP").arg(letter).arg(f), sprite, true,
                [right, f] { return DrawOgre(OgreAction::Walk, f, right); });
        for (int f = 1; f <= 3; ++f)
            bmp(QString("OGRE/O%1BUM%2.BMP").arg(letter).arg(f), sprite, true,
                [right, f] { return DrawOgre(OgreAction::Strike, f, right); });
    }

    const auto png = [&all](const QString& path, QSize size, std::function<QImage()> draw) {
        all.push_back({"UI/" + path, PictureFormat::Png, size, false, std::move(draw)});
    };
    png("LOADING_BOARD.PNG", board, BoardPicture);
    png("WALL_BLOCK.PNG", sprite, [] { return WallFrame(3).copy(0, 0, kSpriteWidth, kSpriteHeight); });
    // Not marked as keyed, because the key colour has already been replaced by transparency.
    png("KING.PNG", sprite, [] { return KeyToAlpha(KingWithSceptre()); });
    png("ZANTO_LOGO.PNG", QSize(190, 100), ZantoLogo);
    for (const int n : {16, 22, 32, 48, 64, 128, 256})
        png(QString("ICON_%1.PNG").arg(n), QSize(n, n), [n] { return AppIcon(n); });

    const auto jpg = [&all](const QString& path, std::function<QImage()> draw) {
        all.push_back({"VXABOUT/PRODUKTY/" + path, PictureFormat::Jpeg, QSize(kCatalogueWidth, kCatalogueHeight),
                       false, std::move(draw)});
    };
    for (int k = 0; k < 3; ++k) jpg(QString("0/%1.JPG").arg(k), [k] { return CatalogueGame(k); });
    for (int k = 0; k < 2; ++k) jpg(QString("1/%1.JPG").arg(k), [k] { return CatalogueArchiveTool(k); });
    jpg("2/0.JPG", CatalogueSoundLibrary);
    return all;
}

}  // namespace

// The list is built at the first call and lives until the program ends, so references to its
// entries stay valid.
const std::vector<PictureEntry>& AllPictures() {
    static const std::vector<PictureEntry> all = Build();
    return all;
}

bool WritePicture(const PictureEntry& entry, const QImage& image, const QString& outDir, QString& error) {
    const QString path = QDir(outDir).filePath(entry.path);
    // mkpath also succeeds when the folder is already there, so repeated runs into one folder
    // work.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        error = "cannot make the folder of " + path;
        return false;
    }
    // Starts as false, so a format without a case below is reported as a failed write.
    bool ok = false;
    switch (entry.format) {
        case PictureFormat::Bmp: ok = WriteBmp24(image, path); break;
        case PictureFormat::Png: {
            QImageWriter w(path, "png");
            ok = w.write(image.convertToFormat(QImage::Format_ARGB32));
            break;
        }
        case PictureFormat::Jpeg: {
            QImageWriter w(path, "jpeg");
            w.setQuality(kJpegQuality);
            // JPEG has no alpha channel, so the picture is brought to a format without one; the
            // PNG case keeps alpha.
            ok = w.write(image.convertToFormat(QImage::Format_RGB32));
            break;
        }
    }
    if (!ok) error = "cannot write " + path;
    return ok;
}

}  // namespace kvrgfx
