// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/search_worker.h"

#include <memory>

namespace game {

// Runs searches on one thread that lives as long as the object. Start leaves a job in pending_,
// where a newer job replaces one not yet taken; Work takes it, searches with an engine local to
// that thread and posts the answer back. mutex_ guards the job, flags and options, while cancel_
// is atomic because the search reads it without the lock.
SearchWorker::SearchWorker(QObject* parent) : QObject(parent) {
    options_.cacheDir = engine::DefaultCacheDir();
    worker_ = std::thread([this] { Work(); });
}

SearchWorker::~SearchWorker() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        pending_.reset();
        cancel_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void SearchWorker::SetEngineOptions(const engine::EngineOptions& options) {
    std::lock_guard lock(mutex_);
    options_ = options;
}

void SearchWorker::Start(const ThinkJob& job) {
    {
        std::lock_guard lock(mutex_);
        pending_ = job;
        // Stops the search under way; Work clears the flag when it takes the new job.
        cancel_ = true;
    }
    wake_.notify_one();
}

void SearchWorker::Cancel() {
    std::lock_guard lock(mutex_);
    pending_.reset();
    cancel_ = true;
}

bool SearchWorker::Busy() const {
    std::lock_guard lock(mutex_);
    return running_ || pending_.has_value();
}

bool SearchWorker::Searching() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void SearchWorker::Work() {
    std::unique_ptr<engine::Engine> engine;
    for (;;) {
        ThinkJob job;
        engine::EngineOptions options;
        {
            std::unique_lock lock(mutex_);
            running_ = false;
            // The predicate also catches a job left during a search, when nobody was waiting for
            // the notification.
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
        std::uint64_t id = job.id;
        // Queued, so Deliver runs on this object's thread.
        QMetaObject::invokeMethod(
            this, [this, id, move] { Deliver(id, move); }, Qt::QueuedConnection);
    }
}

}  // namespace game
