// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The computer as a player in the real main window: matches against a person
// in both roles and against itself, the cancel paths, the hint and the
// stored choice of players.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

#include "app/window_set.h"
#include "common/app_settings.h"
#include "common/players.h"
#include "game/GameStF.h"
#include "game/main_window.h"
#include "game/record.h"
#include "game/replay_form.h"
#include "game/newgameF.h"
#include "game/sprite.h"
#include "platform/registry.h"
#include "shell/settings.h"
#include "tests/app/game_modules.h"
#include "tests/support/modal_script.h"
#include "tests/support/report_recorder.h"
#include "tests/support/temp_dirs.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ModalScript;
using testsupport::PressKey;
using vx::PlayerKind;

// Plays matches in the real main window with people and computers in either role, and checks what
// the computer may do, when it may do it and how it is interrupted. The computer searches and
// moves from the event loop, so tests start a match, wait on a condition with a time limit and
// then look at the rules, the status line and the widgets. Short times in turns().timing keep this
// quick, and a test that needs room to act before the computer moves lengthens them first. Modal
// dialogs are answered by a script queued before the action that opens them.
const QString kThinksWall = QString::fromUtf8("Přemýšlí počítač – staví zeď");
const QString kThinksKing = QString::fromUtf8("Přemýšlí počítač – táhne králem");

// A cell number is column * 10 + row, so the king's starting square (5,4) is cell 54 and its
// middle lies at (230, 179) in the board picture.
QPoint Square(int c, int r) { return {51 * (c - 1) + 26, 51 * (r - 1) + 26}; }
// The differences from a cell number to its eight neighbours: 10 is one column, 1 is one row. From
// 54, -11 leads to 43, up and to the left.
constexpr int kSteps[] = {-11, -10, -9, -1, +1, +9, +10, +11};

bool UserValueExists(const char* name) {
    platform::Registry reg(platform::RootKey::CurrentUser);
    // The value is asked for only after the key has opened, so an absent key gives false just as
    // an absent value does.
    return reg.OpenKey("Software\\ZANTO Software\\Kvarelo v2.10", false) && reg.ValueExists(name);
}

// The hive a previous run left: its settings and, when given, a players' choice.
struct PreviousRun {
    explicit PreviousRun(const std::optional<vx::PlayerChoice>& choice) {
        if (!choice) return;
        vx::AppSettings s;
        // What is read into s is dropped; the call is made for the settings it leaves in the hive,
        // before the choice is added to them.
        shell::LoadSettings(s);
        shell::SavePlayerChoice(*choice);
    }
};

// The fixture for matches with the computer. The main window must be idle before the members go,
// and a derived fixture can pass in a players' choice that is in the hive before the windows are
// built.
class OpponentTest : public ::testing::Test {
protected:
    explicit OpponentTest(const std::optional<vx::PlayerChoice>& stored = std::nullopt)
        : previous(stored), cwd(Prepared(dataDir)), windows(settings) {
        // Engine options and times are set before the window is shown, so they hold from the first
        // search on. The first number is 8 MiB.
        form().SetEngineOptions({std::size_t{8} << 20, {}});  // no disk cache from tests
        form().turns().timing = {50ms, 100ms, 100ms};
        apptest::ShowAndStart(windows);
        script.emplace();
        // Switched off after the start-up, during which settings are loaded. Tests about the
        // animation turn it on again for themselves.
        settings.Animation = false;
        settings.Sound = false;
    }
    ~OpponentTest() override {
        form().close();  // also cancels a search still running
        // Closing cancels a search but does not wait for it. The wait keeps the window and the
        // modules alive until the search has really stopped.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form().ComputerBusy(); }, 5000));
    }

    game::TForm1& form() { return windows.main(); }
    game::Match& match() { return form().match(); }
    const game::Rules& rules() { return match().rules(); }
    QString Status() { return form().KdoPanel->text(); }
    void Click(int cell) { QTest::mouseClick(form().Image1, Qt::LeftButton, {}, Square(cell / 10, cell % 10)); }
    bool PersonToMove() { return form().turns().PersonToMove(); }
    // Also asked about cells around the edge of the board, which have to count as not free.
    int Free(int cell) { return rules().board().Get(cell) == game::CellFree; }

    // Opens the new-game dialog with these players and continues to round 1.
    void StartMatch(PlayerKind p1, PlayerKind p2) {
        // Both answers are queued before F2, since that key press returns only when the new-game
        // dialog and the status dialog after it are closed. When the method returns, round 1 is
        // running and a computer that has the first move is already thinking.
        script->Then([p1, p2](QWidget* w) {
            auto* d = qobject_cast<game::TNewGameForm*>(w);
            ASSERT_NE(d, nullptr);
            d->Player1Name->setText("Alice");
            d->Player2Name->setText("Bob");
            d->SetChoice({p1, p2});
            PressKey(d, Qt::Key_Return);
        });
        script->Then([](QWidget* w) { PressKey(w, Qt::Key_Return); });
        Shortcut(Qt::Key_F2);
        ASSERT_TRUE(script->Done());
    }

