// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The match of two rounds and the input of the main window: menu commands,
// board clicks and game keys reach the rules through here.

#include <cstdint>
#include <string>

#include "common/app_settings.h"
#include "common/players.h"
#include "game/effects.h"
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
    vx::PlayerKind KindToMove() const;
    // A round waits for the side to move: no click, key, round end or match
    // dialog is being handled.
    bool AwaitingMove() const { return InProgress() && InputReady && busy_ == 0; }
    bool ComputerToMove() const { return AwaitingMove() && vx::IsComputer(KindToMove()); }
    // Plays the side to move's move on a cell (0..99) through the rules'
    // square operations, with the menus and input locked as for a click:
    // the wall on that cell, or the king's step onto it. True when played.
    bool PlaySquare(int cell);

    std::int32_t RoundNumber = 0;
    std::int32_t RoundOutcome = 0;
    bool InputReady = false;

    Rules& rules() { return rules_; }
    const Rules& rules() const { return rules_; }
    GameStatusLogic& statusDialog() { return status_; }
    bool InProgress() const { return rules_.king().visible; }

private:
    void RoundEnd(std::int32_t wallCount);
    void BeginInput();
    void EndInput();

    const vx::AppSettings& settings_;
    GameEffects& effects_;
    Rules rules_;
    GameStatusLogic status_;
    vx::PlayerChoice players_;
    int busy_ = 0;  // inside a match dialog or a round end
};

}  // namespace game
