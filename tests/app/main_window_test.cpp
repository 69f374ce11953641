// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "app/window_set.h"
#include "game/Napov.h"
#include "common/app_settings.h"
#include "game/GameStF.h"
#include "game/main_window.h"
#include "game/newgameF.h"
#include "game/sprite.h"
#include "platform/keys.h"
#include "tests/app/game_modules.h"
#include "tests/support/modal_script.h"
#include "tests/support/temp_dirs.h"

namespace {

using testsupport::ModalScript;
using testsupport::PressKey;

// A point in the middle of the square at column c, row r on the board picture.
QPoint Square(int c, int r) { return {51 * (c - 1) + 26, 51 * (r - 1) + 26}; }

// Brings up the real main window over a temporary home and data directory and plays it with
// synthetic clicks and keys. The constructor runs the whole start-up, and tests then queue answers
// for the coming modal dialogs in the script, cause the dialogs by a key, click or menu action,
// and read the status text and widget positions. Answers must be queued before the action, because
// the action does not return until its dialog has closed. Members are declared in the order they
// depend on each other, so that order must be kept.
class MainWindowTest : public ::testing::Test {
protected:
    // The archives are copied into dataDir before cwd switches to it, since the modules member
    // takes the current directory as the application directory when it starts.
    MainWindowTest() : cwd(Prepared(dataDir)), windows(settings) {
        apptest::ShowAndStart(windows);
        script.emplace();
        // The settings come in during the start-up, so these two are switched off after it.
        // Without animation a move is complete when the click or key call returns, and the tests
        // can check the result on the next line.
        settings.Animation = false;
        settings.Sound = false;
    }
    // The body runs before the members are destroyed, so the window is hidden while the windows,
    // the modules and the directories all still exist.
    ~MainWindowTest() override { form().hide(); }

    game::TForm1& form() { return windows.main(); }
    QString Status() { return form().KdoPanel->text(); }
    void Click(int c, int r) { QTest::mouseClick(form().Image1, Qt::LeftButton, {}, Square(c, r)); }
    void Key(Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(&form(), key, m); }

    // F2, names, and Continue in the status dialog.
    void StartMatch(const QString& p1 = "Alice", const QString& p2 = "Bob") {
        // The two answers are used in the order they are queued: first the new-game dialog, then
        // the status dialog that follows it. An ASSERT here leaves just the lambda, which is why
        // the caller checks Done() afterwards.
        script->Then([p1, p2](QWidget* w) {
            auto* d = qobject_cast<game::TNewGameForm*>(w);
            ASSERT_NE(d, nullptr);
            d->Player1Name->setText(p1);
            d->Player2Name->setText(p2);
            PressKey(d, Qt::Key_Return);
        });
        script->Then([](QWidget* w) {
            ASSERT_NE(qobject_cast<game::TGameStatusForm*>(w), nullptr);
            EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Počáteční stav"));
            PressKey(w, Qt::Key_Return);
        });
        Key(Qt::Key_F2);
        ASSERT_TRUE(script->Done());
    }

    // Walks the king (by the keypad) to the top-left corner and walls it in: 8 walls.
    void PlayRoundWithKeypad() {
        // Fillers go to (1,8), (2,8) and on along the bottom row, away from the king's path. Each
        // king step needs a wall before it, because the keypad moves the king only in the king
        // phase.
        int filler = 1;
        auto Filler = [&] { Click(filler++, 8); };
        for (Qt::Key k : {Qt::Key_7, Qt::Key_7, Qt::Key_4, Qt::Key_4}) {  // (5,4) -> (3,2) -> (1,2)
            Filler();
            Key(k, Qt::KeypadModifier);
        }
        Click(2, 1);
        Key(Qt::Key_8, Qt::KeypadModifier);  // (1,1)
        Click(2, 2);
        Key(Qt::Key_2, Qt::KeypadModifier);  // (1,2)
        Filler();
        Key(Qt::Key_8, Qt::KeypadModifier);  // (1,1)
        // At (1,1) the king has three neighbours, and (2,1), (2,2) and (1,2) are now all walls.
        // This click therefore ends the round and opens a dialog, whose answer the caller must
        // have queued already.
        Click(1, 2);                        // walled in
    }

