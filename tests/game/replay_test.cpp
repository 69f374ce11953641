// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Stepping through a recorded match, and a live match that goes on from a
// recorded position.

#include <gtest/gtest.h>

#include "common/app_settings.h"
#include "game/match.h"
#include "game/replay.h"
#include "tests/game/recording_effects.h"

namespace {

using game::Move;
using K = game::Move::Kind;

// A round of eight walls: the king walks into the top-left corner.
const game::RoundMoves kCornerRound = {
    {K::Wall, 18}, {K::King, 43}, {K::Wall, 28}, {K::King, 32}, {K::Wall, 38}, {K::King, 22}, {K::Wall, 48}, {K::King, 12},
    {K::Wall, 21}, {K::King, 11}, {K::Wall, 22}, {K::King, 12}, {K::Wall, 58}, {K::King, 11}, {K::Wall, 12}};

// An empty move list stands for a round that has not begun. Both lists come in by value, so the
// shared kCornerRound is copied at the call and the copy is then moved into the record.
game::MatchRecord Record(game::RoundMoves round1, game::RoundMoves round2) {
    game::MatchRecord r;
    r.names = {"Eva", ""};
    r.kinds = {vx::PlayerKind::Human, vx::PlayerKind::Master};
    r.rounds = {std::move(round1), std::move(round2)};
    return r;
}

// A round of n moves gives n + 1 steps, because the position before the first move counts too. An
// ended round 1 also opens round 2: 15 moves make 16 steps, and the empty second round adds {2,
// 0}, which gives 17. With three moves in round 2 it is 16 + 4 = 20, and two full rounds give 32.
TEST(Replay, StepsThroughRoundOneThenRoundTwoOnceRoundOneHasEnded) {
    struct Case {
        const char* name;
        game::MatchRecord record;
        std::size_t steps;
        game::Replay::Step last;
        bool playOnAtLast;
        game::Replay::Step playOnStep;
    };
    // Wall, king, wall: the round stops with the king to move and no enclosure.
    const game::RoundMoves partial(kCornerRound.begin(), kCornerRound.begin() + 3);
    const Case cases[] = {
        {"RoundOneRunning", Record(partial, {}), 4, {1, 3}, true, {1, 3}},
        {"RoundOneEnded", Record(kCornerRound, {}), 17, {2, 0}, true, {2, 0}},
        {"RoundTwoRunning", Record(kCornerRound, partial), 20, {2, 3}, true, {2, 3}},
        {"Finished", Record(kCornerRound, kCornerRound), 32, {2, 15}, false, {2, 15}},
        {"Empty", Record({}, {}), 1, {1, 0}, true, {1, 0}},
    };
    for (const Case& c : cases) {
        game::Replay replay(c.record);
        EXPECT_EQ(replay.Steps().size(), c.steps) << c.name;
        EXPECT_TRUE(replay.AtFirst()) << c.name;
        // At a round's starting position no move has been made yet, so there is none to point to.
        EXPECT_EQ(replay.LastShownMove(), nullptr) << c.name;
        replay.Back();  // stays at the start
        EXPECT_EQ(replay.Current(), 0u) << c.name;
        replay.Last();
        EXPECT_EQ(replay.Shown(), c.last) << c.name;
        // The moves shown are those of the current round alone: at {2, 0} the list is empty
        // although round 1 has 15 moves.
        EXPECT_EQ(replay.ShownMoves().size(), c.last.moves) << c.name;
        replay.Forward();  // stays at the end
        EXPECT_TRUE(replay.AtLast()) << c.name;
        // Just the finished match refuses to go on, yet PlayOnStep still answers there, with the
        // last step itself. Ask CanPlayOn first.
        EXPECT_EQ(replay.CanPlayOn(), c.playOnAtLast) << c.name;
        EXPECT_EQ(replay.PlayOnStep(), c.playOnStep) << c.name;
    }
}

TEST(Replay, TheEndOfRoundOneGoesOnWithRoundTwo) {
    game::Replay replay(Record(kCornerRound, {}));
    // Round 1 takes the indices 0 to 15, so index 15 is its final position and index 16 would
    // already be {2, 0}.
    replay.Select(15);  // after round 1's last wall
    EXPECT_EQ(replay.Shown(), (game::Replay::Step{1, 15}));
    EXPECT_EQ(*replay.LastShownMove(), (Move{K::Wall, 12}));
    // Round 1 is closed by its trapping wall, so play can go on only from the start of round 2,
    // although the step shown is still {1, 15}.
    EXPECT_EQ(replay.PlayOnStep(), (game::Replay::Step{2, 0}));
    replay.Select(99);  // no such step: nothing changes
    EXPECT_EQ(replay.Current(), 15u);
}

// Runs a real match against recorded effects. settings and fx are declared above match because
// members are initialised in that order and match is built from both.
class ContinueTest : public ::testing::Test {
protected:
    ContinueTest() : settings(vx::DefaultAppSettings()), match(settings, fx) {
        // Plays the part of the user at the result dialog: show it, note the winner text, then
        // press Continue. It runs within the move that ends the match, so winners is already
        // filled when Play returns.
        fx.statusDialog = [this] {
            match.statusDialog().FormShow("unused", "unused");
            winners.push_back(match.statusDialog().winnerName);
            match.statusDialog().ContinueBtnClick();
            return true;
        };
    }
    // Passes on just the cell; the match decides from the side to move whether it is a wall or a
    // king step. A failing ASSERT_TRUE leaves this helper but not the test that called it.
    void Play(const game::RoundMoves& moves) {
        for (const Move& m : moves) ASSERT_TRUE(match.PlaySquare(m.cell));
    }

