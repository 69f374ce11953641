// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Who has the move and what happens until it is played: a person's clicks
// and keys, the computer's search and its move after a pause, the hint,
// taking moves back and replaying them. No widgets: the main window only
// forwards its input here and shows what this says.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/engine.h"
#include "game/effects.h"
#include "game/match.h"
#include "game/move.h"
#include "game/player.h"

namespace game {

// What the turn loop needs from the window it runs in.
class TurnHost {
public:
    virtual ~TurnHost() = default;
    // Calls fn on this thread after delay.
    virtual void After(std::chrono::milliseconds delay, std::function<void()> fn) = 0;
    // A window opened from the menu is open: the computer's move waits.
    virtual bool MenuWindowOpen() const = 0;
    // Cuts the move animation that runs now short: the move is not played.
    virtual void CutMove() = 0;
    // Something the window shows from the turn loop changed: the commands
    // that are possible, the hint, the last move, the cursor.
    virtual void TurnChanged() = 0;
};

class TurnLoop {
public:
    TurnLoop(Match& match, GameEffects& effects, Thinker& thinker, TurnHost& host);
    ~TurnLoop();
    TurnLoop(const TurnLoop&) = delete;
    TurnLoop& operator=(const TurnLoop&) = delete;

    ComputerTiming timing;

    // Input the window forwards.
    void BoardClicked(int x, int y);
    void KingClicked();
    void KeyPressed(int virtualKey);
    // Menu commands. While the computer's move is shown they cut it short
    // and act once it has stopped.
    void NewGame();
    void EndGame();
    void TakeBack();
    void Redo();
    void AskHint();
    // The main window closes.
    void Closing();

    // Looks again at who has the move and starts the computer when it is its
    // turn; the window calls it after anything that may change the match.
    void Update();

    // The side to move is a person and may play now.
    bool PersonToMove() const;
    // Both sides are the computer.
    bool Demonstration() const;
    // The computer has the move: it searches, its move waits, or is shown.
    bool ComputerHasMove() const { return turnId_ != 0 || inMove_; }
    // The computer's move is being shown.
    bool ComputerMoving() const { return inMove_; }

    bool CanTakeBack() const;
    bool CanRedo() const;
    bool CanHint() const;
    // The best move the hint found for the position on the board.
    std::optional<engine::Square> Hint() const;
    // The last move of the running round.
    std::optional<Move> LastMove() const;
    // The keyboard's wall cursor, once a key has moved it.
    std::optional<int> Cursor() const;

    // How many moves a take-back removes and a redo replays now: back to the
    // person's previous turn, and forward to the person's next.
    std::size_t TakeBackCount() const;
    std::size_t RedoCount() const;

private:
    enum class Command { None, NewGame, EndGame, TakeBack, Redo };

    void SyncPlayers();
    Player& PlayerOf(int player) const;
    // The side to move is played by a person (whether or not it may play now).
    bool PersonHasMove() const;
    bool PersonMadeMove(const Move& move) const;
    void CancelTurn();
    void OnResult(std::uint64_t id, std::optional<engine::Square> move);
    void PlayComputerMove(std::uint64_t id, int cell);
    // Runs a command now, or cuts the computer's move short and runs it after.
    bool Deferred(Command command);
    void Run(Command command);
    bool MoveCursor(int virtualKey);

    Match& match_;
    GameEffects& effects_;
    Thinker& thinker_;
    TurnHost& host_;
    vx::PlayerChoice kinds_;
    std::array<std::unique_ptr<Player>, 2> players_;

    std::uint64_t lastJob_ = 0;
    std::uint64_t turnId_ = 0;  // the computer's running turn, 0 for none
    std::uint64_t hintId_ = 0;  // the hint being searched, 0 for none
    engine::Position turnPosition_;
    engine::Position hintPosition_;
    std::optional<engine::Square> hint_;
    std::chrono::steady_clock::time_point turnStart_;
    std::uint64_t seed_;

    bool inMove_ = false;  // the computer's move is being played
    bool closing_ = false;
    Command pending_ = Command::None;
    std::optional<int> cursor_;
    std::shared_ptr<bool> alive_;
};

}  // namespace game
