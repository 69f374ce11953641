// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/review_runner.h"

namespace game {

// Runs one match review at a time on a worker thread and reports it by signals. The worker posts
// its results to this object's thread, where running_ and generation_ are used, so just the cancel
// flag is shared between threads.
ReviewRunner::ReviewRunner(QObject* parent) : QObject(parent) {}

// The worker uses this object, so it must end first; no finished signal is sent.
ReviewRunner::~ReviewRunner() {
    if (cancel_) *cancel_ = true;
    Join();
}

void ReviewRunner::Join() {
    if (thread_.joinable()) thread_.join();
}

void ReviewRunner::Cancel() {
    if (cancel_) *cancel_ = true;
    Join();
    if (running_) {
        running_ = false;
        // Results already queued by the joined worker now carry an old number and are dropped, so
        // finished comes once.
        ++generation_;
        emit finished(true);
    }
}

void ReviewRunner::Start(const MatchRecord& record, const engine::EngineOptions& options, const ReviewLimits& limits) {
    // The old thread must be joined before thread_ is assigned, or std::thread would terminate the
    // program.
    Cancel();
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    running_ = true;
    const unsigned generation = ++generation_;
    auto cancel = cancel_;
    thread_ = std::thread([this, record, options, limits, cancel, generation] {
        engine::Engine engine(options);
        ReviewCallbacks callbacks;
        // Queued to this object's thread; dropped when a later review has started.
        auto post = [this, generation](auto fn) {
            QMetaObject::invokeMethod(
                this, [this, generation, fn] { if (generation == generation_) fn(); }, Qt::QueuedConnection);
        };
        callbacks.progress = [&](int done, int total) { post([this, done, total] { emit progress(done, total); }); };
        // The move is copied, as the posted call runs after the callback has returned.
        callbacks.reviewed = [&](const MoveReview& move) { post([this, move] { emit reviewed(move); }); };
        Review review = ReviewMatch(engine, record, limits, *cancel, callbacks);
        const bool cancelled = review.cancelled;
        post([this, cancelled] {
            running_ = false;
            emit finished(cancelled);
        });
    });
}

}  // namespace game
