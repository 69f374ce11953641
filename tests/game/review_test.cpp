// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/review.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <tuple>

#include "tests/engine/minimax.h"

namespace {

using namespace std::chrono_literals;
using game::Move;
using game::ValueBounds;

// A table of 16 MiB and no window table keep the engine small enough to be built anew in each
// test.
engine::EngineOptions Quick() {
    engine::EngineOptions o;
    o.tableBytes = std::size_t{16} << 20;
    o.windowTable = false;
    return o;
}

// Packs a square as column times ten plus row, so column 3, row 5 becomes 35. Dividing by ten and
// taking the remainder gets both back.
int Cell(engine::Square s) { return s.column * 10 + s.row; }

// Lists squares with neither a wall nor the king, column by column. The fixed order matters: with
// a seeded generator, an index into this list picks the same square on each run.
std::vector<engine::Square> FreeSquares(const engine::Position& p) {
    std::vector<engine::Square> out;
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 8; ++r)
            if (!p.HasWall({c, r}) && !(engine::Square{c, r} == p.king)) out.push_back({c, r});
    return out;
}

// Random legal moves from p until the king is walled in.
game::RoundMoves RandomLine(engine::Position p, std::mt19937_64& rng) {
    game::RoundMoves moves;
    // Testing before each move keeps options from being empty, as a king that is not walled in has
    // a free neighbour, and the remainder below needs a size above zero. Walls are never removed,
    // so the line must end.
    while (!game::WalledIn(p)) {
        std::vector<engine::Square> options;
        for (engine::Square s : FreeSquares(p))
            if (p.builderToMove || (std::abs(s.column - p.king.column) <= 1 && std::abs(s.row - p.king.row) <= 1))
                options.push_back(s);
        const engine::Square s = options[rng() % options.size()];
        // The kind is read from the side to move, so this must come before the turn is flipped at
        // the end of the loop.
        moves.push_back({p.builderToMove ? Move::Kind::Wall : Move::Kind::King, Cell(s)});
        if (p.builderToMove)
            p.AddWall(s);
        else
            p.king = s;
        p.builderToMove = !p.builderToMove;
    }
    return moves;
}

// A late position of a round: the king in a room of a few free squares
// grown around it, every other square a wall.
engine::Position Room(std::mt19937_64& rng, int squares, bool builderToMove) {
    // All 64 bits set means a wall on each square of the 8 by 8 board. Braced initialisers are
    // evaluated from left to right, so the column takes the first random draw and the row the
    // second, and a seed gives the same room with any conforming compiler.
    engine::Position p{
        8, ~std::uint64_t{0}, {static_cast<int>(rng() % 8) + 1, static_cast<int>(rng() % 8) + 1}, builderToMove};
    std::vector<engine::Square> room{p.king};
    p.walls &= ~(std::uint64_t{1} << engine::SquareBit(8, p.king));
    // The king's own square is in the room as well, hence one more than the number of free squares
    // asked for.
    while (static_cast<int>(room.size()) < squares + 1) {
        const engine::Square from = room[rng() % room.size()];
        // The remainder is cast to int before 1 is subtracted; in unsigned arithmetic a zero would
        // wrap round instead of giving -1. Growing from a random member by at most one square each
        // way keeps the room connected by king steps.
        const engine::Square s{from.column + static_cast<int>(rng() % 3) - 1,
                               from.row + static_cast<int>(rng() % 3) - 1};
        // The range tests come first, so HasWall is asked about squares on the board only. A
        // square that is already open, including the unmoved one, is drawn again and not counted
        // twice.
        if (s.column < 1 || s.column > 8 || s.row < 1 || s.row > 8 || !p.HasWall(s)) continue;
        p.walls &= ~(std::uint64_t{1} << engine::SquareBit(8, s));
        room.push_back(s);
    }
    return p;
}

