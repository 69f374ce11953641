// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Who plays a side: a person, whose moves come as clicks and keys, or the
// computer at a level, whose moves come from a search. The turn loop asks
// both through the same face.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "common/players.h"
#include "engine/engine.h"

namespace game {

// One search of the computer.
struct ThinkJob {
    std::uint64_t id = 0;
    engine::Position position;
    engine::Level level = engine::Level::Beginner;
    std::uint64_t seed = 0;
    std::chrono::milliseconds timeLimit{0};
};

// Runs the computer's searches away from the caller's thread and hands each
// result back on it.
class Thinker {
public:
    // A job's move: the wall's square or the king's target, none when the
    // side to move has no move.
    using ResultHandler = std::function<void(std::uint64_t id, std::optional<engine::Square> move)>;

    virtual ~Thinker() = default;
    // Starts a search; a search still running is cancelled and its result
    // still comes, under its own id.
    virtual void Start(const ThinkJob& job) = 0;
    // Cancels the running search and drops a job that has not started.
    virtual void Cancel() = 0;
    // A search is running or waiting to run.
    virtual bool Busy() const = 0;

    void SetResultHandler(ResultHandler handler) { onResult_ = std::move(handler); }

protected:
    void Deliver(std::uint64_t id, std::optional<engine::Square> move) const {
        if (onResult_) onResult_(id, move);
    }

private:
    ResultHandler onResult_;
};

// How long the computer thinks and how long a move it found waits, counted
// from the start of its turn, so that a person can follow it.
struct ComputerTiming {
    // None: the user's ComputerPause setting.
    std::optional<std::chrono::milliseconds> pause;
    // The same think time for every level; zero: each level's own.
    std::chrono::milliseconds think{0};
    std::chrono::milliseconds hint{1500};
    // A match of two computers goes on by itself after its dialogs have
    // been open this long.
    std::chrono::milliseconds demonstrationDialog{5000};

    std::chrono::milliseconds ThinkTime(engine::Level level) const;
};

class Player {
public:
    virtual ~Player() = default;
    // Clicks and keys play for this side.
    virtual bool TakesInput() const = 0;
    // The side's turn begins in job.position: the computer starts its
    // search, a person waits for input.
    virtual void BeginTurn(ThinkJob job) = 0;
};

class HumanPlayer : public Player {
public:
    bool TakesInput() const override { return true; }
    void BeginTurn(ThinkJob) override {}
};

class ComputerPlayer : public Player {
public:
    ComputerPlayer(engine::Level level, const ComputerTiming& timing, Thinker& thinker)
        : level_(level), timing_(timing), thinker_(thinker) {}

    bool TakesInput() const override { return false; }
    void BeginTurn(ThinkJob job) override;
    engine::Level level() const { return level_; }

private:
    engine::Level level_;
    const ComputerTiming& timing_;
    Thinker& thinker_;
};

// The player for a kind from the new-game dialog.
std::unique_ptr<Player> MakePlayer(vx::PlayerKind kind, const ComputerTiming& timing, Thinker& thinker);

}  // namespace game
