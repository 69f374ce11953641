// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The rules' round as the engine sees it, and the engine's level for each
// kind of player.

#include "common/players.h"
#include "engine/engine.h"
#include "game/rules.h"

namespace game {

// The rules' board as the engine sees it.
engine::Position PositionOf(const Rules& rules);
inline bool SamePosition(const engine::Position& a, const engine::Position& b) {
    return a.size == b.size && a.walls == b.walls && a.king == b.king && a.builderToMove == b.builderToMove;
}
// The cell index (column * 10 + row) of an engine square.
inline int CellOf(engine::Square s) { return s.column * 10 + s.row; }
// The engine's level for a computer player; Beginner for a person.
engine::Level LevelOf(vx::PlayerKind kind);

}  // namespace game
