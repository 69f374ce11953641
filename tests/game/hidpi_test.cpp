// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The board and the sprites on a high-resolution screen: at a scale factor
// of 2 every picture pixel becomes a uniform 2 x 2 block, and at 1.5 no
// colour appears that the picture does not hold.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSet>
#include <cmath>
#include <cstdlib>

#include "game/board.h"
#include "game/main_window.h"
#include "game/sprite.h"
#include "platform/ui/window_util.h"

namespace {

// Neighbouring pixels differ in every channel, so any blending shows.
QImage Checker(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool odd = ((x + y) & 1) != 0;
            image.setPixel(x, y, odd ? qRgb(250, 10 + (x % 40), 240) : qRgb(5, 200 + (y % 40), 20));
        }
    return image;
}

QSet<QRgb> Colours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y) | 0xFF000000u);
    return colours;
}

// The widget painted into an image of the given device pixel ratio.
QImage Render(QWidget& widget, qreal ratio) {
    QImage target(static_cast<int>(std::ceil(widget.width() * ratio)), static_cast<int>(std::ceil(widget.height() * ratio)),
                  QImage::Format_RGB32);
    target.setDevicePixelRatio(ratio);
    target.fill(Qt::black);
    widget.render(&target);
    return target;
}

// Counts the source pixels whose 2 x 2 block in shown is not uniformly
// their colour; shown is offset by (left, top) source pixels.
int BrokenBlocks(const QImage& source, const QImage& shown, int left = 0, int top = 0) {
    int broken = 0;
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const QRgb want = source.pixel(x, y) | 0xFF000000u;
            const int dx = 2 * (left + x), dy = 2 * (top + y);
            for (int k = 0; k < 4; ++k)
                if ((shown.pixel(dx + (k & 1), dy + (k >> 1)) | 0xFF000000u) != want) {
                    ++broken;
                    break;
                }
        }
    return broken;
}

TEST(HiDpi, EachBoardPixelBecomesAUniformTwoByTwoBlock) {
    game::BoardPicture board;
    const QImage picture = Checker(game::kBoardPictureSize, game::kBoardPictureSize);
    board.SetPicture(picture);
    board.show();
    const QImage shown = board.grab().toImage();
    ASSERT_EQ(shown.size(), picture.size() * 2);
    EXPECT_EQ(BrokenBlocks(picture, shown), 0);
}

TEST(HiDpi, TheBoardAtOneAndAHalfShowsOnlyItsOwnColours) {
    game::BoardPicture board;
    const QImage picture = Checker(game::kBoardPictureSize, game::kBoardPictureSize);
    board.SetPicture(picture);
    const QImage shown = Render(board, 1.5);
    ASSERT_EQ(shown.width(), 615);
    const QSet<QRgb> own = Colours(picture);
    int foreign = 0;
    for (QRgb c : Colours(shown)) foreign += own.contains(c) ? 0 : 1;
    EXPECT_EQ(foreign, 0);
}

// A sprite over a plain parent: its transparent pixels show the parent, the
// others their own colour, with no blended edge between them.
class HiDpiSprite : public ::testing::Test {
protected:
    HiDpiSprite() : sprite(&parent) {
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, QColor(kBackground));
        parent.setPalette(palette);
        parent.resize(100, 100);
        sprite.move(11, 21);
        picture = Checker(game::Sprite::kWidth, game::Sprite::kSurfaceHeight);
        // A transparent frame and a transparent hole in the middle.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (x < 3 || y < 3 || x >= picture.width() - 3 || y >= picture.height() - 3 ||
                    (x >= 20 && x < 30 && y >= 20 && y < 30))
                    picture.setPixel(x, y, game::Sprite::kKeyColour);
        sprite.Draw(picture);
        sprite.show();
        parent.show();
    }

    // The picture as the sprite should show it over the parent.
    QImage Expected() const {
        QImage expected = picture.copy(0, 0, game::Sprite::kWidth, game::Sprite::kBoxHeight);
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (expected.pixel(x, y) == game::Sprite::kKeyColour) expected.setPixel(x, y, kBackground);
        return expected;
    }

    static constexpr QRgb kBackground = 0xFF3060A0;
    QWidget parent;
    game::Sprite sprite;
    QImage picture;
};

TEST_F(HiDpiSprite, EachSpritePixelBecomesAUniformTwoByTwoBlock) {
    const QImage shown = parent.grab().toImage();
    ASSERT_EQ(shown.size(), parent.size() * 2);
    EXPECT_EQ(BrokenBlocks(Expected(), shown, sprite.x(), sprite.y()), 0);
}

TEST_F(HiDpiSprite, AtOneAndAHalfTheSpriteShowsNoBlendedEdge) {
    const QImage shown = Render(parent, 1.5);
    QSet<QRgb> own = Colours(Expected());
    own.insert(kBackground);
    int foreign = 0;
    for (QRgb c : Colours(shown)) foreign += own.contains(c) ? 0 : 1;
    EXPECT_EQ(foreign, 0);
}

TEST(HiDpi, AWindowsOwnPictureInALabelStaysCrisp) {
    QLabel label;
    const QImage picture = Checker(49, 50);
    platform::ui::SetCrispPicture(&label, picture);
    label.resize(49, 50);
    label.show();
    const QImage shown = label.grab().toImage();
    ASSERT_EQ(shown.size(), picture.size() * 2);
    EXPECT_EQ(BrokenBlocks(picture, shown), 0);
}

}  // namespace

// Its own entry: the scale factor must be set before the application exists.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_SCALE_FACTOR", "2", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
