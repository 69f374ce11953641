// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <functional>

#include "common/app_settings.h"
#include "game/GameStF.h"
#include "game/Napov.h"
#include "game/match.h"
#include "game/newgameF.h"
#include "tests/game/match_probe.h"
#include "tests/support/window_state.h"

namespace {

// Runs interact on the dialog once its modal loop runs, then exec()s it;
// a watchdog ends a dialog that does not close.
int ExecWith(QDialog& dialog, std::function<void(QDialog&)> interact) {
    // The call waits in the event queue until exec() below runs the loop; interact is copied into
    // it, while the dialog is held by reference.
    QTimer::singleShot(0, &dialog, [&dialog, interact] { interact(dialog); });
    // A local timer, so it is gone when this function returns and cannot fire on a later dialog.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &dialog, [&dialog] {
        ADD_FAILURE() << "dialog did not close";
        // -99 differs from both Accepted and Rejected, so the caller's check of the result fails
        // too.
        dialog.done(-99);
    });
    watchdog.start(5000);
    return dialog.exec();
}

TEST(NewGameForm, LaidOutAsTheGameWants) {
    game::TNewGameForm form;
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Nová hra"));
    EXPECT_EQ(form.size(), QSize(399, 115));  // wider by the players' choice
    EXPECT_EQ(form.BitBtn1->text(), "OK");
    EXPECT_EQ(form.BitBtn2->text(), QString::fromUtf8("Zrušit"));
    EXPECT_EQ(form.Player1Name->geometry(), QRect(104, 8, 121, 21));
    EXPECT_TRUE(form.Player1Name->text().isEmpty());
}