    // A menu shortcut: the main window must be the active one again after a dialog.
    void Shortcut(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        form().activateWindow();
        // After a modal dialog the window does not become active by itself on the offscreen
        // platform, and Qt delivers a menu shortcut only in the active window.
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &form(); }));
        QTest::keyClick(&form(), key, modifiers);
    }

    // Runs act while the computer's move is being shown: the animation runs
    // its own event loop, so only a timer gets in there.
    bool DuringComputersMove(const std::function<void()>& act) {
        bool done = false;
        QTimer poll;
        poll.setInterval(2);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (done || !form().turns().ComputerMoving()) return;
            // Marked done and stopped before act runs: act may open a dialog with an event loop of
            // its own, in which the timer would otherwise fire and run act a second time.
            done = true;
            poll.stop();
            act();
        });
        poll.start();
        // False when no computer move was seen within five seconds. Otherwise this returns after
        // the interrupted move has unwound, because the timer fired inside that move's event loop.
        return QTest::qWaitFor([&] { return done; }, 5000);
    }

    // The person's move: the king to its freest neighbour, or a wall next to the king.
    void PersonMoves() {
        // The same choice serves both roles: the square that is the king's best step is also the
        // best one to block. With king 54 on an empty board the first candidate, 43, has 7 free
        // neighbours besides the king's square, and as later ones must be strictly better, 43 is
        // taken.
        int king = rules().kingCell();
        int best = -1, bestFree = -1;
        for (int d : kSteps) {
            // At the corner, king 11 gives targets down to 0. A free target lies within 11 to 88,
            // so target + e stays within 0 to 99.
            int target = king + d;
            if (!Free(target)) continue;
            int around = 0;
            for (int e : kSteps) around += target + e != king && Free(target + e);
            if (around > bestFree) best = target, bestFree = around;
        }
        // The person is asked to move only while the round runs, so the king must still have a
        // free neighbour.
        ASSERT_GE(best, 0);
        Click(best);
    }

    // Plays the running round to its end, the person moving whenever it is
    // its turn; notes what the status line says while the computer thinks.
    void PlayRound(int round) {
        // Each pass is one move by the person. A board of 64 squares cannot take nearly that many
        // walls, so the limit is reached only if the round fails to end.
        for (int moves = 0; moves < 200; ++moves) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    // The end of a round shows either as a new round number or, after round 2, as
                    // a match no longer in progress. The dialogs at that point are answered by the
                    // script, which has to be filled before this method is called.
                    if (match().roundNumber() != round || !match().InProgress()) return true;
                    // The wait evaluates this condition over and over, and that is what samples
                    // the status line while the computer thinks.
                    if (form().ComputerThinking()) computerTexts.insert(Status());
                    return PersonToMove();
                },
                10000));
            // The wait ends for two reasons, so the end of the round is tested again before a move
            // is made.
            if (match().roundNumber() != round || !match().InProgress()) return;
            EXPECT_FALSE(form().ComputerThinking());
            PersonMoves();
        }
        FAIL() << "the round did not end";
    }

    static const std::filesystem::path& Prepared(const testsupport::TempDir& dir) {
        apptest::CopyGameArchives(dir.path());
        return dir.path();
    }

    // First of all members, because previous writes to the hive in this home and the windows read
    // it later.
    testsupport::ScopedXdgHome home;
    // Comes before windows, so the start-up finds the stored choice as it would after an earlier
    // run of the program.
    PreviousRun previous;
    testsupport::TempDir dataDir;
    testsupport::ScopedCurrentDir cwd;
    apptest::ScopedGameModules modules;
    vx::AppSettings settings;
    app::WindowSet windows;
    std::optional<ModalScript> script;
    // Gathered by PlayRound. A test clears it between rounds, as the computer's role changes.
    std::set<QString> computerTexts;
};

// In round 1 player 1 has the king and player 2 builds, and in round 2 they change places. A
// computer as player 2 therefore shows the wall text first and the king text second.
struct RoleCase {
    const char* name;
    PlayerKind player1, player2;
    QString round1Text, round2Text;  // the computer's status in each round
};

class ComputerAgainstAPersonTest : public OpponentTest, public ::testing::WithParamInterface<RoleCase> {};

TEST_P(ComputerAgainstAPersonTest, PlaysAMatchThroughInEitherRole) {
    const RoleCase& c = GetParam();
    QString round1Walls, round2Walls, winner;
    StartMatch(c.player1, c.player2);
    // Round 1's walls are read from the dialog between the rounds, round 2's and the winner from
    // the final dialog. The values are kept in locals and checked once both rounds are over.
    script->Then([&](QWidget* w) {
        round1Walls = static_cast<game::TGameStatusForm*>(w)->PoZdiL1->text();
        PressKey(w, Qt::Key_Return);
    });
    script->Then([&](QWidget* w) {
        auto* d = static_cast<game::TGameStatusForm*>(w);
        round2Walls = d->PoZdIL2->text();
        winner = d->winnerNameL->text();
        PressKey(w, Qt::Key_Return);
    });
    PlayRound(1);
    // Comparing the whole set shows that the computer kept to one role for the round and that its
    // status text was seen at least once.
    EXPECT_EQ(computerTexts, (std::set<QString>{c.round1Text}));
    computerTexts.clear();
    PlayRound(2);
    EXPECT_EQ(computerTexts, (std::set<QString>{c.round2Text}));
    EXPECT_TRUE(script->Done());
    // A king in a corner has three neighbours, so no round can end with fewer than three walls.
    EXPECT_GE(round1Walls.toInt(), 3);
    EXPECT_GE(round2Walls.toInt(), 3);
    int a = round1Walls.toInt(), b = round2Walls.toInt();
    // The player whose king held out for more walls wins: 9 walls in round 1 against 7 in round 2
    // would make it Alice.
    EXPECT_EQ(winner, a == b ? QString::fromUtf8("Nerozhodný výsledek") : a > b ? "Alice" : "Bob");
    EXPECT_FALSE(match().InProgress());
    EXPECT_EQ(Status(), "  ");
}

