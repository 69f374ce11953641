// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include "game/CreditsF.h"
#include "game/sprite.h"
#include "platform/ui/shadow_label.h"
#include "tests/support/window_state.h"

namespace {

// Drives the credits window by hand: the tests call its timer handler tick by tick and read the
// sprites' positions and the picture names asked for. A fake loader stands in for the picture
// files and logs each name. CreditsState steps from placing the figures (0) to the run left (1)
// and the run right (2). Further tests cover closing, reopening, restoring and the layout of the
// captions. Closing must bring back the main window, which show() hides.
class CreditsTest : public ::testing::Test {
protected:
    CreditsTest()
        : credits(&mainWindow, [this](std::string_view name, QImage& image) {
              loads.emplace_back(name);
              image = QImage(49, 50, QImage::Format_RGB32);
              return true;
          }) {
        // Shown first, so that a test can see the credits hide it and bring it back.
        mainWindow.show();
    }

    QMainWindow mainWindow;
    // Declared before credits because the loader writes to it, and members are built in the order
    // of their declaration.
    std::vector<std::string> loads;
    game::TCreditsForm credits;
};

TEST_F(CreditsTest, TheKingRunsLeftThenRightWithTheOgreSeventyPixelsBehind) {
    credits.show();
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_TRUE(credits.CTimer->isActive());
    credits.CTimerTimer();  // state 0
    EXPECT_EQ(loads, (std::vector<std::string>{"Gfxdata\\kral\\kl1.bmp", "Gfxdata\\ogre\\ol1.bmp"}));
    EXPECT_EQ(credits.Kral->x(), 415);
    EXPECT_EQ(credits.Ogre->x(), 485);

    int ticks = 0;
    while (credits.CreditsState == 1) {
        // Cleared before each tick, so that loads[0] is the king's picture of the latest tick.
        loads.clear();
        credits.CTimerTimer();
        ++ticks;
        // The tick that ends the run already puts the ogre on the king's other side, where the
        // difference is -70, so it is left out of the check.
        if (credits.CreditsState == 1) {
            EXPECT_EQ(credits.Ogre->x() - credits.Kral->x(), 70);
        }
    }
    // 57 steps of 10 pixels take the king from 415 to -155.
    EXPECT_EQ(ticks, 57);
    EXPECT_EQ(credits.Kral->x(), -155);
    EXPECT_EQ(credits.Ogre->x(), -225);  // behind the king for the run back
    EXPECT_EQ(loads[0].substr(0, 15), "Gfxdata\\kral\\kl");

    ticks = 0;
    while (credits.CreditsState == 2) {
        loads.clear();
        credits.CTimerTimer();
        ++ticks;
    }
    // 60 steps of 10 pixels take him from -155 to 445, and the ogre then waits 70 to his right for
    // the next run left.
    EXPECT_EQ(ticks, 60);
    EXPECT_EQ(credits.Kral->x(), 445);
    EXPECT_EQ(credits.Ogre->x(), 515);
    // The pictures for the run right begin with kp, those for the run left with kl.
    EXPECT_EQ(loads[0].substr(0, 15), "Gfxdata\\kral\\kp");
    EXPECT_EQ(credits.Kral->y(), 309);
}

TEST_F(CreditsTest, TheWalkingFramesCycleOneToFour) {
    credits.show();
    // This tick places the figures with frame 1, so the frames collected below begin with 2.
    credits.CTimerTimer();
    std::vector<std::string> frames;
    for (int i = 0; i < 5; ++i) {
        loads.clear();
        credits.CTimerTimer();
        frames.push_back(loads.at(0));
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"Gfxdata\\kral\\kl2.bmp", "Gfxdata\\kral\\kl3.bmp",
                                                "Gfxdata\\kral\\kl4.bmp", "Gfxdata\\kral\\kl1.bmp",
                                                "Gfxdata\\kral\\kl2.bmp"}));
}