TEST(NewGameForm, EnterAcceptsEscCancelsAndTheNamesStay) {
    game::TNewGameForm form;
    // The cast holds because ExecWith passes back the very form it was given.
    int result = ExecWith(form, [](QDialog& d) {
        auto& f = static_cast<game::TNewGameForm&>(d);
        f.Player1Name->setText(QString::fromUtf8("Žofie"));
        QTest::keyClicks(f.Player2Name, "Jan");
        // Return is typed into the second name field, so the form must accept without a click on
        // OK.
        QTest::keyClick(f.Player2Name, Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(form.Player1(), "Žofie");
    EXPECT_EQ(form.Player2(), "Jan");

    // The same form is run again, which shows that a cancelled run does not clear the names typed
    // before.
    result = ExecWith(form, [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(form.Player1(), "Žofie");  // offered again next time

    result = ExecWith(form, [](QDialog& d) { static_cast<game::TNewGameForm&>(d).BitBtn2->click(); });
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST(NewGameForm, EachPlayerIsAPersonOrTheComputerAtALevel) {
    game::TNewGameForm form;
    // The places already taken on the form; the two choice boxes may not overlap them.
    const QRect spec[] = {form.Player1Name->geometry(), form.Player2Name->geometry(), form.BitBtn1->geometry(),
                          form.BitBtn2->geometry()};
    // In the order of the box, which is not the order of the stored numbers.
    const QStringList kinds = {QString::fromUtf8("Člověk"),
                               QString::fromUtf8("Počítač – začátečník"),
                               QString::fromUtf8("Počítač – mírně pokročilý"),
                               QString::fromUtf8("Počítač – pokročilý"),
                               QString::fromUtf8("Počítač – zkušený"),
                               QString::fromUtf8("Počítač – mistr")};
    for (QComboBox* box : {form.Player1Kind, form.Player2Kind}) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        EXPECT_EQ(items, kinds);
        EXPECT_EQ(box->currentIndex(), 0);  // a person, as before
        // The box must lie wholly within the form, or part of it would be cut off.
        EXPECT_TRUE(QRect(QPoint(0, 0), form.size()).contains(box->geometry()));
        for (const QRect& r : spec) EXPECT_FALSE(box->geometry().intersects(r));
    }
    EXPECT_EQ(form.Player1Kind->y(), form.Player1Name->y());  // beside its name
    EXPECT_EQ(form.Player2Kind->y(), form.Player2Name->y());
    // A default PlayerChoice means two persons, matching index 0 in both boxes.
    EXPECT_EQ(form.Choice(), vx::PlayerChoice{});

    form.SetChoice({vx::PlayerKind::Master, vx::PlayerKind::Beginner});
    EXPECT_EQ(form.Player1Kind->currentText(), kinds[5]);
    EXPECT_EQ(form.Player2Kind->currentText(), kinds[1]);
    int result = ExecWith(form, [](QDialog& d) {
        auto& f = static_cast<game::TNewGameForm&>(d);
        // Index 3 is the fourth entry, which reads back as Advanced although its stored number is
        // 2.
        f.Player2Kind->setCurrentIndex(3);
        f.Player1Name->setFocus();
        QTest::keyClick(f.Player1Name, Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(form.Choice(), (vx::PlayerChoice{vx::PlayerKind::Master, vx::PlayerKind::Advanced}));
    // Tab still goes from the first name to the second.
    result = ExecWith(form, [](QDialog& d) {
        auto& f = static_cast<game::TNewGameForm&>(d);
        // The boxes sit beside the names, so the tab order is checked from an explicit focus and
        // not from the one the form opens with.
        f.Player1Name->setFocus();
        QTest::keyClick(&d, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f.Player2Name);
        f.Player2Kind->setFocus();
        QTest::keyClick(f.Player2Kind, Qt::Key_Return);  // Enter on a choice accepts too
    });
    EXPECT_EQ(result, QDialog::Accepted);
}

// The box lists the levels from the weakest; the stored kinds 0..3 keep
// their meaning and the levels added later follow them.
TEST(NewGameForm, BoxIndexAndPlayerKindMapBothWays) {
    // One player kind seen three ways: the number stored, the enum value and the row in the box.
    // Intermediate, for example, is stored as 4 but stands at index 2, between Beginner and
    // Advanced.
    struct Case {
        int stored;
        vx::PlayerKind kind;
        int index;
        const char* text;
    };
    const Case cases[] = {
        {0, vx::PlayerKind::Human, 0, "Člověk"},
        {1, vx::PlayerKind::Beginner, 1, "Počítač – začátečník"},
        {4, vx::PlayerKind::Intermediate, 2, "Počítač – mírně pokročilý"},
        {2, vx::PlayerKind::Advanced, 3, "Počítač – pokročilý"},
        {5, vx::PlayerKind::Expert, 4, "Počítač – zkušený"},
        {3, vx::PlayerKind::Master, 5, "Počítač – mistr"},
    };
    game::TNewGameForm form;
    for (const Case& c : cases) {
        // Pins the stored numbers themselves: renumbering the enum would change the meaning of
        // saved choices.
        EXPECT_EQ(static_cast<int>(c.kind), c.stored) << c.text;
        // The other player stays a person, so mixing up the two boxes would show.
        form.SetChoice({c.kind, vx::PlayerKind::Human});
        EXPECT_EQ(form.Player1Kind->currentIndex(), c.index) << c.text;
        EXPECT_EQ(form.Player1Kind->currentText(), QString::fromUtf8(c.text));
        EXPECT_EQ(form.Player2Kind->currentIndex(), 0) << c.text;
        EXPECT_EQ(form.Choice(), (vx::PlayerChoice{c.kind, vx::PlayerKind::Human})) << c.text;
        // Now the other direction and the other player: an index set in the second box must read
        // back as the kind.
        form.Player1Kind->setCurrentIndex(0);
        form.Player2Kind->setCurrentIndex(c.index);
        EXPECT_EQ(form.Choice(), (vx::PlayerChoice{vx::PlayerKind::Human, c.kind})) << c.text;
    }
    // A kind the box does not know reads as a person.
    for (int unknown : {-1, 6, 99}) {
        // Both boxes are first moved off index 0, so finding 0 afterwards proves that the unknown
        // kind reset them.
        form.SetChoice({vx::PlayerKind::Master, vx::PlayerKind::Expert});
        form.SetChoice({static_cast<vx::PlayerKind>(unknown), static_cast<vx::PlayerKind>(unknown)});
        EXPECT_EQ(form.Player1Kind->currentIndex(), 0) << unknown;
        EXPECT_EQ(form.Choice(), vx::PlayerChoice{}) << unknown;
    }
}

// Joins a real match to the status form, which shows the match's dialog logic and takes the
// players' names from the new game form. MatchProbe puts the match into the round a test needs
// without playing it.
class StatusFormTest : public ::testing::Test {
protected:
    // The form is built last, as it uses both the match's dialog logic and the names form.
    StatusFormTest() : settings(vx::DefaultAppSettings()), match(settings, effects), form(match.statusDialog(), names) {
        names.Player1Name->setText("Alice");
        names.Player2Name->setText("Bob");
        match.NewRound();
    }

    vx::AppSettings settings;
    game::GameEffects effects;
    game::Match match;
    game::TNewGameForm names;
    game::TGameStatusForm form;
};

TEST_F(StatusFormTest, EnterContinuesToTheNextRound) {
    // Set before exec(), because the dialog fills its texts from the match when it is shown.
    game::MatchProbe::SetRound(match, 1);
    int result = ExecWith(form, [this](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Počáteční stav"));
        EXPECT_EQ(form.Player1NameL->text(), "Alice");
        EXPECT_EQ(form.ContinueBtn->text(), QString::fromUtf8("Pokračovat"));
        QTest::keyClick(&d, Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(match.roundOutcome(), 2);
    EXPECT_TRUE(match.InProgress());
}

TEST_F(StatusFormTest, ARestoredDialogDoesNotRunItsShowAgain) {
    game::MatchProbe::SetRound(match, 1);
    ExecWith(form, [this](QDialog& d) {
        // The name and the input flag are changed behind the dialog's back: a second run of its
        // show code would pick up Carol.
        names.Player1Name->setText("Carol");
        game::MatchProbe::SetInputReady(match, false);
        testsupport::MinimiseAndRestore(&d);
        EXPECT_EQ(form.Player1NameL->text(), "Alice");
        EXPECT_FALSE(match.inputReady());
        // Put back before the dialog is closed, so that Return meets the match as it was.
        game::MatchProbe::SetInputReady(match, true);
        QTest::keyClick(&d, Qt::Key_Return);
    });
}

TEST_F(StatusFormTest, TheCloseCommandIsRefusedAndEscEndsTheGame) {
    // Round 2 with an outcome of 12 opens the dialog as it stands after round 1, with 12 walls in
    // the first round's field.
    game::MatchProbe::SetRound(match, 2);
    game::MatchProbe::SetOutcome(match, 12);
    int result = ExecWith(form, [this](QDialog& d) {
        // close() returns false as long as neither button has been used, so the window manager
        // cannot skip the choice.
        EXPECT_FALSE(d.close());
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(form.PoZdiL1->text(), "12");
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    // Escape acts as the cancel button: the whole match ends, and round number 0 stands for no
    // match.
    EXPECT_EQ(match.roundNumber(), 0);
    EXPECT_FALSE(match.InProgress());
}

TEST_F(StatusFormTest, TheFinalDialogIgnoresEscAndOkEndsTheMatch) {
    game::MatchProbe::SetRound(match, 1);
    // The dialog logic gathers results from one opening to the next, so the first two openings are
    // run directly before the form shows the third.
    match.statusDialog().FormShow("Alice", "Bob");
    game::MatchProbe::SetRound(match, 2);
    // With round 2 set, this outcome is taken as the walls of round 1; the 9 below goes to round
    // 2.
    game::MatchProbe::SetOutcome(match, 7);
    match.statusDialog().FormShow("Alice", "Bob");
    game::MatchProbe::SetRound(match, 3);
    game::MatchProbe::SetOutcome(match, 9);
    int result = ExecWith(form, [this](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Konečný stav"));
        EXPECT_FALSE(form.CancelBtn->isEnabled());
        // Bob built in round 1 and needed 7 walls against 9, and the fewer walls win.
        EXPECT_EQ(form.winnerNameL->text(), "Bob");
        EXPECT_EQ(form.ContinueBtn->text(), "OK");
        // With the cancel button disabled Escape must do nothing; otherwise the dialog would be
        // gone before the click on OK.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
        form.ContinueBtn->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(match.roundNumber(), 0);
    EXPECT_FALSE(match.InProgress());
}

// The leftmost pixel of the first and the last of a picture's rows of text
// (rows with any pixel unlike the top-left background).
std::pair<int, int> FirstAndLastLineLeft(const QImage& image) {
    // Relies on the top-left pixel being free of text.
    const QRgb background = image.pixel(0, 0);
    std::vector<int> lefts;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        // Stays -1 for a blank row; the scan stops at the first pixel that differs.
        int left = -1;
        for (int x = 0; x < image.width() && left < 0; ++x)
            if (image.pixel(x, y) != background) left = x;
        // A row with ink after a blank one starts a new line of text.
        if (left >= 0 && !inLine) lefts.push_back(left);
        if (left >= 0 && inLine) lefts.back() = std::min(lefts.back(), left);
        inLine = left >= 0;
    }
    // A blank picture gives -1 twice, which the caller checks before comparing.
    if (lefts.empty()) return {-1, -1};
    return {lefts.front(), lefts.back()};
}

TEST(HelpForm, ShowsItsEightLinesCentred) {
    game::THelp help;
    EXPECT_EQ(help.windowTitle(), "Pravidla hry Kvarelo");
    EXPECT_EQ(help.size(), QSize(400, 206));
    help.show();
    const QImage memo = help.Memo1->grab().toImage();
    auto [first, last] = FirstAndLastLineLeft(memo);
    ASSERT_GE(first, 0);
    // The last line ("a to libovolným směrem.") is much shorter than the first.
    EXPECT_GT(last, first + 30);
}

}  // namespace