INSTANTIATE_TEST_SUITE_P(Roles, ComputerAgainstAPersonTest,
                         ::testing::Values(RoleCase{"ComputerIsPlayer2", PlayerKind::Human, PlayerKind::Beginner,
                                                    kThinksWall, kThinksKing},
                                           RoleCase{"ComputerIsPlayer1", PlayerKind::Advanced, PlayerKind::Human,
                                                    kThinksKing, kThinksWall}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(OpponentTest, APersonsClicksAndKeysDoNotPlayForTheComputer) {
    form().turns().timing.pause = 1500ms;  // the computer's move waits: time to try
    StartMatch(PlayerKind::Human, PlayerKind::Beginner);
    ASSERT_TRUE(form().ComputerThinking());
    EXPECT_EQ(Status(), kThinksWall);
    EXPECT_FALSE(form().HintM->isEnabled());
    EXPECT_TRUE(form().Novhra1->isEnabled());  // the menus stay usable
    EXPECT_TRUE(form().EndGameM->isEnabled());
    // Three ways to play: a free square, the king's picture and the keypad. None may move
    // anything, and the status must not even change to a refusal.
    Click(11);
    QTest::mouseClick(form().Kral, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::keyClick(&form(), Qt::Key_8, Qt::KeypadModifier);
    EXPECT_EQ(rules().wallCount(), 0);
    EXPECT_EQ(Status(), kThinksWall);
    ASSERT_TRUE(QTest::qWaitFor([this] { return rules().wallCount() == 1; }, 5000));
    EXPECT_EQ(Status(), QString::fromUtf8("Pohněte s králem"));  // the rules' text for the person
    EXPECT_TRUE(PersonToMove());
    EXPECT_TRUE(form().HintM->isEnabled());
}

TEST_F(OpponentTest, AWindowFromTheMenuHoldsTheComputersMoveBackUntilItCloses) {
    form().turns().timing.pause = 200ms;
    StartMatch(PlayerKind::Human, PlayerKind::Beginner);
    ASSERT_TRUE(form().ComputerThinking());
    // Starts at -1 so that an answer which never ran cannot pass for a board without walls.
    int wallsWhileOpen = -1;
    script->Then([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Pravidla hry Kvarelo");
        // 700 ms is well over the 50 to 100 ms of thinking and the 200 ms pause, so the move would
        // have been played if the open window did not hold it back.
        QTest::qWait(700);  // the move is found and due meanwhile
        wallsWhileOpen = rules().wallCount();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    Shortcut(Qt::Key_F1);
    EXPECT_TRUE(script->Done());
    EXPECT_EQ(wallsWhileOpen, 0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return rules().wallCount() == 1; }, 3000));
}

TEST_F(OpponentTest, TwoComputersPlayAMatchToItsEnd) {
    QString winner;
    StartMatch(PlayerKind::Beginner, PlayerKind::Beginner);
    // One answer for the dialog after round 1 and one for the final dialog. With no person
    // playing, the wait below is all that drives the match.
    script->Then([](QWidget* w) { PressKey(w, Qt::Key_Return); });
    script->Then([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8("Konečný stav"));
        winner = static_cast<game::TGameStatusForm*>(w)->winnerNameL->text();
        PressKey(w, Qt::Key_Return);
    });
    ASSERT_TRUE(QTest::qWaitFor([this] { return !match().InProgress(); }, 60000));
    EXPECT_TRUE(script->Done());
    EXPECT_FALSE(winner.isEmpty());
    EXPECT_FALSE(form().ComputerThinking());
    EXPECT_FALSE(form().EndGameM->isEnabled());
}

// --- cancelling the computer's search ---

enum class Stop { EndGame, NewGameOfPeople, NewGameCancelled, Close };

// Runs the same test for each way of stopping a search: ending the match, starting a new one,
// opening the new-game dialog but cancelling it, and closing the window.
class CancelTest : public OpponentTest, public ::testing::WithParamInterface<Stop> {};

TEST_P(CancelTest, EndsTheSearchAtOnceAndNoStaleMoveIsPlayed) {
    form().turns().timing.think = 60s;  // far beyond the test: only the cancel ends the search
    form().turns().timing.pause = 200ms;
    StartMatch(PlayerKind::Human, PlayerKind::Master);
    // ComputerBusy tells that a search is still running, ComputerThinking that the match is
    // waiting for the computer. After a cancel the second is false at once, while the first may
    // take a moment to follow.
    ASSERT_TRUE(QTest::qWaitFor([this] { return form().ComputerBusy(); }, 1000));
    bool idleInDialog = false;
    switch (GetParam()) {
        case Stop::EndGame:
            form().EndGameM->trigger();
            break;
        case Stop::NewGameOfPeople:
        case Stop::NewGameCancelled:
            script->Then([&](QWidget* w) {
                // Waited for inside the dialog, before it is answered: opening it must already
                // stop the search, whatever the person then decides.
                idleInDialog = QTest::qWaitFor([this] { return !form().ComputerBusy(); }, 3000);
                auto* d = static_cast<game::TNewGameForm*>(w);
                if (GetParam() == Stop::NewGameCancelled) {
                    PressKey(d, Qt::Key_Escape);
                    return;
                }
                d->SetChoice({PlayerKind::Human, PlayerKind::Human});
                PressKey(d, Qt::Key_Return);
            });
            // A status dialog follows only when a new match really starts. Queued for the
            // cancelled case, this answer would be left over and Done() would fail.
            if (GetParam() == Stop::NewGameOfPeople)
                script->Then([](QWidget* w) { PressKey(w, Qt::Key_Return); });
            Shortcut(Qt::Key_F2);
            EXPECT_TRUE(script->Done());
            EXPECT_TRUE(idleInDialog);
            break;
        case Stop::Close:
            form().close();
            break;
    }
    if (GetParam() == Stop::NewGameCancelled) {
        // The running match goes on, and the computer thinks again.
        EXPECT_TRUE(form().ComputerThinking());
        EXPECT_EQ(Status(), kThinksWall);
        // The new search has 60 seconds to think and is ended by the fixture's destructor, so the
        // checks for a stopped search do not apply.
        return;
    }
    EXPECT_FALSE(form().ComputerThinking());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form().ComputerBusy(); }, 3000));
    QTest::qWait(400);  // longer than the pause: a stale result would be played by now
    // No wall and the king on its starting square 54: nothing the old search found has reached the
    // board, whether a new match runs or none does.
    EXPECT_EQ(rules().wallCount(), 0);
    EXPECT_EQ(rules().kingCell(), 54);
    if (GetParam() == Stop::NewGameOfPeople) {
        EXPECT_EQ(Status(), QString::fromUtf8("Postavte zeď"));
        EXPECT_TRUE(match().InProgress());
    } else if (GetParam() == Stop::EndGame) {
        EXPECT_EQ(Status(), "  ");
        EXPECT_FALSE(match().InProgress());
    }
}

