// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the rules and the match flow ask of the screen and the speakers.
// Every effect does nothing by default, so the game runs without a window.

#include <string_view>

namespace game {

enum class GameSound { Wall, Error };

// The member name of a game sound.
std::string_view SoundFileName(GameSound sound);

class GameEffects {
public:
    virtual ~GameEffects() = default;

    virtual void SetStatus(std::string_view /*text*/) {}
    virtual void PlaySound(GameSound /*sound*/) {}

    // Two frames of a wall being built (when animations are on), then the
    // finished wall at the square's top-left pixel.
    virtual void AnimateWallBuild(int /*cellX*/, int /*cellY*/) {}
    // The king's walk by d; returns with the sprite at (cellX + 2, cellY + 2).
    virtual void AnimateKingMove(int /*d*/, int /*cellX*/, int /*cellY*/) {}
    // True when the animation that just returned was cut short: the move it
    // showed is not played.
    virtual bool MoveCut() const { return false; }
    // The finished wall at a square's top-left pixel, with no animation.
    virtual void DrawWall(int /*cellX*/, int /*cellY*/) {}
    virtual void StopAnimationTimer() {}

    // The start of a round: the board background over the whole board
    // picture, then the king's resting picture shown at (left, top).
    virtual void DrawBoardBackground() {}
    virtual void ShowKing(int /*left*/, int /*top*/) {}
    virtual void HideKing() {}
    // The title picture on the board outside a match.
    virtual void ShowLogo() {}

    // Runs the end-of-round scene and returns when it has finished or was cut short.
    virtual void RunRoundEndAnimation() {}
    // Cuts a running end-of-round scene short.
    virtual void CutRoundEndAnimation() {}
    virtual void HideOgre() {}

    // A move was played or a round began: what the window shows of the
    // match (its round and walls) may have changed.
    virtual void MatchChanged() {}

    // The menu items "Nová hra" and "Ukončit hru".
    virtual void SetNewGameEnabled(bool /*enabled*/) {}
    virtual void SetEndGameEnabled(bool /*enabled*/) {}

    // The new-game dialog, modal; true when it closed with OK.
    virtual bool ShowNewGameDialog() { return false; }
    // The match status dialog, modal; true when it closed with OK.
    virtual bool ShowStatusDialog() { return false; }
};

}  // namespace game
