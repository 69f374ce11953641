// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The rule engine of one round: walls, king moves and the enclosure test.

#include <cstdint>
#include <functional>
#include <vector>

#include "common/app_settings.h"
#include "game/board.h"
#include "game/effects.h"
#include "game/move.h"

namespace game {

// Where the king sprite stands (window coordinates) and whether it is shown.
struct KingSprite {
    int left = 0;
    int top = 0;
    bool visible = false;
};

class Rules {
public:
    using RoundEndHandler = std::function<void(std::int32_t wallCount)>;
    // Told of every move played, before a round end it causes.
    using MoveHandler = std::function<void(const Move& move)>;

    Rules(const vx::AppSettings& settings, GameEffects& effects, RoundEndHandler onRoundEnd);

    void NewRound();
    void WallPhaseClick(int x, int y);
    void KingPhaseClick(int x, int y);
    bool IsKingWalledIn() const;

    // The same moves by square, for a computer or a replay: the texts,
    // sounds, animations and round end of a click on that square.
    // PlaceWall takes a cell index 0..99 (a border cell is a wall). MoveKing
    // takes the step d; a d that is not one of the eight steps does nothing.
    // Both return true when the move was played.
    bool PlaceWall(int cell);
    bool MoveKing(int d);

    void HideKing();

    void SetMoveHandler(MoveHandler handler) { onMove_ = std::move(handler); }

    // The eight steps of the king, in the order the enclosure test visits them.
    static bool IsKingStep(int d);
    // Whether the side to move may play on the cell: a free cell for a wall,
    // a free neighbour for the king.
    bool IsLegal(int cell) const;
    // Every cell the side to move may play on, in increasing order.
    std::vector<int> LegalCells() const;

    // Sets the round to where these moves lead from its start, and shows it
    // at once: the board with its walls, the king at rest, the phase's
    // status text. No sound, no animation, no round end. False, with the
    // round left at its start, when a move is not legal where it comes.
    bool Restore(const RoundMoves& moves);

    const Board& board() const { return board_; }
    Phase phase() const { return phase_; }
    std::int32_t kingCell() const { return kingCell_; }
    std::int32_t wallCount() const { return wallCount_; }
    const KingSprite& king() const { return king_; }

    // The king's first square: column 5, row 4.
    static constexpr std::int32_t kStartCell = 54;
    static constexpr int kStartLeft = 207;
    static constexpr int kStartTop = 156;

private:
    void Refuse(std::int32_t cell);
    bool BuildOn(const CellPoint& target);
    bool StepTo(const CellPoint& target);
    void EndIfWalledIn();
    void ResetBoard();
    bool Apply(const Move& move);

    const vx::AppSettings& settings_;
    GameEffects& effects_;
    RoundEndHandler onRoundEnd_;
    MoveHandler onMove_;
    Board board_;
    Phase phase_ = WallPhase;
    std::int32_t kingCell_ = kStartCell;
    std::int32_t wallCount_ = 0;
    KingSprite king_;
};

}  // namespace game