std::string StopName(const ::testing::TestParamInfo<Stop>& p) {
    static const char* const names[] = {"EndGame", "NewGameOfPeople", "NewGameCancelled", "Close"};
    // Indexed by the enumerator's value, so the names must stay in the order in which Stop
    // declares them.
    return names[static_cast<int>(p.param)];
}

INSTANTIATE_TEST_SUITE_P(Paths, CancelTest,
                         ::testing::Values(Stop::EndGame, Stop::NewGameOfPeople, Stop::NewGameCancelled, Stop::Close),
                         StopName);

// --- the hint ---

TEST_F(OpponentTest, TheHintMarksAMoveForThePersonWithoutPlayingIt) {
    EXPECT_FALSE(form().HintM->isEnabled());  // no match
    EXPECT_EQ(form().HintM->text(), "Poradit tah");
    EXPECT_EQ(form().HintM->shortcut(), QKeySequence(Qt::Key_F12));
    StartMatch(PlayerKind::Human, PlayerKind::Human);
    ASSERT_TRUE(form().HintM->isEnabled());

    Shortcut(Qt::Key_F12);
    // The hint is searched for in the background, so it appears some time after the key press.
    ASSERT_TRUE(QTest::qWaitFor([this] { return form().ShownHint().has_value(); }, 5000));
    engine::Square wall = *form().ShownHint();
    int cell = wall.column * 10 + wall.row;
    EXPECT_TRUE(Free(cell));
    // The frame uses the same origin as the king's picture: for (5,4) it would be 50 by 50 pixels
    // at (207, 156).
    EXPECT_EQ(form().HintFrame->geometry(), QRect(51 * (wall.column - 1) + 3, 51 * (wall.row - 1) + 3, 50, 50));
    EXPECT_EQ(rules().wallCount(), 0);  // shown, not played
    EXPECT_EQ(Status(), QString::fromUtf8("Postavte zeď"));
    Click(cell);  // the frame lets the click through
    EXPECT_EQ(rules().board().Get(cell), game::CellWall);
    // Playing a move takes the hint away, as it was meant for the position before.
    EXPECT_FALSE(form().ShownHint());

    form().HintMClick();  // the king's side
    ASSERT_TRUE(QTest::qWaitFor([this] { return form().ShownHint().has_value(); }, 5000));
    engine::Square step = *form().ShownHint();
    // A hint for the king is the square to step to, so its distance from the king's cell has to be
    // one of the eight neighbour steps.
    int d = step.column * 10 + step.row - rules().kingCell();
    EXPECT_NE(std::find(std::begin(kSteps), std::end(kSteps), d), std::end(kSteps));
    EXPECT_TRUE(Free(step.column * 10 + step.row));
    EXPECT_EQ(rules().phase(), game::KingPhase);

    form().HintMClick();
    form().EndGameM->trigger();  // a hint for a match that is over shows nothing
    EXPECT_FALSE(form().HintM->isEnabled());
    // Long enough for the search just asked for to deliver its result, which must be dropped
    // because its match is over.
    QTest::qWait(300);
    EXPECT_FALSE(form().ShownHint());
}

TEST_F(OpponentTest, TheHintIsOffWhileTheComputerIsToMove) {
    form().turns().timing.pause = 300ms;
    StartMatch(PlayerKind::Human, PlayerKind::Beginner);
    EXPECT_FALSE(form().HintM->isEnabled());
    form().HintMClick();  // refused as well when called directly
    ASSERT_TRUE(QTest::qWaitFor([this] { return PersonToMove(); }, 5000));
    // The refused request is not kept for later either: no hint turns up when the person's turn
    // comes.
    EXPECT_FALSE(form().ShownHint());
    EXPECT_TRUE(form().HintM->isEnabled());
}

// --- take-back, the match in sight, cutting the computer's move short ---

