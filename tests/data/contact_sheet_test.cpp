// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The contact sheet: every picture below a folder, found in a natural
// order, shown at twice its size.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "tests/support/temp_dirs.h"
#include "tools/gfx/contact_sheet.h"

namespace {

// Writes small single-coloured pictures into a temporary folder tree, then checks both the list
// FindPictures returns and the sheet RenderContactSheet draws from the same folder. The sheet is
// searched for solid blocks of the expected colour and doubled size, so the tests do not depend on
// the layout. A failed rendering shows as a null image together with a non-empty error text.
QImage Solid(int w, int h, QRgb c) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

// Where the sheet shows a block of colour c of the given size.
bool Shows(const QImage& sheet, QRgb c, int w, int h) {
    // The first pixel of colour c in reading order decides the result. It must be the top left
    // corner of a w x h block, and the pixels just right of and below that corner's edges must
    // differ, so a larger block fails too.
    for (int y = 0; y + h <= sheet.height(); ++y)
        for (int x = 0; x + w <= sheet.width(); ++x) {
            if (sheet.pixel(x, y) != c) continue;
            bool all = true;
            for (int j = 0; j < h && all; ++j)
                for (int i = 0; i < w && all; ++i) all = sheet.pixel(x + i, y + j) == c;
            return all && (x + w == sheet.width() || sheet.pixel(x + w, y) != c) &&
                   (y + h == sheet.height() || sheet.pixel(x, y + h) != c);
        }
    return false;
}

TEST(ContactSheetTest, ShowsEveryPictureBelowTheFolderAtTwiceItsSize) {
    testsupport::TempDir dir;
    const QDir root(QString::fromStdString(dir.str()));
    ASSERT_TRUE(root.mkpath("B/C"));
    ASSERT_TRUE(Solid(7, 5, 0xFFFF0000).save(root.filePath("B/C/red.png")));
    ASSERT_TRUE(Solid(4, 9, 0xFF0000FF).save(root.filePath("a.BMP"), "BMP"));
    ASSERT_TRUE(Solid(6, 6, 0xFF00FF00).save(root.filePath("B/green.jpg"), "JPEG", 100));
    ASSERT_TRUE(Solid(2, 2, 0xFF00FF00).save(root.filePath("B/ICON_128.PNG")));
    ASSERT_TRUE(Solid(2, 2, 0xFF00FF00).save(root.filePath("B/ICON_16.PNG")));
    dir.Write("B/notes.txt", "not a picture");

    // The order ignores case, so a.BMP precedes B, and compares numbers by value, so 16 precedes
    // 128 although "128" sorts first as text. The text file is left out.
    EXPECT_EQ(kvrgfx::FindPictures(root.path()),
              QStringList({"a.BMP", "B/C/red.png", "B/green.jpg", "B/ICON_16.PNG", "B/ICON_128.PNG"}));
    QString error;
    const QImage sheet = kvrgfx::RenderContactSheet(root.path(), error);
    ASSERT_FALSE(sheet.isNull()) << error.toStdString();
    // The 7 x 5 red picture must appear as 14 x 10, and the 4 x 9 blue one as 8 x 18.
    EXPECT_TRUE(Shows(sheet, 0xFFFF0000, 14, 10));
    EXPECT_TRUE(Shows(sheet, 0xFF0000FF, 8, 18));
}

TEST(ContactSheetTest, AFolderWithoutPicturesIsAnError) {
    testsupport::TempDir dir;
    dir.Write("x.txt", "text");
    QString error;
    EXPECT_TRUE(kvrgfx::RenderContactSheet(QString::fromStdString(dir.str()), error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