    vx::AppSettings settings;
    gametest::RecordingEffects fx;
    game::Match match;
    std::vector<std::string> winners;
};

TEST_F(ContinueTest, RoundOneGoesOnFromTheShownMove) {
    match.SetPlayers({vx::PlayerKind::Human, vx::PlayerKind::Human});
    // The first four moves are wall 18, king 43, wall 28, king 32. That leaves two walls, the king
    // on 32 and the builder to move, as checked below.
    match.ContinueFrom(Record(kCornerRound, {}), 1, 4, "Eva", "Adam");
    EXPECT_EQ(match.roundNumber(), 1);
    EXPECT_EQ(match.rules().wallCount(), 2);
    EXPECT_EQ(match.rules().kingCell(), 32);
    EXPECT_EQ(match.rules().phase(), game::WallPhase);
    EXPECT_EQ(fx.status, "Postavte zeď");
    EXPECT_TRUE(match.AwaitingMove());
    // The remaining eleven moves bring the count from two to eight walls and enclose the king,
    // which takes the match into round 2.
    Play(game::RoundMoves(kCornerRound.begin() + 4, kCornerRound.end()));
    EXPECT_EQ(match.roundNumber(), 2);
    EXPECT_EQ(match.Round1Walls(), 8);
}

TEST_F(ContinueTest, RoundTwoCarriesRoundOnesCountAndTheNamesToTheResult) {
    match.SetPlayers({vx::PlayerKind::Human, vx::PlayerKind::Master});
    // One wall and one king step, hence one wall in the state text, with round 1's eight walls as
    // the number to beat.
    game::RoundMoves round2(kCornerRound.begin(), kCornerRound.begin() + 2);
    match.ContinueFrom(Record(kCornerRound, round2), 2, 2, "Eva", "");
    EXPECT_EQ(match.roundNumber(), 2);
    EXPECT_EQ(game::MatchStateText(match), "2. kolo · zdí: 1 · překonat: 8");
    EXPECT_EQ(match.History()[0], kCornerRound);
    Play(game::RoundMoves(kCornerRound.begin() + 2, kCornerRound.end()));
    ASSERT_EQ(winners.size(), 1u);
    EXPECT_EQ(winners[0], "Nerozhodný výsledek");  // 8 walls in both rounds
    EXPECT_FALSE(match.InProgress());
}

TEST_F(ContinueTest, APlayedMatchIsItsOwnRecord) {
    match.SetPlayers({vx::PlayerKind::Human, vx::PlayerKind::Advanced});
    // Without this script the dialog would answer false and the click would not be confirmed.
    fx.newGameDialog = [] { return true; };
    match.Novhra1Click();
    Play(kCornerRound);
    // Round 2 starts with the king on 54 again, so 53 is a legal step. Taking back one move
    // removes that step and leaves wall 11 as the whole round.
    Play({{K::Wall, 11}, {K::King, 53}});
    match.TakeBack(1);  // what was taken back is not part of the record
    const game::MatchRecord record = match.Record("Eva", "");
    EXPECT_EQ(record.names[0], "Eva");
    EXPECT_EQ(record.kinds[1], vx::PlayerKind::Advanced);
    EXPECT_EQ(record.rounds[0], kCornerRound);
    EXPECT_EQ(record.rounds[1], (game::RoundMoves{{K::Wall, 11}}));
    EXPECT_EQ(record.Result(1), 8);
    // Round 2 has not ended, so it has no result, unlike round 1 with its eight walls.
    EXPECT_FALSE(record.Result(2));
}

}  // namespace