TEST_F(OpponentTest, CtrlZReturnsToThePersonsTurnAndCtrlYReplaysIt) {
    StartMatch(PlayerKind::Human, PlayerKind::Beginner);  // the computer builds first
    ASSERT_TRUE(QTest::qWaitFor([this] { return PersonToMove(); }, 5000));
    EXPECT_FALSE(form().TakeBackM->isEnabled());  // only the computer has moved
    EXPECT_EQ(form().TakeBackM->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(form().RedoM->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    // A copy of the pixels, so that later drawing on the board cannot change what is compared.
    const QImage before = form().Image1->bitmap().copy();
    const int king = rules().kingCell();
    const QString status = Status();
    PersonMoves();
    ASSERT_TRUE(QTest::qWaitFor([this] { return PersonToMove(); }, 5000));
    // The person's king step and the computer's answer have been played, which makes this the
    // computer's second wall.
    ASSERT_EQ(rules().wallCount(), 2);
    const QImage after = form().Image1->bitmap().copy();
    const int kingAfter = rules().kingCell();
    ASSERT_TRUE(form().TakeBackM->isEnabled());
    Shortcut(Qt::Key_Z, Qt::ControlModifier);
    // One take-back undoes two moves, the computer's wall and the person's step before it.
    // Stopping after the wall alone would leave the computer to move and it would simply play
    // again.
    EXPECT_EQ(rules().wallCount(), 1);
    EXPECT_EQ(rules().kingCell(), king);
    EXPECT_EQ(form().Kral->pos(), QPoint(51 * (king / 10 - 1) + 3, 51 * (king % 10 - 1) + 3));
    EXPECT_EQ(Status(), status);
    EXPECT_EQ(form().Image1->bitmap(), before);  // the board picture as it was
    EXPECT_FALSE(form().ComputerThinking());
    ASSERT_TRUE(form().RedoM->isEnabled());
    Shortcut(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(rules().wallCount(), 2);
    EXPECT_EQ(rules().kingCell(), kingAfter);
    // The redo brings back the very same answer from the computer, down to the picture, without a
    // new search.
    EXPECT_EQ(form().Image1->bitmap(), after);
    EXPECT_FALSE(form().RedoM->isEnabled());
}

TEST_F(OpponentTest, TheMatchStateAndTheLastMoveAreInSightUnlessSwitchedOff) {
    StartMatch(PlayerKind::Human, PlayerKind::Beginner);
    EXPECT_EQ(form().MatchStateL->text(), QString::fromUtf8("1. kolo · zdí: 0"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return PersonToMove(); }, 5000));
    EXPECT_EQ(form().MatchStateL->text(), QString::fromUtf8("1. kolo · zdí: 1"));
    // The computer builds in round 1, so the last move in the history is its wall, and the frame
    // must lie on that cell.
    const int wall = match().RoundHistory().back().cell;
    ASSERT_TRUE(form().LastMoveFrame->isVisible());
    EXPECT_EQ(form().LastMoveFrame->geometry(), QRect(51 * (wall / 10 - 1) + 3, 51 * (wall % 10 - 1) + 3, 50, 50));
    // The longest state there can be fits beside the menus, unclipped.
    const int menusEnd = form().menuBar()->actionGeometry(form().menuBar()->actions().last()).right();
    EXPECT_GE(form().MatchStateL->geometry().left(), menusEnd);
    // 63 is the most walls there can be: 64 squares less the one the king stands on.
    form().MatchStateL->setText(QString::fromUtf8("2. kolo · zdí: 63 · překonat: 63"));
    EXPECT_GE(form().MatchStateL->width(), form().MatchStateL->sizeHint().width());
    EXPECT_LE(form().MatchStateL->geometry().right(), form().menuBar()->width());
    settings.ShowMatchState = false;
    settings.MarkLastMove = false;
    // The settings were changed directly and not through a dialog, so the window has to be told to
    // bring its display up to date.
    form().TurnChanged();
    EXPECT_FALSE(form().MatchStateL->isVisible());
    EXPECT_FALSE(form().LastMoveFrame->isVisible());
    // Hiding the two displays must not change the layout: the size is still that of the board and
    // status panel with the menu bar on top.
    EXPECT_EQ(form().size(), QSize(414, 444 + form().menuBar()->height()));
}

enum class Cut { NewGame, EndGame, TakeBack };

// Runs the test once for each command that could cut in while the computer's wall is being
// animated.
class CutAnimationTest : public OpponentTest, public ::testing::WithParamInterface<Cut> {};

TEST_P(CutAnimationTest, ActsAtOnceAndNothingOfTheOldMovePlaysAfterwards) {
    settings.Animation = true;
    // With no pause the move starts as soon as it is found, and the animation is the stretch of
    // time in which the commands are tried.
    form().turns().timing.pause = 0ms;
    StartMatch(PlayerKind::Human, PlayerKind::Beginner);
    // Both start at the value that fails the later checks, so the code run during the move must
    // really have set them.
    bool enabled = false, takeBack = true;
    // Only a new game opens dialogs. Their answers are queued now, because the command is given
    // from inside the animation.
    if (GetParam() == Cut::NewGame) {
        script->Then([](QWidget* w) {
            auto* d = static_cast<game::TNewGameForm*>(w);
            d->SetChoice({PlayerKind::Human, PlayerKind::Human});
            PressKey(d, Qt::Key_Return);
        });
        script->Then([](QWidget* w) { PressKey(w, Qt::Key_Return); });
    }
    ASSERT_TRUE(DuringComputersMove([&] {
        enabled = form().Novhra1->isEnabled() && form().EndGameM->isEnabled();
        takeBack = form().TakeBackM->isEnabled();
        switch (GetParam()) {
            case Cut::NewGame: form().Novhra1->trigger(); break;
            case Cut::EndGame: form().EndGameM->trigger(); break;
            case Cut::TakeBack: break;
        }
    }));
    EXPECT_TRUE(enabled);
    if (GetParam() == Cut::TakeBack) {
        EXPECT_FALSE(takeBack);  // nothing of the person's to take back yet
        return;
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form().turns().ComputerMoving(); }, 2000));
    EXPECT_TRUE(script->Done());
    QTest::qWait(600);  // longer than the wall's animation would have run
    // Even the wall that was being drawn when the command came must not be counted, neither in a
    // new match nor in the one just ended.
    EXPECT_EQ(rules().wallCount(), 0);
    EXPECT_FALSE(form().ComputerThinking());
    if (GetParam() == Cut::NewGame) {
        EXPECT_TRUE(match().InProgress());
        EXPECT_EQ(Status(), QString::fromUtf8("Postavte zeď"));
    } else {
        EXPECT_FALSE(match().InProgress());
        EXPECT_EQ(Status(), "  ");
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CutAnimationTest, ::testing::Values(Cut::NewGame, Cut::EndGame, Cut::TakeBack),
                         [](const auto& p) {
                             // The parameter suffix of the test's name, chosen by comparing
                             // values, so it does not depend on the order of the enumerators.
                             return std::string(p.param == Cut::NewGame   ? "NewGame"
                                                : p.param == Cut::EndGame ? "EndGame"
                                                                          : "TakeBack");
                         });

TEST_F(OpponentTest, TakeBackDuringTheComputersAnimationReturnsToThePersonsTurn) {
    settings.Animation = true;
    form().turns().timing.pause = 0ms;
    StartMatch(PlayerKind::Beginner, PlayerKind::Human);  // the person builds
    const QImage start = form().Image1->bitmap().copy();
    // Cell 18 is a corner away from the king. The computer, which has the king here, answers with
    // a step whose animation is the moment to cut in.
    Click(18);
    bool enabled = false;
    ASSERT_TRUE(DuringComputersMove([&] {
        enabled = form().TakeBackM->isEnabled();
        // Takes back the step being shown together with the person's wall before it, so the board
        // returns to the start of the round and the person is to build again.
        form().TakeBackM->trigger();
    }));
    EXPECT_TRUE(enabled);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form().turns().ComputerMoving(); }, 2000));
    QTest::qWait(700);  // the king's walk would be over by now
    EXPECT_EQ(rules().wallCount(), 0);
    EXPECT_EQ(rules().kingCell(), 54);
    EXPECT_EQ(form().Kral->pos(), QPoint(207, 156));
    EXPECT_EQ(form().Image1->bitmap(), start);
    EXPECT_TRUE(PersonToMove());
    EXPECT_TRUE(form().RedoM->isEnabled());
}

