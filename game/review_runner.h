// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The review of a match on a worker thread with an engine of its own; its
// progress and each reviewed move come back on the thread of this object.

#include <QObject>
#include <atomic>
#include <memory>
#include <thread>

#include "engine/engine.h"
#include "game/record.h"
#include "game/review.h"

namespace game {

class ReviewRunner : public QObject {
    Q_OBJECT

public:
    explicit ReviewRunner(QObject* parent = nullptr);
    // Cancels a running review and waits for its thread.
    ~ReviewRunner() override;

    // Starts reviewing record; a review still running is cancelled first.
    void Start(const MatchRecord& record, const engine::EngineOptions& options, const ReviewLimits& limits);
    void Cancel();
    bool Running() const { return running_; }

signals:
    void progress(int done, int total);
    void reviewed(const game::MoveReview& move);
    void finished(bool cancelled);

private:
    void Join();

    std::thread thread_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    bool running_ = false;
    unsigned generation_ = 0;  // results of an earlier review are dropped
};

}  // namespace game
