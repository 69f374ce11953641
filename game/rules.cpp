// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/rules.h"

#include <algorithm>
#include <array>

#include "game/texts.h"

namespace game {

namespace {

// The eight neighbours in the order the enclosure test visits them.
constexpr std::array<int, 8> kNeighbourOrder = {-11, -1, +9, +10, +11, +1, -9, -10};

// The square of a cell index, as CellFromPoint would give it.
CellPoint SquareOfCell(int cell) {
    CellPoint cp;
    cp.inside = true;
    // The tens digit is the column and the units digit the row: cell 54 is column 5, row 4.
    cp.column = cell / 10;
    cp.row = cell % 10;
    cp.cellX = kSquarePitch * (cp.column - 1) + 1;
    cp.cellY = kSquarePitch * (cp.row - 1) + 1;
    return cp;
}

}  // namespace

std::string_view SoundFileName(GameSound sound) {
    switch (sound) {
        case GameSound::Wall: return "SFXDATA\\SFX\\zed.WAV";
        case GameSound::Error: return "SFXDATA\\SFX\\error.WAV";
    }
    return {};
}

// A step is a difference of cell indices: 10 is one column, 1 is one row, so -11 goes one column
// left and one row up. Zero is no step.
bool Rules::IsKingStep(int d) {
    return std::find(kNeighbourOrder.begin(), kNeighbourOrder.end(), d) != kNeighbourOrder.end();
}

Rules::Rules(const vx::AppSettings& settings, GameEffects& effects, RoundEndHandler onRoundEnd)
    : settings_(settings), effects_(effects), onRoundEnd_(std::move(onRoundEnd)) {}

void Rules::NewRound() {
    effects_.StopAnimationTimer();
    wallCount_ = 0;

    effects_.DrawBoardBackground();
    king_ = KingSprite{kStartLeft, kStartTop, true};
    effects_.ShowKing(king_.left, king_.top);

    // Must come before the king is placed, as it overwrites every cell.
    ResetBoard();
    effects_.SetStatus(kStatusBuildWall);

    board_.Set(kStartCell, CellKing);
    phase_ = WallPhase;
    kingCell_ = kStartCell;
}

// The outer ring of walls lets the king's neighbours be looked up without bounds checks: from cell
// 11 the lookups reach down to 0, from 88 up to 99. It also makes the edge of the board count as
// wall in the enclosure test.
void Rules::ResetBoard() {
    board_.Fill(CellFree);
    for (int i = 0; i <= 9; ++i) {
        board_.Set(i * 10 + 9, CellWall);
        board_.Set(i + 90, CellWall);
        board_.Set(i, CellWall);
        board_.Set(i * 10, CellWall);
    }
}

bool Rules::IsLegal(int cell) const {
    // The range test comes first so that an index such as -1 is refused before the board is read.
    if (cell < 0 || cell >= kCellCount || board_.Get(cell) != CellFree) return false;
    return phase_ == WallPhase || IsKingStep(cell - kingCell_);
}

std::vector<int> Rules::LegalCells() const {
    std::vector<int> cells;
    for (int c = 0; c < kCellCount; ++c)
        if (IsLegal(c)) cells.push_back(c);
    return cells;
}

// Plays a move on the board alone, without effects or the move handler, so that Restore can run
// through a whole history silently. Moves after the king is walled in are refused, and so is a
// move whose kind does not fit the phase, which forces walls and king steps to alternate.
bool Rules::Apply(const Move& move) {
    if (IsKingWalledIn()) return false;
    if ((move.kind == Move::Kind::Wall) != (phase_ == WallPhase) || !IsLegal(move.cell)) return false;
    if (move.kind == Move::Kind::Wall) {
        board_.Set(move.cell, CellWall);
        ++wallCount_;
        phase_ = KingPhase;
    } else {
        board_.Set(move.cell, CellKing);
        // The old square is freed while kingCell_ still names it.
        board_.Set(kingCell_, CellFree);
        kingCell_ = move.cell;
        phase_ = WallPhase;
    }
    return true;
}

bool Rules::Restore(const RoundMoves& moves) {
    auto start = [this] {
        ResetBoard();
        board_.Set(kStartCell, CellKing);
        kingCell_ = kStartCell;
        phase_ = WallPhase;
        wallCount_ = 0;
    };
    start();
    bool legal = std::all_of(moves.begin(), moves.end(), [this](const Move& m) { return Apply(m); });
    // Wipes the moves already applied before the illegal one, so no half-played round remains.
    if (!legal) start();

    effects_.StopAnimationTimer();
    effects_.DrawBoardBackground();
    for (int cell = 0; cell < kCellCount; ++cell) {
        CellPoint square = SquareOfCell(cell);
        // Border cells are walls on the board too, but only the 8 x 8 field gets wall pictures.
        bool field = square.column >= 1 && square.column <= 8 && square.row >= 1 && square.row <= 8;
        if (field && board_.Get(cell) == CellWall) effects_.DrawWall(square.cellX, square.cellY);
    }
    CellPoint king = SquareOfCell(kingCell_);
    king_ = KingSprite{king.cellX + 2, king.cellY + 2, true};
    effects_.ShowKing(king_.left, king_.top);
    effects_.SetStatus(phase_ == WallPhase ? kStatusBuildWall : kStatusMoveKing);
    return legal;
}

// Takes the content of the occupied cell, not its index.
void Rules::Refuse(std::int32_t cell) {
    effects_.SetStatus(cell == CellKing ? kStatusKingThere : kStatusWallThere);
    if (settings_.Sound) effects_.PlaySound(GameSound::Error);
}

// Does not check the phase; both callers set it first.
bool Rules::BuildOn(const CellPoint& target) {
    std::int32_t cell = board_.Get(target.Index());
    if (cell != CellFree) {
        Refuse(cell);
        return false;
    }
    if (settings_.Sound) effects_.PlaySound(GameSound::Wall);
    effects_.AnimateWallBuild(target.cellX, target.cellY);
    // A cut animation returns before the board, the wall count or the phase changes, so the same
    // side is still to move.
    if (effects_.MoveCut()) return false;
    board_.Set(target.Index(), CellWall);
    ++wallCount_;
    phase_ = KingPhase;
    effects_.SetStatus(kStatusMoveKing);
    // The handler sees the board and phase as they are after the move.
    if (onMove_) onMove_({Move::Kind::Wall, target.Index()});
    return true;
}

void Rules::EndIfWalledIn() {
    if (IsKingWalledIn() && onRoundEnd_) onRoundEnd_(wallCount_);
}

void Rules::WallPhaseClick(int x, int y) {
    phase_ = WallPhase;
    CellPoint target = CellFromPoint(x, y);
    if (target.inside) BuildOn(target);
    EndIfWalledIn();
}

bool Rules::PlaceWall(int cell) {
    phase_ = WallPhase;
    bool placed = BuildOn(SquareOfCell(cell));
    EndIfWalledIn();
    return placed;
}

// Occupancy is tested before distance: a click on a far wall gets the error text and sound, while
// a click on a far free square is ignored silently. No enclosure test is needed after a step,
// because the square the king has just left is a free neighbour.
bool Rules::StepTo(const CellPoint& target) {
    std::int32_t cell = board_.Get(target.Index());
    if (cell != CellFree) {
        Refuse(cell);
        return false;
    }
    int d = target.Index() - kingCell_;
    if (!IsKingStep(d)) return false;

    effects_.AnimateKingMove(d, target.cellX, target.cellY);
    if (effects_.MoveCut()) return false;
    king_.left = target.cellX + 2;
    king_.top = target.cellY + 2;
    // These three lines depend on their order: kingCell_ must name the old square until it is
    // freed.
    board_.Set(target.Index(), CellKing);
    board_.Set(kingCell_, CellFree);
    kingCell_ = target.Index();
    phase_ = WallPhase;
    effects_.SetStatus(kStatusBuildWall);
    if (onMove_) onMove_({Move::Kind::King, target.Index()});
    return true;
}

void Rules::KingPhaseClick(int x, int y) {
    phase_ = KingPhase;
    CellPoint target = CellFromPoint(x, y);
    if (target.inside) StepTo(target);
}

bool Rules::MoveKing(int d) {
    phase_ = KingPhase;
    // Checked before the sum is formed: with the king inside the border, a valid step keeps the
    // index within 0..99.
    if (!IsKingStep(d)) return false;
    return StepTo(SquareOfCell(kingCell_ + d));
}

// Only walls count, so one free neighbour is enough to keep the round going.
bool Rules::IsKingWalledIn() const {
    return std::all_of(kNeighbourOrder.begin(), kNeighbourOrder.end(),
                       [this](int d) { return board_.Get(kingCell_ + d) == CellWall; });
}

void Rules::HideKing() {
    king_.visible = false;
    effects_.HideKing();
}

}  // namespace game
