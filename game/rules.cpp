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

bool IsKingStep(int d) {
    return std::find(kNeighbourOrder.begin(), kNeighbourOrder.end(), d) != kNeighbourOrder.end();
}

// The square of a cell index, as CellFromPoint would give it.
CellPoint SquareOfCell(int cell) {
    CellPoint cp;
    cp.inside = true;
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

Rules::Rules(const vx::AppSettings& settings, GameEffects& effects, RoundEndHandler onRoundEnd)
    : settings_(settings), effects_(effects), onRoundEnd_(std::move(onRoundEnd)) {}

void Rules::NewRound() {
    effects_.StopAnimationTimer();
    wallCount_ = 0;

    effects_.DrawBoardBackground();
    king_ = KingSprite{kStartLeft, kStartTop, true};
    effects_.ShowKing(king_.left, king_.top);

    board_.Fill(CellFree);
    for (int i = 0; i <= 9; ++i) {
        board_.Set(i * 10 + 9, CellWall);
        board_.Set(i + 90, CellWall);
        board_.Set(i, CellWall);
        board_.Set(i * 10, CellWall);
    }
    effects_.SetStatus(kStatusBuildWall);

    board_.Set(kStartCell, CellKing);
    phase_ = WallPhase;
    kingCell_ = kStartCell;
}

void Rules::Refuse(std::int32_t cell) {
    effects_.SetStatus(cell == CellKing ? kStatusKingThere : kStatusWallThere);
    if (settings_.Sound) effects_.PlaySound(GameSound::Error);
}

bool Rules::BuildOn(const CellPoint& target) {
    std::int32_t cell = board_.Get(target.Index());
    if (cell != CellFree) {
        Refuse(cell);
        return false;
    }
    if (settings_.Sound) effects_.PlaySound(GameSound::Wall);
    effects_.AnimateWallBuild(target.cellX, target.cellY);
    board_.Set(target.Index(), CellWall);
    ++wallCount_;
    phase_ = KingPhase;
    effects_.SetStatus(kStatusMoveKing);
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

bool Rules::StepTo(const CellPoint& target) {
    std::int32_t cell = board_.Get(target.Index());
    if (cell != CellFree) {
        Refuse(cell);
        return false;
    }
    int d = target.Index() - kingCell_;
    if (!IsKingStep(d)) return false;

    effects_.AnimateKingMove(d, target.cellX, target.cellY);
    king_.left = target.cellX + 2;
    king_.top = target.cellY + 2;
    board_.Set(target.Index(), CellKing);
    board_.Set(kingCell_, CellFree);
    kingCell_ = target.Index();
    phase_ = WallPhase;
    effects_.SetStatus(kStatusBuildWall);
    return true;
}

void Rules::KingPhaseClick(int x, int y) {
    phase_ = KingPhase;
    CellPoint target = CellFromPoint(x, y);
    if (target.inside) StepTo(target);
}

bool Rules::MoveKing(int d) {
    phase_ = KingPhase;
    if (!IsKingStep(d)) return false;
    return StepTo(SquareOfCell(kingCell_ + d));
}

bool Rules::IsKingWalledIn() const {
    return std::all_of(kNeighbourOrder.begin(), kNeighbourOrder.end(),
                       [this](int d) { return board_.Get(kingCell_ + d) == CellWall; });
}

void Rules::HideKing() {
    king_.visible = false;
    effects_.HideKing();
}

}  // namespace game
