// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "common/app_settings.h"
#include "game/match.h"
#include "platform/keys.h"
#include "tests/game/recording_effects.h"

namespace {

using gametest::SquareX;
using gametest::SquareY;

// What the status dialog showed at one opening.
struct Shown {
    // Copied out at the moment of opening, since the same logic object is filled anew for the next
    // dialog.
    std::string caption, player1, player2, round1, round2, winner, continueCaption;
    bool cancelEnabled;
};

class MatchTest : public ::testing::Test {
protected:
    enum class Answer { Continue, Cancel };

    // The two dialogs are replaced by lambdas that answer at once. They reach the fixture through
    // this and read newGameOk, names and answers when called, so a test can change them at any
    // time before the dialog opens.
    MatchTest() : settings(vx::DefaultAppSettings()), match(settings, fx) {
        fx.newGameDialog = [this] { return newGameOk; };
        fx.statusDialog = [this] {
            game::GameStatusLogic& s = match.statusDialog();
            // FormShow fills the captions and names, so it has to run before they are copied.
            s.FormShow(names[0], names[1]);
            shown.push_back({s.caption, s.player1Name, s.player2Name, s.round1Walls, s.round2Walls,
                             s.winnerName, s.continueCaption, s.cancelEnabled});
            EXPECT_FALSE(s.FormCloseQuery());  // the window manager's close is refused
            // With nothing queued the answer is Continue, so a test names an answer only where it
            // wants to cancel.
            Answer a = answers.empty() ? Answer::Continue : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            if (a == Answer::Continue)
                s.ContinueBtnClick();
            else
                s.CancelBtnClick();
            // A button press is what permits closing; the same query was refused a few lines
            // above.
            EXPECT_TRUE(s.FormCloseQuery());
            return a == Answer::Continue;
        };
    }

    // Takes field coordinates from 1 and turns them into window pixels; the match's phase decides
    // whether the click builds a wall or moves the king.
    void Click(int c, int r) { match.Image4MouseDown(SquareX(c), SquareY(r)); }

    // Plays a round from its start to the enclosure with the given number of
    // walls (8 or more): the king walks to the top-left corner and is walled in.
    void PlayRound(int walls) {
        // The shortest course used here needs eight walls: four on the way, then (2,1), (2,2), one
        // more filler and the last wall.
        ASSERT_GE(walls, 8);
        // Walls beyond eight come in pairs from the cycles, and an odd one from a longer walk. For
        // 11 walls walkExtra is 1 and cycles is 1: five on the way, three in the corner, two in
        // the cycle and the last one.
        int walkExtra = (walls - 8) % 2;
        int cycles = (walls - 8 - walkExtra) / 2;
        int filler = 0;
        auto Filler = [&] {
            // Fills the bottom row from the left, then the row above: filler 0 is (1,8), 7 is
            // (8,8) and 8 is (1,7). That keeps these walls away from the king's path along the
            // top.
            Click(filler % 8 + 1, 8 - filler / 8);
            ++filler;
        };
        std::vector<std::pair<int, int>> path = {{4, 3}, {3, 2}, {2, 2}, {1, 2}};
        // One more step from (5,4) to the same end, which costs one more filler wall.
        if (walkExtra) path = {{5, 3}, {4, 2}, {3, 2}, {2, 2}, {1, 2}};
        for (auto [c, r] : path) {
            Filler();
            Click(c, r);
        }
        Click(2, 1);
        Click(1, 1);
        // The king in the corner now has (1,2) as his one way out.
        Click(2, 2);
        Click(1, 2);
        Filler();
        Click(1, 1);
        // The king steps out to (1,2) and back, with a filler before each step, so a cycle adds
        // two walls and leaves him in the corner.
        for (int i = 0; i < cycles; ++i) {
            Filler();
            Click(1, 2);
            Filler();
            Click(1, 1);
        }
        // Checked before the last wall, because that click ends the round and may already start
        // the next one, with its count at zero.
        ASSERT_EQ(match.rules().wallCount(), walls - 1);
        Click(1, 2);  // the last wall
    }

    void StartMatch() {
        // Runs both dialogs inside the call, so on return round 1 has begun if the answers allowed
        // it.
        match.Novhra1Click();
        ASSERT_TRUE(match.InProgress());
    }

