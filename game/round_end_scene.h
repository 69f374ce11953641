// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The end-of-round scene: an ogre comes into view two squares beside the
// walled-in king, smashes the wall between them, walks into the gap, strikes
// the king twice, and the king dies. A timer drives it one tick at a time;
// the screen, the speakers and the timer are reached through RoundEndStage.

#include <cstdint>
#include <string_view>

#include "common/app_settings.h"

namespace game {

struct ScenePoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScenePoint&) const = default;
};

// What the scene needs of the window.
class RoundEndStage {
public:
    virtual ~RoundEndStage() = default;

    // The sprites' top-left corners in window coordinates.
    virtual ScenePoint KingPosition() const = 0;
    virtual ScenePoint OgrePosition() const = 0;
    // Draws a picture at the sprite's (0, 0).
    virtual void DrawOnOgre(std::string_view picture) = 0;
    virtual void DrawOnKing(std::string_view picture) = 0;
    virtual void DrawOnBoard(std::string_view picture, int x, int y) = 0;
    virtual void MoveOgre(int left, int top) = 0;
    virtual void ShowOgre() = 0;
    virtual void HideOgre() = 0;
    virtual void PlaySound(std::string_view name) = 0;
    virtual void SetTimerInterval(int milliseconds) = 0;
    virtual void StartTimer() = 0;
    virtual void StopTimer() = 0;
};

// The values follow the order the states were first numbered in.
enum class RoundEndState : std::int32_t {
    OgreAppears = 0,
    OgreWalks = 1,
    WallBlow1 = 2,
    WallBlow2 = 3,
    KingBlow1 = 4,
    KingBlow2 = 5,
    KingDies = 6,
};

class RoundEndScene {
public:
    // The timer's interval between frames, and the ogre's pause after it appears.
    static constexpr int kFrameInterval = 200;
    static constexpr int kPauseInterval = 2000;
    // The king's Left from column 5 on: the ogre then comes in from the left.
    static constexpr int kRightHalfLeft = 207;
    // How far from the king the ogre appears, and where it stops to strike.
    static constexpr int kOgreDistance = 100;
    static constexpr int kStrikeDistance = 50;
    static constexpr int kWalkStep = 5;
    // The patch under an ogre coming in from the left starts this far left of the king.
    static constexpr int kLeftPatchOffset = 103;
    // The smashed wall's Left from the ogre's: right of it, or left of it.
    static constexpr int kWallRightOffset = 47;
    static constexpr int kWallLeftOffset = 50;
    // Board pictures lie this far above the sprites' Top.
    static constexpr int kBoardAbove = 2;
    static constexpr int kBlowFrames = 3;
    static constexpr int kWalkFrames = 4;
    static constexpr int kDeathFrames = 5;

    RoundEndScene(RoundEndStage& stage, const vx::AppSettings& settings);

    // Starts the timer with the interval it has and the scene from its first state.
    void Start();
    // Cuts the scene short; the next tick stops the timer.
    void Cut();
    // One timer tick.
    void Tick();

    bool Running() const { return running_; }
    RoundEndState State() const { return state_; }
    std::int32_t Frame() const { return frame_; }
    // +1 while the ogre walks right, -1 while it walks left.
    int Direction() const { return direction_; }

private:
    void Appear();
    void Blow(ScenePoint ogre);
    void Walk(ScenePoint ogre);
    void Die();
    void PlayIfSound(std::string_view name);

    RoundEndStage& stage_;
    const vx::AppSettings& settings_;
    bool running_ = false;
    RoundEndState state_ = RoundEndState::OgreAppears;
    std::int32_t frame_ = 0;
    int direction_ = 1;
};

}  // namespace game