    static const std::filesystem::path& Prepared(const testsupport::TempDir& dir) {
        apptest::CopyGameArchives(dir.path());
        return dir.path();
    }

    testsupport::ScopedXdgHome home;
    testsupport::TempDir dataDir;
    testsupport::ScopedCurrentDir cwd;
    apptest::ScopedGameModules modules;
    vx::AppSettings settings;
    app::WindowSet windows;
    std::optional<ModalScript> script;  // made once the start-up is over
};

// Built by hand instead of with the fixture, whose constructor has finished the start-up before a
// test body begins.
TEST(MainWindowStart, TheLoadingWindowIsModalOverItBeforeAnyEvent) {
    testsupport::ScopedXdgHome home;
    testsupport::TempDir data;
    apptest::CopyGameArchives(data.path());
    testsupport::ScopedCurrentDir cwd(data.path());
    apptest::ScopedGameModules modules;
    vx::AppSettings settings;
    app::WindowSet windows(settings);
    game::TForm1& form = windows.main();
    shell::TLoadingForm& loading = windows.loading();
    int modalDuringSteps = 0;
    // Connected before show() so that no step is missed. The condition counts as 1 or 0, so a step
    // shown while the loading window is not modal or not enabled leaves the sum short of 7.
    QObject::connect(&loading, &shell::TLoadingForm::stepShown, [&] {
        modalDuringSteps += QApplication::activeModalWidget() == &loading && loading.isEnabled();
    });
    form.show();
    // Not a single event has been handled yet.
    EXPECT_EQ(QApplication::activeModalWidget(), &loading);
    EXPECT_EQ(loading.parentWidget(), &form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loading.result() == QDialog::Accepted; }, 20000));
    EXPECT_EQ(modalDuringSteps, 7);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(form.isVisible());
    form.hide();
}