TEST_F(OpponentTest, ADemonstrationRunsToItsEndUnattended) {
    form().turns().timing.demonstrationDialog = 300ms;
    StartMatch(PlayerKind::Beginner, PlayerKind::Beginner);
    // Dropped only now, because StartMatch needs it to answer the first two dialogs. From here on
    // the dialogs have to close by their own timer.
    script.reset();
    // No one answers the dialogs between the rounds and at the end.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !match().InProgress(); }, 60000));
    // After a match has ended the round number is back at 0.
    EXPECT_EQ(match().roundNumber(), 0);
    EXPECT_FALSE(form().ComputerThinking());
    EXPECT_EQ(Status(), "  ");
}

TEST_F(OpponentTest, ADemonstrationsDialogWaitsOnceThePersonActsInIt) {
    form().turns().timing.demonstrationDialog = 300ms;
    bool stillOpen = false;
    StartMatch(PlayerKind::Beginner, PlayerKind::Beginner);
    script->Then([&](QWidget* w) {
        // A click anywhere in the dialog counts as the person acting. The 800 ms that follow are
        // far longer than the 300 ms after which an untouched dialog closes.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::qWait(800);
        stillOpen = w->isVisible();
        // Ending the match at the dialog after round 1 means no final dialog needs an answer.
        PressKey(w, Qt::Key_Escape);  // ends the match
    });
    ASSERT_TRUE(QTest::qWaitFor([this] { return !match().InProgress(); }, 60000));
    EXPECT_TRUE(script->Done());
    EXPECT_TRUE(stillOpen);
}

// --- match records: save, open, replay, play on ---

