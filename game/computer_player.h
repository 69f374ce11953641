// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The computer's side of a match: a worker thread with its own engine that
// searches one position at a time and hands its move back to the thread of
// the window. The match plays that move through the same square operations
// as a click.

#include <QObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "common/players.h"
#include "engine/engine.h"
#include "game/rules.h"

namespace game {

// The rules' board as the engine sees it.
engine::Position PositionOf(const Rules& rules);
inline bool SamePosition(const engine::Position& a, const engine::Position& b) {
    return a.size == b.size && a.walls == b.walls && a.king == b.king && a.builderToMove == b.builderToMove;
}
// The cell index (column * 10 + row) of an engine square.
inline int CellOf(engine::Square s) { return s.column * 10 + s.row; }
// The engine's level for a computer player; Beginner for a person.
engine::Level LevelOf(vx::PlayerKind kind);

class ComputerPlayer : public QObject {
    Q_OBJECT

public:
    struct Job {
        std::uint64_t id = 0;
        engine::Position position;
        engine::Level level = engine::Level::Beginner;
        std::uint64_t seed = 0;
        std::chrono::milliseconds timeLimit{0};
    };

    explicit ComputerPlayer(QObject* parent = nullptr);
    // Cancels the search and waits for the worker to end.
    ~ComputerPlayer() override;

    // The engine's options; they take effect when the worker makes its
    // engine, at the first job.
    void SetEngineOptions(const engine::EngineOptions& options);
    // Starts a search; a search still running is cancelled and its result
    // still comes, under its own id.
    void Start(const Job& job);
    // Cancels the running search and drops a job that has not started.
    void Cancel();
    // A search is running or waiting to run.
    bool Busy() const;
    // The worker has taken a job and searches.
    bool Searching() const;

signals:
    // A job's result, on the thread of this object: column and row of the
    // move, or 0, 0 when the side to move has none.
    void moveChosen(quint64 id, int column, int row);

private:
    void Work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> pending_;
    bool running_ = false;
    bool quit_ = false;
    engine::EngineOptions options_;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};

}  // namespace game