TEST_F(MainWindowTest, LaidOutAsTheGameWants) {
    EXPECT_EQ(form().windowTitle(), "Kvarelo 2.10");
    // 414 is the 410 pixel picture with 2 pixels on both sides, and 444 adds the 30 pixel status
    // panel below it.
    EXPECT_EQ(form().centralWidget()->size(), QSize(414, 444));
    EXPECT_EQ(form().Image1->geometry(), QRect(2, 2, 410, 410));
    EXPECT_EQ(form().KdoPanel->geometry(), QRect(0, 414, 414, 30));
    EXPECT_FALSE(form().Kral->isVisible());
    EXPECT_FALSE(form().Ogre->isVisible());
    EXPECT_TRUE(form().Novhra1->isEnabled());
    EXPECT_FALSE(form().EndGameM->isEnabled());
    EXPECT_EQ(Status(), "");  // the loading text is gone once the settings are in
    QStringList menus;
    for (QAction* a : form().menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&Hra", QString::fromUtf8("&Nastavení"), "&Informace"}));
    EXPECT_EQ(form().Novhra1->shortcut(), QKeySequence(Qt::Key_F2));
}

TEST_F(MainWindowTest, AWholeMatchFromF2ToTheFinalDialog) {
    StartMatch();
    EXPECT_TRUE(form().Kral->isVisible());
    // A king at (c, r) stands at 51 * (c - 1) + 3 and 51 * (r - 1) + 3, so (207, 156) is the
    // starting square (5,4).
    EXPECT_EQ(form().Kral->pos(), QPoint(207, 156));
    EXPECT_EQ(Status(), QString::fromUtf8("Postavte zeď"));
    EXPECT_TRUE(form().EndGameM->isEnabled());

    QString shownRound1;
    script->Then([&](QWidget* w) {
        auto* d = static_cast<game::TGameStatusForm*>(w);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Stav po 1. kole"));
        shownRound1 = d->PoZdiL1->text();
        PressKey(w, Qt::Key_Return);
    });
    PlayRoundWithKeypad();
    EXPECT_EQ(shownRound1, "8");
    EXPECT_EQ(Status(), QString::fromUtf8("Postavte zeď"));  // round 2

    QString winner;
    script->Then([&](QWidget* w) {
        auto* d = static_cast<game::TGameStatusForm*>(w);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Konečný stav"));
        EXPECT_FALSE(d->CancelBtn->isEnabled());
        winner = d->winnerNameL->text();
        PressKey(w, Qt::Key_Return);
    });
    // The same moves again give 8 walls in both rounds, hence the draw.
    PlayRoundWithKeypad();
    EXPECT_EQ(winner, QString::fromUtf8("Nerozhodný výsledek"));
    EXPECT_TRUE(script->Done());

    EXPECT_FALSE(form().Kral->isVisible());
    EXPECT_TRUE(form().Novhra1->isEnabled());
    EXPECT_FALSE(form().EndGameM->isEnabled());
    EXPECT_EQ(Status(), "  ");
    Click(3, 3);  // the match is over
    EXPECT_EQ(Status(), "  ");
}

TEST_F(MainWindowTest, RefusedClicksOnAWallAndOnTheKing) {
    StartMatch();
    // One pixel from the picture's left edge the click is answered as if on a wall, though none
    // has been built.
    QTest::mouseClick(form().Image1, Qt::LeftButton, {}, QPoint(1, 100));
    EXPECT_EQ(Status(), QString::fromUtf8("Toto políčko je již obsazeno zdí"));
    // The king's picture receives its own clicks, and the right button is answered there too.
    QTest::mouseClick(form().Kral, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(Status(), QString::fromUtf8("Toto políčko je již obsazeno králem"));
    Click(1, 1);  // the builder still has the move
    EXPECT_EQ(Status(), QString::fromUtf8("Pohněte s králem"));
}

TEST_F(MainWindowTest, TheKeypadMovesTheKingOnlyInTheKingPhase) {
    StartMatch();
    Key(Qt::Key_8, Qt::KeypadModifier);
    EXPECT_EQ(form().Kral->pos(), QPoint(207, 156));  // wall phase: nothing
    Click(1, 1);
    Key(Qt::Key_8, Qt::KeypadModifier);
    EXPECT_EQ(form().Kral->pos(), QPoint(207, 105));
    Click(2, 1);
    Key(Qt::Key_Up);  // the arrow is not the keypad's 8
    EXPECT_EQ(form().Kral->pos(), QPoint(207, 105));
    Key(Qt::Key_Home, Qt::KeypadModifier);  // keypad 7 with Num Lock off
    EXPECT_EQ(form().Kral->pos(), QPoint(156, 54));
}

TEST_F(MainWindowTest, AKeyBoundToTwoDirectionsMakesBothMoves) {
    // One press moves the king from (5,4) to (4,4) and on to (4,5), after a single wall. Then the
    // wall builder is to move.
    settings.KeyLeft = platform::VK_SPACE;
    settings.KeyDown = platform::VK_SPACE;
    StartMatch();
    Click(1, 1);
    Key(Qt::Key_Space);
    EXPECT_EQ(form().Kral->pos(), QPoint(156, 207));  // left, then down
    EXPECT_EQ(Status(), QString::fromUtf8("Postavte zeď"));
}

TEST_F(MainWindowTest, TheMenuEndsARunningMatch) {
    StartMatch();
    form().EndGameM->trigger();
    EXPECT_FALSE(form().Kral->isVisible());
    EXPECT_FALSE(form().EndGameM->isEnabled());
    EXPECT_EQ(Status(), "  ");
}

class RulesWindowTest : public MainWindowTest, public ::testing::WithParamInterface<Qt::Key> {};

TEST_P(RulesWindowTest, F1OpensItAndTheKeyClosesIt) {
    bool seen = false;
    // Key_F1 below returns once the rules window has closed again, so this answer has to be
    // waiting; seen proves that the window really came up.
    script->Then([&seen](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Pravidla hry Kvarelo");
        seen = true;
        QTest::keyClick(w, GetParam());
    });
    Key(Qt::Key_F1);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(script->Done());
    EXPECT_FALSE(windows.help().isVisible());
}

INSTANTIATE_TEST_SUITE_P(Keys, RulesWindowTest, ::testing::Values(Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space));

}  // namespace
