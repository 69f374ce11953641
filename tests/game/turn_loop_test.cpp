// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The turn loop without a window: who moves, the computer's think and its
// move after the pause, take-back and redo, cutting the computer's move
// short, and the keyboard's wall cursor.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <functional>

#include "common/app_settings.h"
#include "game/turn_loop.h"
#include "platform/keys.h"
#include "tests/game/recording_effects.h"

namespace {

using namespace std::chrono_literals;
using gametest::SquareX;
using gametest::SquareY;
using vx::PlayerKind;

// Searches that answer when the test says so.
class ScriptedThinker : public game::Thinker {
public:
    void Start(const game::ThinkJob& job) override {
        jobs.push_back(job);
        running = true;
    }
    void Cancel() override {
        running = false;
        ++cancels;
    }
    bool Busy() const override { return running; }

    // The last job's result, as the worker would hand it back.
    void Answer(std::optional<engine::Square> move) {
        ASSERT_FALSE(jobs.empty());
        running = false;
        Deliver(jobs.back().id, move);
    }
    void AnswerJob(std::uint64_t id, std::optional<engine::Square> move) { Deliver(id, move); }

    std::vector<game::ThinkJob> jobs;
    bool running = false;
    int cancels = 0;
};

// Timers that fire when the test runs them.
class ManualHost : public game::TurnHost {
public:
    void After(std::chrono::milliseconds delay, std::function<void()> fn) override {
        delays.push_back(delay);
        queue.push_back(std::move(fn));
    }
    bool MenuWindowOpen() const override { return menuWindowOpen; }
    void CutMove() override { cut = true; }
    void TurnChanged() override { ++changes; }

    // Runs the timers that are due now; those they start wait for the next call.
    void RunTimers() {
        std::deque<std::function<void()>> due;
        due.swap(queue);
        for (auto& fn : due) fn();
    }

    std::deque<std::function<void()>> queue;
    std::vector<std::chrono::milliseconds> delays;
    bool menuWindowOpen = false;
    bool cut = false;
    int changes = 0;
};

// Effects whose animations can run a step of the test while they play, as
// the window's event loop runs the menus during an animation.
class AnimatedEffects : public gametest::RecordingEffects {
public:
    explicit AnimatedEffects(ManualHost& host) : host_(host) {}
    void AnimateWallBuild(int x, int y) override {
        host_.cut = false;
        RecordingEffects::AnimateWallBuild(x, y);
        if (auto step = std::exchange(duringAnimation, {})) step();
    }
    void AnimateKingMove(int d, int x, int y) override {
        host_.cut = false;
        RecordingEffects::AnimateKingMove(d, x, y);
        if (auto step = std::exchange(duringAnimation, {})) step();
    }
    bool MoveCut() const override { return host_.cut; }
    void RunRoundEndAnimation() override {
        RecordingEffects::RunRoundEndAnimation();
        if (duringScene) duringScene();
    }

    std::function<void()> duringAnimation;
    std::function<void()> duringScene;

private:
    ManualHost& host_;
};

// Everything a take-back must put back as it was.
struct Snapshot {
    std::array<std::int32_t, game::kCellCount> cells{};
    std::int32_t king = 0, walls = 0;
    game::Phase phase = game::WallPhase;
    std::string status;
    int spriteLeft = 0, spriteTop = 0;
    bool spriteShown = false;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

class TurnLoopTest : public ::testing::Test {
protected:
    TurnLoopTest() : settings(vx::DefaultAppSettings()), fx(host), match(settings, fx), turns(match, fx, thinker, host) {
        settings.Sound = true;
        turns.timing.pause = 0ms;
        fx.newGameDialog = [this] {
            match.SetPlayers(players);
            return newGameOk;
        };
        fx.statusDialog = [this] {
            match.statusDialog().FormShow(names[0], names[1]);
            shownNames.push_back({match.statusDialog().player1Name, match.statusDialog().player2Name});
            winners.push_back(match.statusDialog().winnerName);
            match.statusDialog().ContinueBtnClick();
            return true;
        };
    }