TEST_F(OpponentTest, ASavedMatchOpensInReplayAndPlaysOnFromTheShownMove) {
    const std::string file = (dataDir.path() / "match.kvr").string();
    // These functions stand in for the file dialogs and are called when the commands run, so both
    // use the same file without any window.
    form().commands().chooseSaveFile = [&] { return file; };
    form().commands().chooseOpenFile = [&] { return file; };
    EXPECT_FALSE(form().SaveM->isEnabled());  // nothing played yet
    StartMatch(PlayerKind::Human, PlayerKind::Beginner);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(QTest::qWaitFor([this] { return PersonToMove(); }, 5000));
        PersonMoves();
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return PersonToMove(); }, 5000));
    const game::RoundMoves played = match().RoundHistory();
    // The computer opens with a wall, and three king steps by the person are each followed by
    // another wall: 1 + 3 * 2 = 7 moves.
    ASSERT_EQ(played.size(), 7u);
    EXPECT_FALSE(form().OpenM->isEnabled());  // not over a running round
    Shortcut(Qt::Key_S, Qt::ControlModifier);
    auto saved = game::ReadRecordFile(file);
    ASSERT_TRUE(std::holds_alternative<game::MatchRecord>(saved));
    EXPECT_EQ(std::get<game::MatchRecord>(saved).rounds[0], played);
    EXPECT_EQ(std::get<game::MatchRecord>(saved).names[0], "Alice");
    // A record cannot be opened while a round is running, so the match is ended first.
    form().EndGameM->trigger();

    Shortcut(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(form().InReplay());
    EXPECT_TRUE(form().replayForm()->isVisible());
    EXPECT_FALSE(match().InProgress());  // clicks and keys play nothing in replay
    // A step is the round and the number of its moves shown. An opened record starts at its last
    // position, here after all seven moves.
    EXPECT_EQ(form().replay()->Shown(), (game::Replay::Step{1, 7}));
    QTest::keyClick(&form(), Qt::Key_Home);
    EXPECT_EQ(form().replay()->Shown(), (game::Replay::Step{1, 0}));
    EXPECT_EQ(form().Kral->pos(), QPoint(207, 156));
    for (int i = 0; i < 3; ++i) QTest::keyClick(&form(), Qt::Key_Right);
    EXPECT_EQ(form().replay()->Shown(), (game::Replay::Step{1, 3}));
    // With three moves shown, the last one is played[2], the computer's second wall, and the frame
    // and the selected row must both point to it.
    const int wall = played[2].cell;
    EXPECT_EQ(form().LastMoveFrame->geometry().topLeft(), QPoint(51 * (wall / 10 - 1) + 3, 51 * (wall % 10 - 1) + 3));
    EXPECT_TRUE(form().replayForm()->MoveList->currentItem()->text().contains(QString::fromUtf8("3. zeď")));

    // "Hrát odsud": the person's step is next, in a live match.
    script->Then([](QWidget* w) { PressKey(w, Qt::Key_Return); });
    form().replayForm()->PlayOnBtn->click();
    EXPECT_TRUE(script->Done());
    EXPECT_FALSE(form().InReplay());
    EXPECT_FALSE(form().replayForm()->isVisible());
    EXPECT_TRUE(match().InProgress());
    // Moves 1 and 3 were walls and move 2 a king step, so two walls stand and the king is next.
    EXPECT_EQ(rules().wallCount(), 2);
    EXPECT_EQ(rules().phase(), game::KingPhase);
    EXPECT_TRUE(PersonToMove());
    // The moves after the shown one are cut off; the live match continues from the first three.
    EXPECT_EQ(match().RoundHistory(), game::RoundMoves(played.begin(), played.begin() + 3));
}

TEST_F(OpponentTest, TheReviewMarksEveryMoveOfTheReplayAndCanBeStopped) {
    using K = game::Move::Kind;
    game::MatchRecord record;
    // A complete round of 8 walls and 7 king steps. The king walks from 54 by 43, 32 and 22 to 12,
    // goes back and forth between 11 and 12, and is shut in at 11 by walls on 21, 22 and 12.
    record.rounds[0] = {{K::Wall, 18}, {K::King, 43}, {K::Wall, 28}, {K::King, 32}, {K::Wall, 38},
                        {K::King, 22}, {K::Wall, 48}, {K::King, 12}, {K::Wall, 21}, {K::King, 11},
                        {K::Wall, 22}, {K::King, 12}, {K::Wall, 58}, {K::King, 11}, {K::Wall, 12}};
    form().reviewLimits.perPosition = 100ms;
    form().EnterReplay(record);
    form().replayForm()->ReviewBtn->click();
    EXPECT_TRUE(form().Reviewing());
    // The same button starts and stops the review. Starting it once more afterwards checks that a
    // stopped review can still run through to its end.
    form().replayForm()->ReviewBtn->click();  // stops it
    EXPECT_FALSE(form().Reviewing());
    form().replayForm()->ReviewBtn->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form().Reviewing(); }, 30000));
    int marked = 0;
    for (int row = 0; row < form().replayForm()->MoveList->count(); ++row) {
        // The three marks are joined into one condition, so a row adds at most 1 to the count
        // however many of them its text holds.
        const QString text = form().replayForm()->MoveList->item(row)->text();
        // Each move row ends its square with a mark: a tick, the walls lost, or "?" unsettled.
        marked += text.contains(QString::fromUtf8("✓")) || text.contains(QString::fromUtf8("−")) ||
                  text.contains('?');
    }
    EXPECT_EQ(marked, 15);  // each of the round's moves
    form().LeaveReplay();
    EXPECT_FALSE(form().replayForm()->isVisible());
    EXPECT_EQ(Status(), "  ");
}

