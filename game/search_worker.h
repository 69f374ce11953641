// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The computer's searches on a worker thread with its own engine, one
// position at a time; each result comes back on the thread of this object.

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/engine.h"
#include "game/player.h"

namespace game {

class SearchWorker : public QObject, public Thinker {
    Q_OBJECT

public:
    explicit SearchWorker(QObject* parent = nullptr);
    // Cancels the search and waits for the worker to end.
    ~SearchWorker() override;

    // The engine's options; they take effect when the worker makes its
    // engine, at the first job.
    void SetEngineOptions(const engine::EngineOptions& options);

    void Start(const ThinkJob& job) override;
    void Cancel() override;
    bool Busy() const override;
    // The worker has taken a job and searches.
    bool Searching() const;

private:
    void Work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<ThinkJob> pending_;
    bool running_ = false;
    bool quit_ = false;
    engine::EngineOptions options_;
    std::atomic<bool> cancel_{false};
    std::thread worker_;
};

}  // namespace game