// Late positions of a round, a dozen or so free squares: the engine proves
// them at once, and the plain search of the tests checks them.
TEST(Review, ValuesAndLossesAreTheExactOnes) {
    engine::Engine e(Quick());
    std::atomic<bool> cancel{false};
    std::mt19937_64 rng(20261219);
    for (int trial = 0; trial < 12; ++trial) {
        // The rooms have 12 to 16 free squares. The king moves first in trials 0, 3, 6 and 9, the
        // builder in the other eight.
        const engine::Position from = Room(rng, 12 + trial % 5, trial % 3 != 0);
        const game::RoundMoves moves = RandomLine(from, rng);
        // Round 2 and first number 30 are arbitrary labels; the loop below checks that they come
        // back, with the number going up by one for each move.
        const game::Review review = game::ReviewLines(e, {{2, from, moves, 30}}, {60s, 1}, cancel);
        ASSERT_EQ(review.moves.size(), moves.size());
        ASSERT_FALSE(review.cancelled);
        // There is one position more than there are moves: line[i] is before move i and line[i +
        // 1] after it.
        const std::vector<engine::Position> line = game::RoundPositions(moves, from);
        enginetest::Minimax truth(8);
        for (std::size_t i = 0; i < moves.size(); ++i) {
            const game::MoveReview& m = review.moves[i];
            const int before = truth.Value(line[i]), after = truth.Value(line[i + 1]);
            // A value is the number of walls still needed to trap the king. The wall just placed
            // is itself one of them, so going from 5 to 4 costs 1 + 4 - 5 = 0, and staying at 5
            // costs 1. A king step is free, so a drop from 5 to 3 costs the king 2.
            const int lost = m.move.kind == Move::Kind::Wall ? 1 + after - before : before - after;
            EXPECT_EQ(m.round, 2);
            EXPECT_EQ(m.number, 30 + static_cast<int>(i));
            EXPECT_EQ(m.move, moves[i]);
            // Equal lower and upper bounds mean the value is proved, not merely narrowed down.
            EXPECT_EQ(m.before, (ValueBounds{before, before})) << "trial " << trial << " move " << i;
            EXPECT_EQ(m.after, (ValueBounds{after, after})) << "trial " << trial << " move " << i;
            EXPECT_EQ(m.lost, lost) << "trial " << trial << " move " << i;
            // The engine's move loses nothing; where none is named, the move
            // played was the engine's.
            if (m.best) {
                // The proposed move is played on a copy, so the line itself stays as it was for
                // the next turn of the loop.
                engine::Position next = line[i];
                const engine::Square s{m.best->cell / 10, m.best->cell % 10};
                if (next.builderToMove)
                    next.AddWall(s);
                else
                    next.king = s;
                next.builderToMove = !next.builderToMove;
                const int bestAfter = truth.Value(next);
                // Best play keeps the total unchanged: the wall just built plus what remains, or
                // for the king what remains alone, must equal the value before.
                EXPECT_EQ(m.best->kind == Move::Kind::Wall ? 1 + bestAfter : bestAfter, before);
            } else {
                EXPECT_EQ(lost, 0);
            }
        }
        // The last wall traps: nothing after it to analyse.
        EXPECT_EQ(review.moves.back().after, (ValueBounds{0, 0}));
    }
}

// The second round repeats the first two moves of round 1 and then departs from it. Positions are
// shared across rounds, while each move still gets its own entry in the review.
TEST(Review, EachPositionIsAnalysedOnce) {
    engine::Engine e(Quick());
    std::atomic<bool> cancel{false};
    game::MatchRecord record;
    // Both rounds open alike: the start and the first two positions are shared.
    record.rounds[0] = {{Move::Kind::Wall, 71}, {Move::Kind::King, 63}, {Move::Kind::Wall, 82}, {Move::Kind::King, 72},
                        {Move::Kind::Wall, 11}, {Move::Kind::King, 81}, {Move::Kind::Wall, 72}};
    record.rounds[1] = {{Move::Kind::Wall, 71}, {Move::Kind::King, 63}, {Move::Kind::Wall, 33}};
    std::vector<std::pair<int, int>> progress;
    std::vector<game::MoveReview> reviewed;
    const game::Review review = game::ReviewMatch(e, record, {5ms, 1}, cancel,
                                                  {[&](int done, int total) { progress.emplace_back(done, total); },
                                                   [&](const game::MoveReview& m) { reviewed.push_back(m); }});
    // Round 1: 7 positions before its trapping wall; round 2 adds its last one.
    const std::vector<std::pair<int, int>> want = {{1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}, {8, 8}};
    // The total is 8 from the first call on, so repeated positions are sorted out before the
    // analysis begins and the count never jumps.
    EXPECT_EQ(progress, want);
    EXPECT_EQ(review.positions, 8);
    // Seven moves in round 1 and three in round 2, although only eight positions were analysed.
    ASSERT_EQ(review.moves.size(), 10u);
    ASSERT_EQ(reviewed.size(), 10u);
    for (std::size_t i = 0; i < review.moves.size(); ++i) {
        EXPECT_EQ(reviewed[i].move, review.moves[i].move);
        EXPECT_EQ(reviewed[i].before, review.moves[i].before);
        // Within a round, the position after one move is the one before the next, so both must
        // carry the same bounds. The pair at indices 6 and 7 straddles the two rounds and is left
        // out. The size test comes first to keep i + 1 in range.
        if (i + 1 < review.moves.size() && review.moves[i + 1].round == review.moves[i].round) {
            EXPECT_EQ(review.moves[i].after, review.moves[i + 1].before);
        }
    }
    EXPECT_EQ(review.moves[7].round, 2);
    EXPECT_EQ(review.moves[7].number, 1);
    EXPECT_EQ(review.moves[7].before, review.moves[0].before);
    // Index 8 is round 2's king step to 63 and index 1 the same step in round 1, so both lead to
    // one shared position.
    EXPECT_EQ(review.moves[8].after, review.moves[1].after);
    // The corner trap: the last wall of round 1 ends it, and one wall was all
    // the builder needed.
    EXPECT_EQ(review.moves[6].before, (ValueBounds{1, 1}));
    EXPECT_EQ(review.moves[6].after, (ValueBounds{0, 0}));
    // 1 + 0 - 1 = 0: the trapping wall was the one wall still needed.
    EXPECT_EQ(review.moves[6].lost, 0);
    EXPECT_FALSE(review.cancelled);
}