    void Start(PlayerKind p1, PlayerKind p2) {
        players = {p1, p2};
        turns.NewGame();
    }

    Snapshot Take() const {
        Snapshot s;
        for (int i = 0; i < game::kCellCount; ++i) s.cells[static_cast<std::size_t>(i)] = match.rules().board().Get(i);
        s.king = match.rules().kingCell();
        s.walls = match.rules().wallCount();
        s.phase = match.rules().phase();
        s.status = fx.status;
        s.spriteLeft = match.rules().king().left;
        s.spriteTop = match.rules().king().top;
        s.spriteShown = match.rules().king().visible;
        return s;
    }

    void Click(int cell) { turns.BoardClicked(SquareX(cell / 10), SquareY(cell % 10)); }
    // The computer's search answers with this square; its move is played.
    void ComputerPlays(int cell) {
        ASSERT_TRUE(turns.ComputerHasMove());
        thinker.Answer(engine::Square{cell / 10, cell % 10});
        host.RunTimers();
    }
    // Nothing in the log that a take-back must not do.
    static bool Silent(const std::vector<std::string>& log) {
        return std::none_of(log.begin(), log.end(), [](const std::string& e) {
            return e.rfind("sound:", 0) == 0 || e.rfind("wall:", 0) == 0 || e.rfind("king:", 0) == 0 ||
                   e == "ogre-scene" || e == "statusdialog";
        });
    }

