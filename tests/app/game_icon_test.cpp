// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The windows' icon: every size of the desktop icons, the same pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "app/game_icon.h"

namespace {

TEST(GameIconTest, HoldsEachDesktopIconSizeAsDrawn) {
    const QIcon icon = app::GameIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (int n : {16, 22, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(sizes.contains(QSize(n, n)));
        const QImage drawn(QStringLiteral(KVR_UI_DIR "/ICON_%1.PNG").arg(n));
        ASSERT_FALSE(drawn.isNull());
        const QImage shown = icon.pixmap(QSize(n, n)).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown.size(), QSize(n, n));
        EXPECT_TRUE(shown == drawn.convertToFormat(QImage::Format_ARGB32)) << "the icon differs from ICON_" << n;
    }
}

}  // namespace
