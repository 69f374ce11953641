// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include "common/app_settings.h"
#include "game/computer_player.h"
#include "game/search_worker.h"
#include "game/rules.h"
#include "tests/game/recording_effects.h"

namespace {

using namespace std::chrono_literals;
using gametest::SquareX;
using gametest::SquareY;

// Checks the way from the game's rules to the engine and back: a round's state becomes an engine
// position, a player kind becomes a level, and a worker searches the position and reports a move.
// The worker tests share a fixture whose handler collects results while the test runs the event
// loop. A job's id ties a result to its request, also when a search is cut short.
TEST(PositionOf, TakesTheFieldsWallsTheKingAndTheSideToMove) {
    vx::AppSettings settings = vx::DefaultAppSettings();
    game::GameEffects effects;
    game::Rules rules(settings, effects, {});
    rules.NewRound();
    engine::Position start = game::PositionOf(rules);
    EXPECT_TRUE(game::SamePosition(start, engine::StartPosition(8)));  // the border is not a wall of the field

    rules.WallPhaseClick(SquareX(1), SquareY(1));
    rules.WallPhaseClick(SquareX(8), SquareY(3));  // walls may follow one another here
    engine::Position p = game::PositionOf(rules);
    // A wall click hands the move to the king, who still stands on his starting square.
    EXPECT_FALSE(p.builderToMove);
    EXPECT_EQ(p.walls, (std::uint64_t{1} << engine::SquareBit(8, {1, 1})) |
                           (std::uint64_t{1} << engine::SquareBit(8, {8, 3})));
    EXPECT_EQ(p.king, (engine::Square{5, 4}));
    rules.KingPhaseClick(SquareX(4), SquareY(5));
    p = game::PositionOf(rules);
    EXPECT_TRUE(p.builderToMove);
    EXPECT_EQ(p.king, (engine::Square{4, 5}));
    // Both sides give column times ten plus row, here 45 for (4,5).
    EXPECT_EQ(game::CellOf(p.king), rules.kingCell());
}

TEST(LevelOf, EachComputerKindHasItsLevel) {
    EXPECT_EQ(game::LevelOf(vx::PlayerKind::Beginner), engine::Level::Beginner);
    EXPECT_EQ(game::LevelOf(vx::PlayerKind::Advanced), engine::Level::Advanced);
    EXPECT_EQ(game::LevelOf(vx::PlayerKind::Master), engine::Level::Master);
}

class SearchWorkerTest : public ::testing::Test {
protected:
    struct Result {
        std::uint64_t id;
        std::optional<engine::Square> move;
        bool onUiThread;
    };

    SearchWorkerTest() {
        worker.SetEngineOptions({std::size_t{4} << 20, {}});
        // Set before a test starts a job, so that no result can arrive without a handler to record
        // it.
        worker.SetResultHandler([this](std::uint64_t id, std::optional<engine::Square> move) {
            // The thread is noted inside the handler, since afterwards the test could no longer
            // tell where it ran.
            results.push_back({id, move, QThread::currentThread() == QCoreApplication::instance()->thread()});
        });
    }

    bool WaitForResults(std::size_t n, int ms = 5000) {
        // Waiting here processes events, so results delivered through the event loop can arrive;
        // false means fewer than n came in time.
        return QTest::qWaitFor([&] { return results.size() >= n; }, ms);
    }

    // The king in the corner with one way out, on (2,2).
    static engine::Position OneWayOut() {
        engine::Position p = engine::StartPosition(8);
        // From (1,1) the king could step to (2,1), (1,2) or (2,2); the two walls leave (2,2).
        p.king = {1, 1};
        p.AddWall({2, 1});
        p.AddWall({1, 2});
        p.builderToMove = false;
        return p;
    }

    game::SearchWorker worker;
    std::vector<Result> results;
};

TEST_F(SearchWorkerTest, HandsItsMoveBackToTheWindowsThreadUnderItsId) {
    worker.Start({7, OneWayOut(), engine::Level::Beginner, 1, 200ms});
    ASSERT_TRUE(WaitForResults(1));
    EXPECT_EQ(results[0].id, 7u);
    EXPECT_EQ(results[0].move, (engine::Square{2, 2}));
    EXPECT_TRUE(results[0].onUiThread);
    // The worker may still count as busy when its result arrives, so its idle state is waited for.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !worker.Busy(); }, 1000));
}

TEST_F(SearchWorkerTest, AWalledInKingHasNoMove) {
    engine::Position p = OneWayOut();
    p.AddWall({2, 2});
    worker.Start({3, p, engine::Level::Master, 1, 200ms});
    // A result comes even without a move, so the caller is not left waiting.
    ASSERT_TRUE(WaitForResults(1));
    EXPECT_FALSE(results[0].move.has_value());
}

TEST_F(SearchWorkerTest, ANewJobCancelsTheRunningSearchAndBothResultsCome) {
    // The 60 seconds far exceed the 5 that WaitForResults allows, so the test passes only if the
    // second job cuts this one short.
    worker.Start({1, engine::StartPosition(8), engine::Level::Master, 1, 60s});
    // Without this wait the second job could arrive before the first search has begun, and nothing
    // would be cancelled.
    ASSERT_TRUE(QTest::qWaitFor([this] { return worker.Searching(); }, 1000));
    worker.Start({2, OneWayOut(), engine::Level::Master, 1, 200ms});
    ASSERT_TRUE(WaitForResults(2));
    EXPECT_EQ(results[0].id, 1u);  // cut short, still a move
    EXPECT_TRUE(results[0].move.has_value());
    EXPECT_EQ(results[1].id, 2u);
    EXPECT_EQ(results[1].move, (engine::Square{2, 2}));
}

TEST_F(SearchWorkerTest, CancelEndsALongSearchAndDestructionWaitsForTheWorker) {
    worker.Start({1, engine::StartPosition(8), engine::Level::Master, 1, 60s});
    ASSERT_TRUE(QTest::qWaitFor([this] { return worker.Searching(); }, 1000));
    worker.Cancel();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !worker.Busy(); }, 3000));
    EXPECT_TRUE(WaitForResults(1, 1000));  // the cut search still reports
    // Held by pointer so that the test chooses the moment of destruction.
    auto other = std::make_unique<game::SearchWorker>();
    other->SetEngineOptions({std::size_t{4} << 20, {}});
    other->Start({1, engine::StartPosition(8), engine::Level::Master, 1, 60s});
    // The destructor must meet a running search, or the test would show nothing about stopping
    // one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->Searching(); }, 1000));
    other.reset();  // returns once the worker has stopped
}

}  // namespace