    vx::AppSettings settings;
    ManualHost host;
    AnimatedEffects fx;
    ScriptedThinker thinker;
    game::Match match;
    game::TurnLoop turns;
    vx::PlayerChoice players;
    bool newGameOk = true;
    std::string names[2];
    std::vector<std::pair<std::string, std::string>> shownNames;
    std::vector<std::string> winners;
};

// --- take-back and redo restore the state before the move ---

struct UndoCase {
    const char* name;
    PlayerKind p1, p2;
    // The moves played, in order; the computer's are answered to its search.
    std::vector<int> moves;
    // How many take-backs; each must land on the state before the move it names.
    std::vector<std::size_t> landsBefore;
};

class TakeBackTest : public TurnLoopTest, public ::testing::WithParamInterface<UndoCase> {};

TEST_P(TakeBackTest, RestoresTheStateBeforeTheMoveAndRedoReplaysIt) {
    const UndoCase& c = GetParam();
    Start(c.p1, c.p2);
    std::vector<Snapshot> before;  // before each move
    for (int cell : c.moves) {
        before.push_back(Take());
        if (turns.PersonToMove())
            Click(cell);
        else
            ComputerPlays(cell);
    }
    const Snapshot end = Take();
    std::vector<Snapshot> after;
    for (std::size_t target : c.landsBefore) {
        ASSERT_TRUE(turns.CanTakeBack());
        fx.Take();
        turns.TakeBack();
        EXPECT_TRUE(Silent(fx.Take()));
        EXPECT_EQ(Take(), before[target]) << "take-back to before move " << target;
        EXPECT_TRUE(turns.PersonToMove());
        after.push_back(Take());
    }
    // Redo walks the same states forward to where the moves had led.
    for (std::size_t i = c.landsBefore.size(); i-- > 1;) {
        ASSERT_TRUE(turns.CanRedo());
        turns.Redo();
        EXPECT_EQ(Take(), after[i - 1]);
    }
    ASSERT_TRUE(turns.CanRedo());
    turns.Redo();
    EXPECT_EQ(Take(), end);
    EXPECT_FALSE(turns.CanRedo());
}

INSTANTIATE_TEST_SUITE_P(
    Matches, TakeBackTest,
    ::testing::Values(
        // Two people: one move at a time, walls and king steps alike.
        UndoCase{"TwoPeople", PlayerKind::Human, PlayerKind::Human, {11, 43, 22, 42, 33}, {4, 3, 2, 1, 0}},
        // The person is the king (player 1 in round 1): back over the
        // computer's reply to the person's previous step.
        UndoCase{"PersonIsTheKing", PlayerKind::Human, PlayerKind::Beginner, {11, 43, 22, 42, 33, 41, 18}, {5, 3, 1}},
        // The person builds: back over the king's reply to the previous wall.
        UndoCase{"PersonBuilds", PlayerKind::Master, PlayerKind::Human, {11, 43, 22, 42, 33}, {4, 2, 0}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TurnLoopTest, NothingToTakeBackBeforeThePersonHasMovedOrOutsideARound) {
    EXPECT_FALSE(turns.CanTakeBack());
    Start(PlayerKind::Human, PlayerKind::Advanced);  // the computer builds first
    EXPECT_FALSE(turns.CanTakeBack());
    ComputerPlays(11);
    EXPECT_FALSE(turns.CanTakeBack());  // only the computer's wall so far
    Click(43);
    EXPECT_TRUE(turns.CanTakeBack());
    turns.EndGame();
    EXPECT_FALSE(turns.CanTakeBack());
    EXPECT_FALSE(turns.CanRedo());
}

TEST_F(TurnLoopTest, ANewMoveDropsWhatRedoWouldReplay) {
    Start(PlayerKind::Human, PlayerKind::Human);
    Click(11);
    Click(43);
    turns.TakeBack();
    EXPECT_TRUE(turns.CanRedo());
    Click(44);  // another step
    EXPECT_FALSE(turns.CanRedo());
    EXPECT_EQ(match.RoundHistory(), (game::RoundMoves{{game::Move::Kind::Wall, 11}, {game::Move::Kind::King, 44}}));
}

TEST_F(TurnLoopTest, AFinishedRoundIsFinal) {
    Start(PlayerKind::Human, PlayerKind::Human);
    bool inScene = true;
    fx.duringScene = [&] { inScene = turns.CanTakeBack() || turns.CanRedo(); };
    // The king walks into the top-left corner and is walled in there.
    for (int cell : {18, 43, 28, 32, 38, 22, 48, 12, 21, 11, 22, 12, 58, 11, 12}) Click(cell);
    EXPECT_FALSE(inScene);
    ASSERT_EQ(match.roundNumber(), 2);
    EXPECT_TRUE(match.RoundHistory().empty());
    EXPECT_EQ(match.History()[0].size(), 15u);
    EXPECT_FALSE(turns.CanTakeBack());
}

// --- the computer's think and its move ---

TEST_F(TurnLoopTest, TakeBackDuringAThinkCancelsItAndItsResultIsDropped) {
    Start(PlayerKind::Human, PlayerKind::Beginner);
    ComputerPlays(11);
    const Snapshot beforeStep = Take();
    Click(43);
    ASSERT_TRUE(turns.ComputerHasMove());
    const std::uint64_t staleJob = thinker.jobs.back().id;
    int cancels = thinker.cancels;
    turns.TakeBack();
    EXPECT_GT(thinker.cancels, cancels);
    EXPECT_FALSE(turns.ComputerHasMove());
    EXPECT_EQ(Take(), beforeStep);
    thinker.AnswerJob(staleJob, engine::Square{2, 2});
    host.RunTimers();
    EXPECT_EQ(Take(), beforeStep);  // nothing of the dropped think is played
    // Redo gives the computer the move again, and it thinks anew.
    turns.Redo();
    EXPECT_TRUE(turns.ComputerHasMove());
    EXPECT_NE(thinker.jobs.back().id, staleJob);
}

TEST_F(TurnLoopTest, TheComputersMoveWaitsForThePauseAndForAWindowFromTheMenu) {
    turns.timing.pause.reset();
    settings.ComputerPause = 800;
    Start(PlayerKind::Beginner, PlayerKind::Beginner);
    thinker.Answer(engine::Square{1, 1});
    ASSERT_EQ(host.delays.size(), 1u);
    EXPECT_GT(host.delays[0], 700ms);  // the pause, less what the think took
    EXPECT_LE(host.delays[0], 800ms);
    host.menuWindowOpen = true;
    host.RunTimers();  // retries while the window is open ...
    host.RunTimers();
    EXPECT_EQ(match.rules().wallCount(), 0);
    EXPECT_EQ(host.delays.back(), 100ms);
    host.menuWindowOpen = false;
    host.RunTimers();
    EXPECT_EQ(match.rules().wallCount(), 1);  // ... and plays once it has closed
}

TEST_F(TurnLoopTest, AnIllegalAnswerIsReplacedByALegalMove) {
    Start(PlayerKind::Human, PlayerKind::Beginner);
    ComputerPlays(54);  // the king's square
    EXPECT_EQ(match.rules().wallCount(), 1);
    EXPECT_EQ(match.rules().board().Get(54), game::CellKing);
}

TEST_F(TurnLoopTest, APersonCannotPlayForTheComputer) {
    Start(PlayerKind::Beginner, PlayerKind::Human);
    Click(11);  // player 2 builds in round 1: the person
    ASSERT_TRUE(turns.ComputerHasMove());
    fx.Take();
    Click(53);
    turns.KingClicked();
    turns.KeyPressed(104);  // keypad 8
    EXPECT_TRUE(fx.Take().empty());
    EXPECT_EQ(match.rules().kingCell(), 54);
    EXPECT_FALSE(turns.CanHint());
}

// --- commands while the computer's move is shown ---

enum class During { TakeBack, EndGame, NewGameCancelled, NewGameOfPeople };

class CutShortTest : public TurnLoopTest, public ::testing::WithParamInterface<During> {};

TEST_P(CutShortTest, TheComputersMoveInMidAnimationIsCutAndNothingOfItPlaysAfter) {
    Start(PlayerKind::Human, PlayerKind::Beginner);
    ComputerPlays(11);
    const Snapshot beforeStep = Take();
    Click(43);
    const Snapshot beforeWall = Take();
    bool enabledDuring = false;
    fx.duringAnimation = [&] {
        enabledDuring = fx.newGameEnabled && fx.endGameEnabled && turns.CanTakeBack();
        switch (GetParam()) {
            case During::TakeBack: turns.TakeBack(); break;
            case During::EndGame: turns.EndGame(); break;
            case During::NewGameCancelled:
                newGameOk = false;
                turns.NewGame();
                break;
            case During::NewGameOfPeople:
                players = {PlayerKind::Human, PlayerKind::Human};
                turns.NewGame();
                break;
        }
    };
    const std::uint64_t job = thinker.jobs.back().id;
    ComputerPlays(22);
    EXPECT_TRUE(enabledDuring);
    EXPECT_TRUE(host.cut);
    // Nothing of the cut move may come later.
    thinker.AnswerJob(job, engine::Square{2, 2});
    host.RunTimers();
    switch (GetParam()) {
        case During::TakeBack:
            EXPECT_EQ(Take(), beforeStep);
            EXPECT_TRUE(turns.PersonToMove());
            break;
        case During::EndGame:
            EXPECT_FALSE(match.InProgress());
            EXPECT_EQ(fx.status, "  ");
            EXPECT_EQ(match.rules().board().Get(22), game::CellFree);
            break;
        case During::NewGameCancelled:
            // The match goes on from where it was: the computer thinks again.
            EXPECT_EQ(match.rules().board().Get(22), game::CellFree);
            EXPECT_TRUE(turns.ComputerHasMove());
            EXPECT_EQ(Take().cells, beforeWall.cells);
            break;
        case During::NewGameOfPeople:
            EXPECT_EQ(match.rules().wallCount(), 0);
            EXPECT_EQ(match.rules().kingCell(), 54);
            EXPECT_TRUE(turns.PersonToMove());
            break;
    }
}

std::string DuringName(const ::testing::TestParamInfo<During>& p) {
    static const char* const names[] = {"TakeBack", "EndGame", "NewGameCancelled", "NewGameOfPeople"};
    return names[static_cast<int>(p.param)];
}

INSTANTIATE_TEST_SUITE_P(Commands, CutShortTest,
                         ::testing::Values(During::TakeBack, During::EndGame, During::NewGameCancelled,
                                           During::NewGameOfPeople),
                         DuringName);

TEST_F(TurnLoopTest, APersonsOwnMoveLocksTheMenusAsAClickDoes) {
    Start(PlayerKind::Human, PlayerKind::Human);
    bool locked = false;
    fx.duringAnimation = [&] { locked = !fx.newGameEnabled && !fx.endGameEnabled && !turns.CanTakeBack(); };
    Click(11);
    EXPECT_TRUE(locked);
    EXPECT_FALSE(host.cut);
    EXPECT_EQ(match.rules().wallCount(), 1);
}

// --- names ---

TEST_F(TurnLoopTest, AComputerWithoutANameIsNamedByItsLevel) {
    names[0] = "";
    names[1] = "Eva";
    Start(PlayerKind::Master, PlayerKind::Beginner);
    ASSERT_EQ(shownNames.size(), 1u);
    EXPECT_EQ(shownNames[0].first, "Počítač – mistr");
    EXPECT_EQ(shownNames[0].second, "Eva");
    EXPECT_EQ(match.DisplayName(2, ""), "Počítač – začátečník");
    turns.EndGame();
    Start(PlayerKind::Human, PlayerKind::Human);
    EXPECT_EQ(shownNames.back().first, "");  // a person's empty name stays empty
}

// --- the keyboard's wall cursor ---

TEST_F(TurnLoopTest, ArrowsMoveTheWallCursorAndEnterPlacesTheWall) {
    Start(PlayerKind::Human, PlayerKind::Human);
    EXPECT_FALSE(turns.Cursor());  // shown only once the keyboard is used
    turns.KeyPressed(platform::VK_LEFT);
    EXPECT_EQ(turns.Cursor(), 44);  // starts beside the king
    turns.KeyPressed(platform::VK_UP);
    EXPECT_EQ(turns.Cursor(), 43);
    for (int i = 0; i < 10; ++i) turns.KeyPressed(platform::VK_UP);
    EXPECT_EQ(turns.Cursor(), 41);  // stops at the field's edge
    turns.KeyPressed(platform::VK_RETURN);
    EXPECT_EQ(match.rules().board().Get(41), game::CellWall);
    EXPECT_EQ(match.rules().phase(), game::KingPhase);
    EXPECT_FALSE(turns.Cursor());  // the king's turn
    turns.KeyPressed(104);         // keypad 8: the king's key still moves the king
    EXPECT_EQ(match.rules().kingCell(), 53);
    EXPECT_EQ(turns.Cursor(), 41);
    turns.KeyPressed(platform::VK_RIGHT);
    turns.KeyPressed(platform::VK_SPACE);
    EXPECT_EQ(match.rules().board().Get(51), game::CellWall);
    // Enter on an occupied square is refused like a click there.
    Click(52);  // the king steps up; the mouse hides the cursor
    EXPECT_FALSE(turns.Cursor());
    turns.KeyPressed(platform::VK_UP);
    EXPECT_EQ(turns.Cursor(), 51);
    turns.KeyPressed(platform::VK_RETURN);
    EXPECT_EQ(fx.status, "Toto políčko je již obsazeno zdí");
}

// --- the match in sight ---

TEST_F(TurnLoopTest, TheMatchStateNamesTheRoundItsWallsAndTheCountToBeat) {
    EXPECT_EQ(game::MatchStateText(match), "");
    Start(PlayerKind::Human, PlayerKind::Human);
    EXPECT_EQ(game::MatchStateText(match), "1. kolo · zdí: 0");
    Click(18);
    EXPECT_EQ(game::MatchStateText(match), "1. kolo · zdí: 1");
    for (int cell : {43, 28, 32, 38, 22, 48, 12, 21, 11, 22, 12, 58, 11, 12}) Click(cell);
    ASSERT_EQ(match.roundNumber(), 2);
    EXPECT_EQ(game::MatchStateText(match), "2. kolo · zdí: 0 · překonat: 8");
}

}  // namespace