class CreditsKeyTest : public CreditsTest, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(CreditsKeyTest, ClosesAndBringsTheMainWindowBack) {
    // exec() blocks until the dialog closes, so the keys are sent from a timer that fires inside
    // its loop.
    QTimer::singleShot(0, &credits, [this] {
        QTest::keyClick(&credits, Qt::Key_A);  // other keys do nothing
        EXPECT_TRUE(credits.isVisible());
        QTest::keyClick(&credits, GetParam());
    });
    // Escape accepts here as well, where a plain QDialog would reject.
    EXPECT_EQ(credits.exec(), QDialog::Accepted);
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_FALSE(credits.CTimer->isActive());
}

INSTANTIATE_TEST_SUITE_P(Keys, CreditsKeyTest, ::testing::Values(Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space));

TEST_F(CreditsTest, TheOkLabelMarksTheMouseAndClosesOnAClick) {
    credits.RxLabel1MouseMove();
    EXPECT_EQ(credits.RxLabel1->shadowSize(), 1);
    credits.ImageMouseMove();
    EXPECT_EQ(credits.RxLabel1->shadowSize(), 0);
    QTimer::singleShot(0, &credits, [this] { QTest::mouseClick(credits.RxLabel1, Qt::LeftButton); });
    EXPECT_EQ(credits.exec(), QDialog::Accepted);
    EXPECT_TRUE(mainWindow.isVisible());
}

TEST_F(CreditsTest, ReopeningStartsTheChaseAfresh) {
    credits.show();
    // One tick places the king and 29 move him, so he is well away from 415 when the window
    // closes.
    for (int i = 0; i < 30; ++i) credits.CTimerTimer();
    credits.done(QDialog::Accepted);
    credits.show();
    EXPECT_EQ(credits.CreditsState, 0);
    EXPECT_EQ(credits.Kral->x(), 415);
    credits.CTimerTimer();
    // The first tick after reopening places him and changes the state; he moves from the next tick
    // on.
    EXPECT_EQ(credits.Kral->x(), 415);
    EXPECT_EQ(credits.CreditsState, 1);
}

TEST_F(CreditsTest, ARestoredWindowGoesOnWithTheChase) {
    credits.show();
    for (int i = 0; i < 5; ++i) credits.CTimerTimer();
    testsupport::MinimiseAndRestore(&credits);
    EXPECT_EQ(credits.CreditsState, 1);
    // Of the five ticks the first placed him and four moved him 10 pixels each; a restart would
    // put him back at 415.
    EXPECT_EQ(credits.Kral->x(), 415 - 40);
    credits.done(QDialog::Accepted);
}

TEST_F(CreditsTest, EachCaptionEndsBeforeTheNameBesideIt) {
    auto Label = [this](const char* text) -> platform::ui::ShadowLabel* {
        for (auto* label : credits.findChildren<platform::ui::ShadowLabel*>())
            if (label->text() == QString::fromUtf8(text)) return label;
        // An ASSERT cannot be used in a lambda that returns a value, so a missing label is
        // reported here and the caller stops on the null.
        ADD_FAILURE() << text;
        return nullptr;
    };
    struct Row {
        const char* caption;
        int x;
        const char* name;
    };
    for (const Row& row : {Row{"Naprogramovali:", 56, "tým ZANTO"}, Row{"Hudbu vytvořil:", 72, "ZANTO Sound"}}) {
        platform::ui::ShadowLabel* caption = Label(row.caption);
        platform::ui::ShadowLabel* name = Label(row.name);
        ASSERT_TRUE(caption && name);
        EXPECT_EQ(caption->x(), row.x);
        EXPECT_EQ(name->x(), 208);
        // At least a space between the caption with its shadow and the name.
        EXPECT_LT(caption->geometry().right() + caption->fontMetrics().horizontalAdvance(' '), name->x())
            << row.caption;
    }
}

TEST_F(CreditsTest, TheOgresWideBoxShowsNothingBeyondItsPicture) {
    credits.show();
    credits.CTimerTimer();
    QImage shown(credits.Ogre->size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; filled this way, whatever the ogre does not paint keeps
    // alpha 0.
    shown.fill(Qt::transparent);
    credits.Ogre->render(&shown);
    EXPECT_EQ(shown.size(), QSize(99, 50));
    EXPECT_EQ(qAlpha(shown.pixel(20, 25)), 255);  // the frame (opaque in this test)
    EXPECT_EQ(qAlpha(shown.pixel(70, 25)), 0);    // beyond the 49-pixel surface
}

}  // namespace
