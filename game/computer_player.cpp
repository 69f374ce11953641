// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/computer_player.h"

#include <memory>

namespace game {

engine::Position PositionOf(const Rules& rules) {
    engine::Position p;
    p.size = 8;
    p.walls = 0;
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 8; ++r)
            if (rules.board().Get(c * 10 + r) == CellWall) p.AddWall({c, r});
    p.king = {rules.kingCell() / 10, rules.kingCell() % 10};
    p.builderToMove = rules.phase() == WallPhase;
    return p;
}

engine::Level LevelOf(vx::PlayerKind kind) {
    switch (kind) {
        case vx::PlayerKind::Intermediate: return engine::Level::Intermediate;
        case vx::PlayerKind::Advanced: return engine::Level::Advanced;
        case vx::PlayerKind::Expert: return engine::Level::Expert;
        case vx::PlayerKind::Master: return engine::Level::Master;
        default: return engine::Level::Beginner;
    }
}

ComputerPlayer::ComputerPlayer(QObject* parent) : QObject(parent) {
    options_.cacheDir = engine::DefaultCacheDir();
    worker_ = std::thread([this] { Work(); });
}

ComputerPlayer::~ComputerPlayer() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        pending_.reset();
        cancel_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void ComputerPlayer::SetEngineOptions(const engine::EngineOptions& options) {
    std::lock_guard lock(mutex_);
    options_ = options;
}

void ComputerPlayer::Start(const Job& job) {
    {
        std::lock_guard lock(mutex_);
        pending_ = job;
        cancel_ = true;
    }
    wake_.notify_one();
}

void ComputerPlayer::Cancel() {
    std::lock_guard lock(mutex_);
    pending_.reset();
    cancel_ = true;
}

bool ComputerPlayer::Busy() const {
    std::lock_guard lock(mutex_);
    return running_ || pending_.has_value();
}

bool ComputerPlayer::Searching() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void ComputerPlayer::Work() {
    std::unique_ptr<engine::Engine> engine;
    for (;;) {
        Job job;
        engine::EngineOptions options;
        {
            std::unique_lock lock(mutex_);
            running_ = false;
            wake_.wait(lock, [this] { return quit_ || pending_.has_value(); });
            if (quit_) return;
            job = *pending_;
            pending_.reset();
            running_ = true;
            cancel_ = false;
            options = options_;
        }
        if (!engine) engine = std::make_unique<engine::Engine>(options);
        std::optional<engine::Square> move =
            engine->ChooseMove(job.position, job.level, job.seed, job.timeLimit, cancel_);
        int column = move ? move->column : 0;
        int row = move ? move->row : 0;
        quint64 id = job.id;
        QMetaObject::invokeMethod(
            this, [this, id, column, row] { emit moveChosen(id, column, row); }, Qt::QueuedConnection);
    }
}

}  // namespace game