TEST(Review, StopsWhenCancelled) {
    engine::Engine e(Quick());
    std::atomic<bool> cancel{false};
    game::MatchRecord record;
    record.rounds[0] = {{Move::Kind::Wall, 71}, {Move::Kind::King, 63}, {Move::Kind::Wall, 82}, {Move::Kind::King, 72}};
    int calls = 0;
    game::ReviewCallbacks callbacks;
    // Raising the flag from within the third progress call makes the stopping point independent of
    // timing. The four moves have five positions, so work is left when it stops.
    callbacks.progress = [&](int done, int) {
        ++calls;
        if (done == 3) cancel = true;
    };
    const game::Review review = game::ReviewMatch(e, record, {5ms, 1}, cancel, callbacks);
    EXPECT_TRUE(review.cancelled);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(review.positions, 3);
    // Three positions are the start and those after moves 1 and 2. A move needs the bounds on both
    // sides of it, so just two moves can be reviewed.
    EXPECT_EQ(review.moves.size(), 2u);
    // Cancelled before it starts: nothing.
    const game::Review none = game::ReviewMatch(e, record, {5ms, 1}, cancel);
    EXPECT_TRUE(none.cancelled);
    EXPECT_EQ(none.positions, 0);
    EXPECT_TRUE(none.moves.empty());
}

TEST(Review, LostWallsOnlyWhereTheBoundsSettleThem) {
    struct Case {
        Move::Kind kind;
        ValueBounds before, after;
        // Empty where the bounds leave several losses possible or none at all.
        std::optional<int> lost;
    };
    const auto W = Move::Kind::Wall, K = Move::Kind::King;
    const Case cases[] = {
        {W, {5, 5}, {4, 4}, 0},  // the best wall
        {W, {5, 5}, {5, 5}, 1},
        {W, {3, 3}, {6, 6}, 4},
        {W, {1, 1}, {0, 0}, 0},             // the trapping wall
        {W, {5, 7}, {6, 6}, std::nullopt},  // 0..2
        {W, {5, 5}, {4, 9}, std::nullopt},
        {W, {5, 6}, {5, 5}, std::nullopt},  // 0 or 1
        {W, {4, 9}, {3, 3}, 0},             // -5..0, and never below 0
        {W, {4, 9}, {8, 12}, std::nullopt},
        {W, {9, 9}, {11, 20}, std::nullopt},
        {W, {5, 9}, {3, 3}, std::nullopt},  // bounds that contradict each other
        {K, {5, 5}, {5, 5}, 0},
        {K, {5, 5}, {3, 3}, 2},
        {K, {3, 8}, {8, 8}, 0},  // -5..0
        {K, {6, 9}, {2, 4}, std::nullopt},
        {K, {6, 6}, {4, 5}, std::nullopt},
        {K, {7, 9}, {2, 2}, std::nullopt},
        {K, {7, 7}, {2, 2}, 5},
        {K, {4, 4}, {5, 5}, std::nullopt},  // contradicts
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::LostWalls(c.kind, c.before, c.after), c.lost)
            << (c.kind == W ? "wall " : "king ") << c.before.lower << ".." << c.before.upper << " -> " << c.after.lower
            << ".." << c.after.upper;
}

}  // namespace