    vx::AppSettings settings;
    // Declared before match, which is built with a reference to it.
    gametest::RecordingEffects fx;
    game::Match match;
    bool newGameOk = true;
    std::string names[2] = {"Alice", "Bob"};
    std::vector<Answer> answers;
    std::vector<Shown> shown;
};

struct WinnerCase {
    int round1, round2;
    std::string winner;
};

// Combines the match fixture with a table of wall counts and the winner they should give.
class MatchWinnerTest : public MatchTest, public ::testing::WithParamInterface<WinnerCase> {};

TEST_P(MatchWinnerTest, BothRoundsThenTheFewerWallsWin) {
    StartMatch();
    PlayRound(GetParam().round1);
    // The status dialog after round 1 was answered within the last click, so round 2 is already
    // open here.
    EXPECT_EQ(match.roundNumber(), 2);
    EXPECT_TRUE(match.InProgress());
    EXPECT_EQ(fx.status, "Postavte zeď");  // round 2 has begun
    PlayRound(GetParam().round2);

    // One opening before round 1, one between the rounds and one at the end.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].caption, "Počáteční stav");
    EXPECT_EQ(shown[0].player1, "Alice");
    EXPECT_EQ(shown[0].player2, "Bob");
    EXPECT_EQ(shown[0].round1, "");
    EXPECT_EQ(shown[0].winner, "?");
    EXPECT_EQ(shown[0].continueCaption, "Pokračovat");
    EXPECT_TRUE(shown[0].cancelEnabled);
    EXPECT_EQ(shown[1].caption, "Stav po 1. kole");
    EXPECT_EQ(shown[1].round1, std::to_string(GetParam().round1));
    EXPECT_EQ(shown[1].round2, "");
    EXPECT_EQ(shown[2].caption, "Konečný stav");
    EXPECT_EQ(shown[2].round1, std::to_string(GetParam().round1));
    EXPECT_EQ(shown[2].round2, std::to_string(GetParam().round2));
    EXPECT_EQ(shown[2].continueCaption, "OK");
    EXPECT_FALSE(shown[2].cancelEnabled);
    // Player 2 builds in round 1 and player 1 in round 2, so 9 and 11 walls make Bob the winner,
    // while 11 and 9 make it Alice.
    EXPECT_EQ(shown[2].winner, GetParam().winner);

    // "OK" ended the match.
    EXPECT_EQ(match.roundNumber(), 0);
    EXPECT_FALSE(match.InProgress());
    EXPECT_FALSE(fx.endGameEnabled);
    EXPECT_TRUE(fx.newGameEnabled);
    // Take() hands over the log and empties it, so the later check sees just the click made after
    // the match.
    auto log = fx.Take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "ogre-scene"), 2);
    EXPECT_EQ(log.back(), "hideogre");
    EXPECT_NE(std::find(log.begin(), log.end(), "logo"), log.end());
    Click(3, 3);  // no round: board clicks do nothing
    EXPECT_TRUE(fx.Take().empty());
}

INSTANTIATE_TEST_SUITE_P(Results, MatchWinnerTest,
                         ::testing::Values(WinnerCase{9, 11, "Bob"},  // player 2 built round 1 with fewer
                                           WinnerCase{11, 9, "Alice"},
                                           WinnerCase{10, 10, "Nerozhodný výsledek"}));

TEST_F(MatchTest, EmptyNamesAreAcceptedAndTheWinnerIsEmpty) {
    names[0] = names[1] = "";
    StartMatch();
    PlayRound(10);
    PlayRound(8);
    // Alice wins with 8 walls against 10, so her empty name is shown and not the question mark of
    // an undecided match.
    EXPECT_EQ(shown.back().winner, "");
}

TEST_F(MatchTest, TheRoundEndClearsTheStatusRunsTheSceneThenTheDialogThenHidesTheOgre) {
    StartMatch();
    PlayRound(8);
    auto log = fx.Take();
    auto it = std::find(log.begin(), log.end(), "ogre-scene");
    ASSERT_NE(it, log.end());
    // The neighbours in the log are compared because the order matters: the status is blank before
    // the scene starts, and the ogre stays until the dialog is done.
    EXPECT_EQ(*(it - 1), "status:  ");
    EXPECT_EQ(*(it + 1), "statusdialog");
    EXPECT_EQ(*(it + 2), "hideogre");
    // 207,156 is where the sprite stands on square (5,4), the king's starting place.
    EXPECT_EQ(*(it + 3), "showking:207,156");  // round 2
}

