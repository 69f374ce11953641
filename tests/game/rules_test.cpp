// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <optional>

#include "common/app_settings.h"
#include "game/rules.h"
#include "tests/game/recording_effects.h"

namespace {

using game::CellFree;
using game::CellKing;
using game::CellWall;
using gametest::SquareX;
using gametest::SquareY;

// Written as RecordingEffects logs a sound, so they can stand directly in an expected list.
const std::string kErrorSound = "sound:SFXDATA\\SFX\\error.WAV";
const std::string kWallSound = "sound:SFXDATA\\SFX\\zed.WAV";

// Rules on a fresh round, with ended filled by the callback that reports the wall count when the
// king is enclosed and empty until then. The constructor throws away the entries made by NewRound,
// so a test sees just what it causes itself.
class RulesTest : public ::testing::Test {
protected:
    RulesTest() : settings(vx::DefaultAppSettings()), rules(settings, fx, [this](int walls) { ended = walls; }) {
        rules.NewRound();
        fx.Take();
    }

    // Clicks the middle of the square and calls the builder's handler directly. The test has to
    // keep the turns in order.
    void Wall(int c, int r) { rules.WallPhaseClick(SquareX(c), SquareY(r)); }
    void King(int c, int r) { rules.KingPhaseClick(SquareX(c), SquareY(r)); }
    // A cell number is column times ten plus row. Rows and columns 0 and 9 are the border around
    // the 8 by 8 squares.
    int Cell(int c, int r) const { return rules.board().Get(c * 10 + r); }

    vx::AppSettings settings;
    gametest::RecordingEffects fx;
    game::Rules rules;
    std::optional<int> ended;
};

// The border is made of ordinary wall cells, so a king at the edge is enclosed by the same test as
// one in the middle.
TEST_F(RulesTest, NewRoundWallsTheBorderAndPutsTheKingOnColumn5Row4) {
    for (int i = 0; i <= 9; ++i) {
        EXPECT_EQ(Cell(i, 0), CellWall);
        EXPECT_EQ(Cell(i, 9), CellWall);
        EXPECT_EQ(Cell(0, i), CellWall);
        EXPECT_EQ(Cell(9, i), CellWall);
    }
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 8; ++r) EXPECT_EQ(Cell(c, r), c == 5 && r == 4 ? CellKing : CellFree);
    EXPECT_EQ(rules.phase(), game::WallPhase);
    EXPECT_EQ(rules.kingCell(), 54);
    EXPECT_EQ(rules.wallCount(), 0);
    // The square of column 5 begins at 51 * 4 + 1 = 205 and the king stands 2 pixels further in.
    // Row 4 gives 51 * 3 + 1 + 2 = 156 in the same way.
    EXPECT_EQ(rules.king().left, 207);
    EXPECT_EQ(rules.king().top, 156);
    EXPECT_TRUE(rules.king().visible);
    EXPECT_EQ(fx.status, "Postavte zeď");
}

TEST_F(RulesTest, AWallOnAFreeSquarePlaysAnimatesCountsAndPassesTheMove) {
    Wall(1, 1);
    // The order is part of the check: sound, animation, then the text that asks the king to move.
    EXPECT_EQ(fx.Take(), (std::vector<std::string>{kWallSound, "wall:1,1", "status:Pohněte s králem"}));
    EXPECT_EQ(Cell(1, 1), CellWall);
    EXPECT_EQ(rules.wallCount(), 1);
    EXPECT_EQ(rules.phase(), game::KingPhase);
}

// Holds pixels and not squares, so that the very edges of the picture can be clicked.
struct RefusedWall {
    const char* name;
    int x, y;
    // The expected entries; an empty list means the click is ignored without any answer.
    std::vector<std::string> log;
};

// Takes over the fixture of the plain tests and adds the parameter, so both kinds start from the
// same fresh round.
class RefusedWallTest : public RulesTest, public ::testing::WithParamInterface<RefusedWall> {};

TEST_P(RefusedWallTest, IsAnsweredAndLeavesTheBuilderToMove) {
    rules.WallPhaseClick(GetParam().x, GetParam().y);
    EXPECT_EQ(fx.Take(), GetParam().log);
    EXPECT_EQ(rules.phase(), game::WallPhase);
    EXPECT_EQ(rules.wallCount(), 0);
}

