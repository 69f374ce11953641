// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/computer_player.h"

#include <memory>

#include "engine/levels.h"
#include "game/player.h"

namespace game {

// Translates the rules' round into the engine's terms and hands a computer's turn to the thinker.
// PositionOf copies the 8 x 8 field without the border walls. MakePlayer picks a human or a
// computer player, and BeginTurn puts level and time limit on a job before starting it.
engine::Position PositionOf(const Rules& rules) {
    engine::Position p;
    p.size = 8;
    p.walls = 0;
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 8; ++r)
            if (rules.board().Get(c * 10 + r) == CellWall) p.AddWall({c, r});
    // A cell index splits back into column and row: 45 gives column 4, row 5.
    p.king = {rules.kingCell() / 10, rules.kingCell() % 10};
    p.builderToMove = rules.phase() == WallPhase;
    return p;
}

engine::Level LevelOf(vx::PlayerKind kind) {
    switch (kind) {
        case vx::PlayerKind::Intermediate: return engine::Level::Intermediate;
        case vx::PlayerKind::Advanced: return engine::Level::Advanced;
        case vx::PlayerKind::Expert: return engine::Level::Expert;
        case vx::PlayerKind::Master: return engine::Level::Master;
        default: return engine::Level::Beginner;
    }
}

// A think time above zero replaces the level's default.
std::chrono::milliseconds ComputerTiming::ThinkTime(engine::Level level) const {
    return think.count() > 0 ? think : engine::DefaultThinkTime(level);
}

void ComputerPlayer::BeginTurn(ThinkJob job) {
    job.level = level_;
    job.timeLimit = timing_.ThinkTime(level_);
    thinker_.Start(job);
}

std::unique_ptr<Player> MakePlayer(vx::PlayerKind kind, const ComputerTiming& timing, Thinker& thinker) {
    if (!vx::IsComputer(kind)) return std::make_unique<HumanPlayer>();
    return std::make_unique<ComputerPlayer>(LevelOf(kind), timing, thinker);
}

}  // namespace game