TEST_F(MatchTest, CancellingTheNewGameDialogChangesNothing) {
    StartMatch();
    Click(1, 1);
    newGameOk = false;
    match.Novhra1Click();
    EXPECT_TRUE(match.InProgress());
    EXPECT_EQ(match.rules().wallCount(), 1);
    // Just the opening from StartMatch: a refused new game does not get as far as the status
    // dialog.
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(MatchTest, EndingBeforeRoundOneShowsTheLogoAndHidesTheKing) {
    answers = {Answer::Cancel};
    match.Novhra1Click();
    EXPECT_FALSE(match.InProgress());
    EXPECT_EQ(match.roundNumber(), 0);
    EXPECT_FALSE(fx.endGameEnabled);
    auto log = fx.Take();
    // The dialog comes first and no king is shown, as no round was begun.
    EXPECT_EQ(log, (std::vector<std::string>{"statusdialog", "hideking", "status:  ", "logo"}));
}

TEST_F(MatchTest, EndingBetweenTheRoundsIsFinal) {
    StartMatch();
    answers = {Answer::Continue, Answer::Cancel};
    shown.clear();
    // StartMatch has already used the first dialog, so this one answer meets the dialog after
    // round 1.
    answers = {Answer::Cancel};
    PlayRound(9);
    EXPECT_EQ(shown.back().caption, "Stav po 1. kole");
    EXPECT_FALSE(match.InProgress());
    EXPECT_EQ(match.roundNumber(), 0);
    EXPECT_FALSE(fx.endGameEnabled);
}

TEST_F(MatchTest, TheMenuEndsARunningRoundWithoutADialog) {
    StartMatch();
    EXPECT_TRUE(fx.endGameEnabled);
    Click(1, 1);
    // Empties the log, so that the comparison below covers the menu command alone.
    fx.Take();
    match.EndGameMClick();
    // No statusdialog entry: the menu ends the match without asking.
    EXPECT_EQ(fx.Take(), (std::vector<std::string>{"hideking", "status:  ", "logo"}));
    EXPECT_FALSE(match.inputReady());
    EXPECT_FALSE(fx.endGameEnabled);
    match.EndGameMClick();  // nothing left to end
    EXPECT_TRUE(fx.Take().empty());
}

TEST_F(MatchTest, ANewMatchMayStartOverARunningRound) {
    StartMatch();
    Click(1, 1);
    match.Novhra1Click();
    // The wall built above is gone, so the new match began on a fresh board.
    EXPECT_EQ(match.rules().wallCount(), 0);
    EXPECT_EQ(match.roundNumber(), 1);
}

TEST_F(MatchTest, ClickingTheKingSpriteAnswersInEitherPhase) {
    StartMatch();
    fx.Take();
    match.KralMouseDown();
    EXPECT_EQ(fx.Take(), (std::vector<std::string>{"status:Toto políčko je již obsazeno králem",
                                                   "sound:SFXDATA\\SFX\\error.WAV"}));
    // The refused click does not use up the turn; the builder still has the move.
    EXPECT_EQ(match.rules().phase(), game::WallPhase);
    Click(1, 1);
    fx.Take();
    match.KralMouseDown();
    EXPECT_EQ(fx.status, "Toto políčko je již obsazeno králem");
    // The king's own square is no move for him either, so his turn also stays open.
    EXPECT_EQ(match.rules().phase(), game::KingPhase);
}

TEST_F(MatchTest, ClicksOutsideAMatchAreIgnored) {
    Click(3, 3);
    match.KralMouseDown();
    match.FormKeyDown(104);
    EXPECT_TRUE(fx.Take().empty());
    EXPECT_FALSE(match.inputReady());
}

TEST(MatchInput, AClickLocksInputAndTheTwoItemsWhileItIsProcessed) {
    // Seen from inside the wall animation, which runs during the click.
    struct Probe : gametest::RecordingEffects {
        // Called while the outer click is still being handled, the one moment when the lock can be
        // observed.
        void AnimateWallBuild(int, int) override {
            sawLocked = !newGameEnabled && !endGameEnabled && !match->inputReady();
            match->Image4MouseDown(gametest::SquareX(2), gametest::SquareY(2));  // ignored meanwhile
        }
        // Set after construction, because the match needs the effects object first.
        game::Match* match = nullptr;
        bool sawLocked = false;
    };
    vx::AppSettings settings = vx::DefaultAppSettings();
    Probe probe;
    game::Match match(settings, probe);
    probe.match = &match;
    probe.newGameDialog = [] { return true; };
    probe.statusDialog = [&match] {
        match.statusDialog().FormShow("a", "b");
        match.statusDialog().ContinueBtnClick();
        return true;
    };
    match.Novhra1Click();
    match.Image4MouseDown(gametest::SquareX(1), gametest::SquareY(1));
    EXPECT_TRUE(probe.sawLocked);
    // The inner click on (2,2) would have made this 2 had it not been dropped.
    EXPECT_EQ(match.rules().wallCount(), 1);
    // The lock must be lifted again after the click, or the game would stay deaf to further input.
    EXPECT_TRUE(probe.newGameEnabled);
    EXPECT_TRUE(probe.endGameEnabled);
    EXPECT_TRUE(match.inputReady());
}

// --- keyboard ---

class KeyTest : public MatchTest {
protected:
    // Leaves the king on (5,4) with the move, and an empty log.
    void SetUp() override {
        StartMatch();
        Click(1, 8);  // a wall: the king has the move
        fx.Take();
    }
};

TEST_F(KeyTest, TheKeypadMovesTheKingInEachDirection) {
    // The codes are 96 plus the digit on the keypad: 104 is 8 and goes up, 97 is 1 and goes down
    // and left. The targets build on one another, and the last move brings the king back to (5,4).
    const struct {
        int key, c, r;
    } moves[] = {{104, 5, 3}, {103, 4, 2}, {100, 3, 2}, {97, 2, 3}, {98, 2, 4}, {99, 3, 5}, {102, 4, 5}, {105, 5, 4}};
    // Starts at column 2 because SetUp has already walled (1,8).
    int filler = 2;
    for (const auto& m : moves) {
        match.FormKeyDown(m.key);
        EXPECT_EQ(match.rules().kingCell(), m.c * 10 + m.r) << "key " << m.key;
        EXPECT_EQ(match.rules().phase(), game::WallPhase);
        // A wall gives the move back to the king; without it the next key would fall in the wall
        // phase.
        Click(filler++, 8);
    }
}

TEST_F(KeyTest, KeysDoNothingInTheWallPhaseOrWithKeyControlOff) {
    match.FormKeyDown(104);
    ASSERT_EQ(match.rules().kingCell(), 53);
    match.FormKeyDown(104);  // wall phase now
    EXPECT_EQ(match.rules().kingCell(), 53);
    // Gives the king the move again, so that the switched-off key control is the one thing left to
    // stop him.
    Click(2, 8);
    // Changed in the middle of a round: the match reads the live settings and keeps no copy from
    // its start.
    settings.KeyControl = false;
    match.FormKeyDown(104);
    EXPECT_EQ(match.rules().kingCell(), 53);
}

TEST_F(KeyTest, AKeyAimedAtAWallIsRefusedAndOneBeyondTheFieldIsIgnored) {
    match.FormKeyDown(100);  // left to (4,4)
    Click(3, 4);
    fx.Take();
    // A key aimed at a wall gets the same refusal as a click there, with text and sound, and the
    // king stays on (4,4).
    match.FormKeyDown(100);  // (3,4) holds a wall
    EXPECT_EQ(fx.Take(), (std::vector<std::string>{"status:Toto políčko je již obsazeno zdí",
                                                   "sound:SFXDATA\\SFX\\error.WAV"}));
    EXPECT_EQ(match.rules().kingCell(), 44);
}

TEST_F(KeyTest, MovingLeftFromColumnOneDoesNothing) {
    const int path[] = {100, 100, 100};  // (5,4) -> (2,4)
    int filler = 2;
    for (int key : path) {
        match.FormKeyDown(key);
        Click(filler++, 8);
    }
    match.FormKeyDown(100);  // (1,4)
    Click(filler++, 8);
    // 14 is column 1, row 4: the king is at the left edge of the field.
    ASSERT_EQ(match.rules().kingCell(), 14);
    fx.Take();
    match.FormKeyDown(100);
    EXPECT_TRUE(fx.Take().empty());  // no text, no sound
    EXPECT_EQ(match.rules().kingCell(), 14);
    // The ignored key does not cost him his turn.
    EXPECT_EQ(match.rules().phase(), game::KingPhase);
}

TEST_F(KeyTest, AKeyBoundToTwoDirectionsMakesBothMovesInTableOrder) {
    settings.KeyLeft = platform::VK_SPACE;
    settings.KeyDown = platform::VK_SPACE;
    match.FormKeyDown(platform::VK_SPACE);
    // Left first, to (4,4); then down from there, to (4,5).
    EXPECT_EQ(match.rules().kingCell(), 45);
    EXPECT_EQ(match.rules().phase(), game::WallPhase);
    auto log = fx.Take();
    // The first move already turns the round to the wall phase, yet the second is still made. A
    // phase check before each direction would leave him on (4,4) with one entry.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("king:", 0) == 0; }), 2);
}

TEST_F(KeyTest, AnyKeyCutsTheRoundEndSceneShort) {
    struct CutCounter : gametest::RecordingEffects {
        void CutRoundEndAnimation() override { ++cuts; }
        int cuts = 0;
    };
    CutCounter counter;
    vx::AppSettings s = vx::DefaultAppSettings();
    // Key control is off and no match has begun, so the cut depends on neither.
    s.KeyControl = false;
    game::Match m(s, counter);
    m.FormKeyDown('A');
    m.FormClose();
    // One cut from the key and one from closing the window.
    EXPECT_EQ(counter.cuts, 2);
}

// --- a computer player ---

// The corner round of eight walls, square by square: wall, king, wall, ...
const std::pair<int, int> kCornerRound[] = {{1, 8}, {4, 3}, {2, 8}, {3, 2}, {3, 8}, {2, 2}, {4, 8}, {1, 2},
                                            {2, 1}, {1, 1}, {2, 2}, {1, 2}, {5, 8}, {1, 1}, {1, 2}};

}  // namespace