TEST_F(OpponentTest, DuringRoundTwoRoundOneIsReviewedBesideTheRunningMatch) {
    StartMatch(PlayerKind::Human, PlayerKind::Human);
    QString stateAtTheEnd;
    script->Then([&](QWidget* w) {  // after round 1: the count includes the last wall
        stateAtTheEnd = form().MatchStateL->text();
        PressKey(w, Qt::Key_Return);
    });
    // The clicks alternate between builder and king, starting with the wall on 18, and the last
    // one on 12 shuts the king in at 11. That click opens the dialog queued above.
    for (int cell : {18, 43, 28, 32, 38, 22, 48, 12, 21, 11, 22, 12, 58, 11, 12}) Click(cell);
    ASSERT_TRUE(script->Done());
    EXPECT_EQ(stateAtTheEnd, QString::fromUtf8("1. kolo · zdí: 8"));
    ASSERT_EQ(match().roundNumber(), 2);
    // Round 1's 8 walls are now the number for the second king to beat.
    EXPECT_EQ(form().MatchStateL->text(), QString::fromUtf8("2. kolo · zdí: 0 · překonat: 8"));
    Click(11);  // round 2's first wall
    ASSERT_TRUE(form().ReplayM->isEnabled());
    form().reviewLimits.perPosition = 50ms;
    Shortcut(Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(form().InReplay());
    // The replay holds only the finished round. The wall just built in round 2 belongs to the
    // running match and is not in it.
    EXPECT_EQ(form().replay()->record().rounds[0].size(), 15u);
    EXPECT_TRUE(form().replay()->record().rounds[1].empty());
    // Playing on from a replay would replace the match that is still running, so it is not offered
    // here.
    EXPECT_FALSE(form().replayForm()->PlayOnBtn->isEnabled());
    form().replayForm()->FirstBtn->click();  // the list moves, the board stays the match's
    EXPECT_EQ(rules().wallCount(), 1);
    EXPECT_EQ(rules().board().Get(11), game::CellWall);
    form().replayForm()->ReviewBtn->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form().Reviewing(); }, 30000));
    // From 54 to 53 is one row up, a legal step that answers the wall on 11. It must be played in
    // the match even though the list is open.
    Click(53);  // the match goes on beside the list
    EXPECT_EQ(rules().kingCell(), 53);
    form().replayForm()->CloseBtn->click();
    EXPECT_FALSE(form().InReplay());
    EXPECT_TRUE(match().InProgress());
    EXPECT_EQ(rules().kingCell(), 53);
}

TEST_F(OpponentTest, ABadRecordIsRefusedWithItsLineAndNothingChanges) {
    testsupport::ReportRecorder reports;
    const std::string file = (dataDir.path() / "bad.kvr").string();
    std::ofstream(file) << "round 1\nwall 3,3\nwall 4,4\n";
    form().commands().chooseOpenFile = [&] { return file; };
    Shortcut(Qt::Key_O, Qt::ControlModifier);
    EXPECT_FALSE(form().InReplay());
    ASSERT_EQ(reports.events.size(), 2u);  // the beep, then the box
    EXPECT_NE(reports.events[1].text.find("Řádek 3"), std::string::npos) << reports.events[1].text;
}

TEST_F(OpponentTest, AFailedSaveIsReported) {
    testsupport::ReportRecorder reports;
    // The folder does not exist, so the file cannot be created.
    form().commands().chooseSaveFile = [&] { return (dataDir.path() / "no-such-folder" / "m.kvr").string(); };
    StartMatch(PlayerKind::Human, PlayerKind::Human);
    // One wall is enough to have something to save.
    PersonMoves();
    Shortcut(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(reports.events.empty());
    EXPECT_NE(reports.events.back().text.find("nepodařilo uložit"), std::string::npos);
}

// --- the stored choice ---

TEST_F(OpponentTest, TheChoiceIsStoredWhenAMatchStartsAndOfferedNextTime) {
    EXPECT_EQ(windows.newGame().Choice(), vx::PlayerChoice{});
    // Reads the whole hive file, so the comparison below notices a change to any value and not
    // just to the players' choice.
    const auto hive = [] { return testsupport::ReadFile(platform::HiveFile(platform::RootKey::CurrentUser)); };
    const auto firstStart = hive();
    StartMatch(PlayerKind::Human, PlayerKind::Human);
    EXPECT_EQ(hive(), firstStart);  // two people, as ever: nothing more is written
    EXPECT_FALSE(UserValueExists("Player1Kind"));
    form().EndGameM->trigger();

    script->Then([](QWidget* w) {
        auto* d = static_cast<game::TNewGameForm*>(w);
        d->SetChoice({PlayerKind::Advanced, PlayerKind::Human});
        PressKey(d, Qt::Key_Escape);
    });
    Shortcut(Qt::Key_F2);
    EXPECT_EQ(shell::LoadPlayerChoice(), vx::PlayerChoice{});  // cancelled: nothing stored
    // Keeps the two computers from getting anywhere before the match is ended again.
    form().turns().timing.pause = 5s;
    StartMatch(PlayerKind::Master, PlayerKind::Advanced);
    EXPECT_EQ(shell::LoadPlayerChoice(), (vx::PlayerChoice{PlayerKind::Master, PlayerKind::Advanced}));
    form().EndGameM->trigger();
    EXPECT_EQ(windows.newGame().Choice(), (vx::PlayerChoice{PlayerKind::Master, PlayerKind::Advanced}));
    StartMatch(PlayerKind::Human, PlayerKind::Human);  // back to two people: stored too
    // Two people are the default choice. It was not written at first, but now it must replace the
    // stored pair, otherwise the next start would offer the computers again.
    EXPECT_EQ(shell::LoadPlayerChoice(), vx::PlayerChoice{});
    EXPECT_TRUE(UserValueExists("Player1Kind"));
}

class StoredChoiceTest : public OpponentTest {
protected:
    // The base class writes this choice to the hive before it builds the windows, so the start-up
    // in its constructor is the next start of the test's name.
    StoredChoiceTest() : OpponentTest(vx::PlayerChoice{PlayerKind::Master, PlayerKind::Advanced}) {}
};

TEST_F(StoredChoiceTest, IsOfferedByTheNewGameDialogOfTheNextStart) {
    EXPECT_EQ(windows.newGame().Choice(), (vx::PlayerChoice{PlayerKind::Master, PlayerKind::Advanced}));
    EXPECT_EQ(windows.newGame().Player1Kind->currentText(), QString::fromUtf8("Počítač – mistr"));
    EXPECT_EQ(windows.newGame().Player2Kind->currentText(), QString::fromUtf8("Počítač – pokročilý"));
}

}  // namespace