// Pixels 1 and 410 still belong to the picture and hit the border, which is answered like any
// wall. Pixels 0 and 411 lie outside and get no answer. A refusal shows its text before the sound,
// the reverse of an accepted wall.
INSTANTIATE_TEST_SUITE_P(
    Clicks, RefusedWallTest,
    ::testing::Values(
        RefusedWall{"LeftBorderPixel", 1, 100, {"status:Toto políčko je již obsazeno zdí", kErrorSound}},
        RefusedWall{"TopBorderPixel", 100, 1, {"status:Toto políčko je již obsazeno zdí", kErrorSound}},
        RefusedWall{"LastPixel", 410, 410, {"status:Toto políčko je již obsazeno zdí", kErrorSound}},
        RefusedWall{"KingSquare", 230, 170, {"status:Toto políčko je již obsazeno králem", kErrorSound}},
        RefusedWall{"OutsideLeft", 0, 100, {}},
        RefusedWall{"OutsideBelow", 100, 411, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RulesTest, RefusalsAreSilentWithSoundOff) {
    // Changed after the rules were built and still effective, since the setting is looked up when
    // a sound is due. The texts and the animation are not affected.
    settings.Sound = false;
    rules.WallPhaseClick(1, 100);
    Wall(2, 2);
    EXPECT_EQ(fx.Take(), (std::vector<std::string>{"status:Toto políčko je již obsazeno zdí", "wall:52,52",
                                                   "status:Pohněte s králem"}));
}

TEST_F(RulesTest, TheKingStepsOneSquareAndNoFurther) {
    Wall(1, 1);
    fx.Take();
    King(7, 4);  // two columns away: nothing at all
    EXPECT_TRUE(fx.Take().empty());
    EXPECT_EQ(rules.phase(), game::KingPhase);
    King(6, 5);  // right and down
    // Step 11 is one column (10) plus one row (1). The animation gets the corner of the target
    // square, 51 * 5 + 1 = 256 and 51 * 4 + 1 = 205, while the king's own place below is 2 pixels
    // further in.
    EXPECT_EQ(fx.Take(), (std::vector<std::string>{"king:11@256,205", "status:Postavte zeď"}));
    EXPECT_EQ(rules.kingCell(), 65);
    EXPECT_EQ(Cell(5, 4), CellFree);
    EXPECT_EQ(Cell(6, 5), CellKing);
    EXPECT_EQ(rules.king().left, 258);
    EXPECT_EQ(rules.king().top, 207);
    EXPECT_EQ(rules.phase(), game::WallPhase);
}

// A wall within reach is answered with a text and a sound, a click off the picture with nothing.
// In both cases the king still has to move.
TEST_F(RulesTest, TheKingIsRefusedOnWallsAndIgnoredOutsideThePicture) {
    Wall(5, 3);
    fx.Take();
    King(5, 3);
    EXPECT_EQ(fx.Take(), (std::vector<std::string>{"status:Toto políčko je již obsazeno zdí", kErrorSound}));
    rules.KingPhaseClick(-1, 50);
    EXPECT_TRUE(fx.Take().empty());
    EXPECT_EQ(rules.phase(), game::KingPhase);
}

TEST_F(RulesTest, EveryDirectionHasItsStep) {
    const struct {
        // The steps follow one another from 54, and the last, 43 + 11, returns there. The eight
        // walls go into row 8, out of the way of a path that keeps to rows 3 and 4.
        int c, r, d;
    } moves[] = {{4, 3, -11}, {3, 3, -10}, {2, 4, -9}, {2, 3, -1}, {2, 4, +1}, {3, 3, +9}, {4, 3, +10}, {5, 4, +11}};
    int filler = 1;
    for (const auto& m : moves) {
        Wall(filler++, 8);
        fx.Take();
        King(m.c, m.r);
        std::string first = fx.Take().front();
        // Comparing up to and including the @ keeps a step of 1 from passing for 10 or 11, and
        // leaves the position out of the check.
        EXPECT_EQ(first.substr(0, first.find('@') + 1), "king:" + std::to_string(m.d) + "@");
        EXPECT_EQ(rules.kingCell(), m.c * 10 + m.r);
    }
}

TEST_F(RulesTest, TheKingPassesDiagonallyBetweenTwoWallsAndFreesItsSquare) {
    Wall(4, 5);
    King(5, 5);
    Wall(5, 4);  // the square the king left takes a wall
    EXPECT_EQ(Cell(5, 4), CellWall);
    // From 55 to 44 is step -11. Corners that touch do not block the king.
    King(4, 4);  // (4,5) and (5,4) both hold walls: only the target counts
    EXPECT_EQ(rules.kingCell(), 44);
    EXPECT_EQ(rules.phase(), game::WallPhase);
}

// Cell 11 has three neighbours on the board, 12, 21 and 22; the other five are border. Seven walls
// are placed before the last one, which makes eight, although just three of them touch the king.
TEST_F(RulesTest, AKingInTheCornerIsWalledInByThreeWalls) {
    // Walk the king to column 1, row 2, building far away meanwhile.
    const int path[][2] = {{4, 3}, {3, 2}, {2, 2}, {1, 2}};
    int filler = 1;
    for (const auto& step : path) {
        Wall(filler++, 8);
        King(step[0], step[1]);
    }
    Wall(2, 1);
    King(1, 1);
    Wall(2, 2);
    King(1, 2);
    Wall(8, 1);
    King(1, 1);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(rules.IsKingWalledIn());
    Wall(1, 2);
    EXPECT_TRUE(rules.IsKingWalledIn());
    ASSERT_TRUE(ended);
    EXPECT_EQ(*ended, 8);  // border cells are not counted
}

TEST_F(RulesTest, TheEnclosureEndsTheRoundWithTheEighthNeighbour) {
    // Walls can be placed one after another here: the caller picks the click by phase.
    for (int d : {-11, -1, +9, +10, +11, +1, -9}) {
        // Dividing by ten and taking the remainder turns the neighbour's number back into column
        // and row: 54 - 11 = 43 is column 4, row 3.
        Wall((54 + d) / 10, (54 + d) % 10);
        EXPECT_FALSE(rules.IsKingWalledIn());
    }
    EXPECT_FALSE(ended);
    // Cell 44, the neighbour at -10, is the one left out of the loop. Seven walls around the king
    // do not end the round.
    Wall(4, 4);
    ASSERT_TRUE(ended);
    EXPECT_EQ(*ended, 8);
}

}  // namespace

// A square operation and the click on that square: the same texts, sounds,
// animations, board and round end.
struct SquareCase {
    const char* name;
    std::vector<std::pair<int, int>> before;  // squares clicked first, by phase
    int x, y;                                 // the click
    bool wall;                                // PlaceWall(arg) or MoveKing(arg)
    // For a wall the number of the cell, for the king the difference to his present cell: 11 is a
    // square, -11 a step up and to the left.
    int arg;
    bool played;
    std::vector<std::string> log;
    std::optional<int> ended = std::nullopt;  // the round's wall count, when it ends
};

class SquareOperationTest : public ::testing::TestWithParam<SquareCase> {
protected:
    // A complete game of its own with effects, rules and result, so the click and the call cannot
    // influence each other. The callback holds a pointer to this object, so a Side must stay where
    // it was built and not be copied or moved.
    struct Side {
        explicit Side(vx::AppSettings& s) : rules(s, fx, [this](int walls) { ended = walls; }) {}
        void Play(const std::vector<std::pair<int, int>>& squares) {
            rules.NewRound();
            for (auto [c, r] : squares) {
                // The phase decides whose click it is, so the list simply alternates between walls
                // and king steps and starts with a wall.
                if (rules.phase() == game::WallPhase)
                    rules.WallPhaseClick(SquareX(c), SquareY(r));
                else
                    rules.KingPhaseClick(SquareX(c), SquareY(r));
            }
            // Drops the entries of the preparation; the comparison concerns the final operation
            // alone.
            fx.Take();
        }
        gametest::RecordingEffects fx;
        game::Rules rules;
        std::optional<int> ended;
    };

    vx::AppSettings settings = vx::DefaultAppSettings();
};

TEST_P(SquareOperationTest, DoesWhatTheClickDoes) {
    const SquareCase& c = GetParam();
    Side byClick(settings), bySquare(settings);
    byClick.Play(c.before);
    bySquare.Play(c.before);
    if (c.wall)
        byClick.rules.WallPhaseClick(c.x, c.y);
    else
        byClick.rules.KingPhaseClick(c.x, c.y);
    bool played = c.wall ? bySquare.rules.PlaceWall(c.arg) : bySquare.rules.MoveKing(c.arg);

    EXPECT_EQ(played, c.played);
    // Taken once into a variable, because Take empties the log and the entries are needed for two
    // comparisons.
    std::vector<std::string> log = bySquare.fx.Take();
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(byClick.fx.Take(), log);
    // Covers the border cells as well, so an operation that damaged the border would show up.
    for (int i = 0; i < game::kCellCount; ++i) EXPECT_EQ(bySquare.rules.board().Get(i), byClick.rules.board().Get(i)) << i;
    EXPECT_EQ(bySquare.rules.phase(), byClick.rules.phase());
    EXPECT_EQ(bySquare.rules.kingCell(), byClick.rules.kingCell());
    EXPECT_EQ(bySquare.rules.wallCount(), byClick.rules.wallCount());
    EXPECT_EQ(bySquare.rules.king().left, byClick.rules.king().left);
    EXPECT_EQ(bySquare.rules.king().top, byClick.rules.king().top);
    EXPECT_EQ(bySquare.ended, c.ended);
    // Both sides are checked against the case and not just with each other, so a round end that
    // failed to be reported on either side is noticed.
    EXPECT_EQ(byClick.ended, c.ended);
}

// The king walks to the top-left corner, where a wall on (1,2) encloses it.
const std::vector<std::pair<int, int>> kAlmostWalledIn = {{1, 8}, {4, 3}, {2, 8}, {3, 2}, {3, 8}, {2, 2}, {4, 8},
                                                          {1, 2}, {2, 1}, {1, 1}, {2, 2}, {1, 2}, {8, 1}, {1, 1}};

// kAlmostWalledIn holds seven walls and seven king steps, so wall 12 is the eighth and ends the
// round with 8. The status text is still the one that asks the king to move. In KingOntoTheBorder
// the king is led to column 3, row 1, from where step -1 would reach row 0. A step of +20 is no
// king step, so it is refused without an entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, SquareOperationTest,
    ::testing::Values(
        SquareCase{"WallOnAFreeSquare", {}, SquareX(1), SquareY(1), true, 11, true,
                   {kWallSound, "wall:1,1", "status:Pohněte s králem"}},
        SquareCase{"WallOnABorderCell", {}, 1, 100, true, 2, false,
                   {"status:Toto políčko je již obsazeno zdí", kErrorSound}},
        SquareCase{"WallOnAPlacedWall", {{2, 2}, {5, 3}}, SquareX(2), SquareY(2), true, 22, false,
                   {"status:Toto políčko je již obsazeno zdí", kErrorSound}},
        SquareCase{"WallOnTheKing", {}, SquareX(5), SquareY(4), true, 54, false,
                   {"status:Toto políčko je již obsazeno králem", kErrorSound}},
        SquareCase{"WallThatEndsTheRound", kAlmostWalledIn, SquareX(1), SquareY(2), true, 12, true,
                   {kWallSound, "wall:1,52", "status:Pohněte s králem"}, 8},
        SquareCase{"KingLeftUp", {{1, 1}}, SquareX(4), SquareY(3), false, -11, true,
                   {"king:-11@154,103", "status:Postavte zeď"}},
        SquareCase{"KingLeft", {{1, 1}}, SquareX(4), SquareY(4), false, -10, true,
                   {"king:-10@154,154", "status:Postavte zeď"}},
        SquareCase{"KingLeftDown", {{1, 1}}, SquareX(4), SquareY(5), false, -9, true,
                   {"king:-9@154,205", "status:Postavte zeď"}},
        SquareCase{"KingUp", {{1, 1}}, SquareX(5), SquareY(3), false, -1, true,
                   {"king:-1@205,103", "status:Postavte zeď"}},
        SquareCase{"KingDown", {{1, 1}}, SquareX(5), SquareY(5), false, +1, true,
                   {"king:1@205,205", "status:Postavte zeď"}},
        SquareCase{"KingRightUp", {{1, 1}}, SquareX(6), SquareY(3), false, +9, true,
                   {"king:9@256,103", "status:Postavte zeď"}},
        SquareCase{"KingRight", {{1, 1}}, SquareX(6), SquareY(4), false, +10, true,
                   {"king:10@256,154", "status:Postavte zeď"}},
        SquareCase{"KingRightDown", {{1, 1}}, SquareX(6), SquareY(5), false, +11, true,
                   {"king:11@256,205", "status:Postavte zeď"}},
        SquareCase{"KingOntoAWall", {{5, 3}}, SquareX(5), SquareY(3), false, -1, false,
                   {"status:Toto políčko je již obsazeno zdí", kErrorSound}},
        SquareCase{"KingOntoTheBorder", {{1, 1}, {4, 3}, {2, 2}, {3, 2}, {2, 3}, {3, 1}, {2, 4}}, SquareX(3), 1, false,
                   -1, false, {"status:Toto políčko je již obsazeno zdí", kErrorSound}},
        SquareCase{"KingTwoColumnsAway", {{1, 1}}, SquareX(7), SquareY(4), false, +20, false, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RulesTest, SquareOperationsSetThePhaseOfTheirSideAsClicksDo) {
    // Like the clicks, each operation takes its side's phase before it looks at the square.
    EXPECT_FALSE(rules.MoveKing(0));  // not a step: nothing, but the king's side has the move
    EXPECT_TRUE(fx.Take().empty());
    EXPECT_EQ(rules.phase(), game::KingPhase);
    // Refused because the king stands on 54, yet the phase is now the builder's: a refused
    // operation still changes whose turn it is.
    EXPECT_FALSE(rules.PlaceWall(54));
    EXPECT_EQ(rules.phase(), game::WallPhase);
    EXPECT_TRUE(rules.PlaceWall(88));
    EXPECT_EQ(rules.phase(), game::KingPhase);
    // With the phase back on the king's side, step -1 takes him one row up, from 54 to 53, and
    // hands the move to the builder.
    EXPECT_TRUE(rules.MoveKing(-1));
    EXPECT_EQ(rules.kingCell(), 53);
    EXPECT_EQ(rules.phase(), game::WallPhase);
}
