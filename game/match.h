// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The match of two rounds and the input of the main window: menu commands,
// board clicks and game keys reach the rules through here.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/app_settings.h"
#include "common/players.h"
#include "game/effects.h"
#include "game/move.h"
#include "game/record.h"
#include "game/rules.h"

namespace game {

class Match;

// The match status dialog without its window: the texts its labels and
// buttons hold, and what its events do. The window keeps its labels between
// showings, and so does this.
class GameStatusLogic {
public:
    explicit GameStatusLogic(Match& match) : match_(match) {}

    // On show; player1 and player2 are the new-game dialog's two names.
    void FormShow(const std::string& player1, const std::string& player2);
    void ContinueBtnClick();
    void CancelBtnClick();
    // Closing is allowed only after a button has been pressed.
    bool FormCloseQuery() const { return guard_ != 0; }

    std::string caption;
    std::string player1Name;
    std::string player2Name;
    std::string round1Walls;  // PoZdiL1
    std::string round2Walls;  // PoZdIL2
    std::string winnerName;
    std::string continueCaption;
    bool cancelEnabled = true;

private:
    Match& match_;
    int guard_ = 0;
};

class Match {
public:
    Match(const vx::AppSettings& settings, GameEffects& effects);
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;

    // Menu "Nová hra": names, the status dialog, then round 1.
    void Novhra1Click();
    // Menu "Ukončit hru" and the status dialog's buttons.
    void EndGame();
    void EndGameMClick() { EndGame(); }

    // Board picture clicked at (x, y) in picture coordinates.
    void Image4MouseDown(int x, int y);
    // The king sprite clicked.
    void KralMouseDown();
    // A key pressed in the main window, as a Windows virtual-key code.
    void FormKeyDown(int virtualKey);
    // The main window closes.
    void FormClose();

    void NewRound();

    // The players of the match, taken when the new-game dialog closes with OK.
    void SetPlayers(const vx::PlayerChoice& players) { players_ = players; }
    const vx::PlayerChoice& players() const { return players_; }
    // The player (1 or 2) whose side has the move: player 2 builds in round 1,
    // player 1 in round 2.
    int PlayerToMove() const;
    // The name the match shows for a player (1 or 2) whose name field holds
    // typed: a computer with an empty name is named by its level.
    std::string DisplayName(int player, const std::string& typed) const;

    // A round waits for the side to move: no click, key, round end or match
    // dialog is being handled.
    bool AwaitingMove() const { return InProgress() && inputReady_ && busy_ == 0; }
    // Plays the side to move's move on a cell (0..99) through the rules'
    // square operations, with input locked while it runs; the menu items
    // stay as they are. True when played.
    bool PlaySquare(int cell);

    // The moves of both rounds of this match, as played; the running round's
    // end where its moves have been taken back.
    const std::array<RoundMoves, 2>& History() const { return history_; }
    // The running round's moves; empty outside a round.
    const RoundMoves& RoundHistory() const;
    // Moves taken back and not yet replayed, the next to replay last.
    const RoundMoves& Undone() const { return undone_; }
    // Takes back the last count moves of the running round, or replays count
    // of those taken back, at once: no animation and no sound. Only while
    // the round waits for a move; false, with nothing changed, otherwise or
    // when there are fewer moves.
    bool TakeBack(std::size_t count);
    bool Redo(std::size_t count);
    // Shows the running round's position again as it stands.
    void ShowPosition();

    // This match as a record, with the names its players were given.
    MatchRecord Record(const std::string& player1, const std::string& player2) const;
    // Makes the position after the given moves of a round of record the
    // running round of a live match between these players: round 1 with
    // round 1's moves so far, or round 2 after round 1 as recorded. The
    // status dialog's labels carry the names and round 1's count.
    void ContinueFrom(const MatchRecord& record, int round, std::size_t moves, const std::string& player1,
                      const std::string& player2);

    // Told when round 2 has ended, with both rounds' walls.
    using MatchEndHandler = std::function<void(const vx::PlayerChoice& players, int round1Walls, int round2Walls)>;
    void SetMatchEndHandler(MatchEndHandler handler) { onMatchEnd_ = std::move(handler); }

    // The walls the builder used in round 1, once it has ended.
    std::optional<std::int32_t> Round1Walls() const { return round1Walls_; }

    std::int32_t roundNumber() const { return roundNumber_; }
    std::int32_t roundOutcome() const { return roundOutcome_; }
    bool inputReady() const { return inputReady_; }
    // The round end (scene and status dialog) or a match dialog is running.
    bool Busy() const { return busy_ != 0; }

    Rules& rules() { return rules_; }
    const Rules& rules() const { return rules_; }
    const vx::AppSettings& settings() const { return settings_; }
    GameStatusLogic& statusDialog() { return status_; }
    bool InProgress() const { return rules_.king().visible; }

private:
    friend class GameStatusLogic;
    // Tests set up the dialog's states directly.
    friend struct MatchProbe;

    void RoundEnd(std::int32_t wallCount);
    void Played(const Move& move);
    void BeginInput();
    void EndInput();
    RoundMoves* RunningRound();

    std::int32_t roundNumber_ = 0;
    std::int32_t roundOutcome_ = 0;
    bool inputReady_ = false;

    const vx::AppSettings& settings_;
    GameEffects& effects_;
    Rules rules_;
    GameStatusLogic status_;
    vx::PlayerChoice players_;
    int busy_ = 0;  // inside a match dialog or a round end
    std::array<RoundMoves, 2> history_;
    RoundMoves undone_;
    std::optional<std::int32_t> round1Walls_;
    MatchEndHandler onMatchEnd_;
};

// The round, its walls so far and, in round 2, round 1's count, as the main
// window shows them beside the menus; empty outside a round.
std::string MatchStateText(const Match& match);

}  // namespace game
