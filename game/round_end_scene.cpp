// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/round_end_scene.h"

#include <string>

#include "game/media_names.h"

namespace game {

namespace {

// Plays the scene as a state machine that advances one step per timer tick. Tick chooses the step
// from state_, frame_ counts the pictures within a state, and direction_, set when the ogre
// appears, steers every later picture and offset. The path is appearance, two wall blows, walk,
// two king blows, death. Sprite positions are read back from the stage on each tick, not kept
// here, so a move of the ogre must show in OgrePosition by the next tick.
RoundEndState AfterBlows(RoundEndState state) {
    switch (state) {
        case RoundEndState::WallBlow1:
            return RoundEndState::WallBlow2;
        case RoundEndState::WallBlow2:
            return RoundEndState::OgreWalks;
        case RoundEndState::KingBlow1:
            return RoundEndState::KingBlow2;
        default:
            return RoundEndState::KingDies;
    }
}

}  // namespace

RoundEndScene::RoundEndScene(RoundEndStage& stage, const vx::AppSettings& settings)
    : stage_(stage), settings_(settings) {}

// frame_ keeps its old value here; Appear sets it to 1 on the first tick, before a blow reads it.
void RoundEndScene::Start() {
    stage_.StartTimer();
    running_ = true;
    state_ = RoundEndState::OgreAppears;
}

void RoundEndScene::Cut() { running_ = false; }

void RoundEndScene::PlayIfSound(std::string_view name) {
    if (settings_.Sound) stage_.PlaySound(name);
}

void RoundEndScene::Tick() {
    // Read on every tick, so switching animation off also ends a scene already under way.
    if (!settings_.Animation) running_ = false;
    if (!running_) {
        // A normal end passes here too: Die clears running_, and the tick after it stops the
        // timer.
        stage_.StopTimer();
        // The ogre stays beside the dead king until the status dialog closes.
        if (state_ != RoundEndState::KingDies) stage_.HideOgre();
        return;
    }
    switch (state_) {
        case RoundEndState::OgreAppears:
            Appear();
            break;
        case RoundEndState::WallBlow1:
        case RoundEndState::WallBlow2:
        case RoundEndState::KingBlow1:
        case RoundEndState::KingBlow2:
            Blow(stage_.OgrePosition());
            break;
        case RoundEndState::OgreWalks:
            Walk(stage_.OgrePosition());
            break;
        case RoundEndState::KingDies:
            Die();
            break;
    }
}

void RoundEndScene::Appear() {
    stage_.StopTimer();
    const ScenePoint king = stage_.KingPosition();
    const int patchTop = king.y - kBoardAbove;
    int ogreLeft;
    // The ogre comes in from the side with room for it, walking towards the king.
    if (king.x < kRightHalfLeft) {
        direction_ = -1;
        ogreLeft = king.x + kOgreDistance;
        stage_.DrawOnOgre(media::Ogre(direction_, "1"));
        stage_.DrawOnBoard(media::kPatch, king.x + kOgreDistance, patchTop);
    } else {
        direction_ = +1;
        ogreLeft = king.x - kOgreDistance;
        stage_.DrawOnOgre(media::Ogre(direction_, "1"));
        stage_.DrawOnBoard(media::kPatch, king.x - kLeftPatchOffset, patchTop);
    }
    stage_.MoveOgre(ogreLeft, king.y);
    stage_.ShowOgre();
    frame_ = 1;
    state_ = RoundEndState::WallBlow1;
    PlayIfSound(media::kOgreShows);
    stage_.SetTimerInterval(kPauseInterval);
    stage_.StartTimer();
}

void RoundEndScene::Blow(ScenePoint ogre) {
    // Ends the long pause after the appearance; the later states inherit this interval.
    if (state_ == RoundEndState::WallBlow1) stage_.SetTimerInterval(kFrameInterval);
    const bool atWall = state_ == RoundEndState::WallBlow1 || state_ == RoundEndState::WallBlow2;
    if (frame_ == 2) {
        if (atWall) {
            const char* wall = media::kSmashFrames[state_ == RoundEndState::WallBlow1 ? 0 : 1];
            // Walking right from x 107 the wall is drawn at 154; walking left from x 307, at 257.
            int wallLeft = direction_ > 0 ? ogre.x + kWallRightOffset : ogre.x - kWallLeftOffset;
            stage_.DrawOnBoard(wall, wallLeft, ogre.y - kBoardAbove);
        }
        stage_.DrawOnOgre(media::Ogre(direction_, "bum2"));
        PlayIfSound(media::kOgreBlow);
    } else {
        stage_.DrawOnOgre(media::Ogre(direction_, "bum" + std::to_string(frame_)));
    }
    // Three ticks make one blow, and the next state starts again at picture 1.
    if (++frame_ > kBlowFrames) {
        frame_ = 1;
        state_ = AfterBlows(state_);
    }
}

void RoundEndScene::Walk(ScenePoint ogre) {
    stage_.DrawOnOgre(media::Ogre(direction_, std::to_string(frame_)));
    const int left = ogre.x + kWalkStep * direction_;
    stage_.MoveOgre(left, ogre.y);
    frame_ = frame_ % kWalkFrames + 1;
    // The exact comparison works because the 50 pixels to cover are a multiple of the step of 5.
    // With the king at 207 the ogre goes from 107 to 157 in ten ticks; a step that does not divide
    // the distance would carry it past.
    if (stage_.KingPosition().x == left + kStrikeDistance * direction_) {
        frame_ = 1;
        state_ = RoundEndState::KingBlow1;
        stage_.DrawOnOgre(media::Ogre(direction_, "1"));
    }
}

void RoundEndScene::Die() {
    stage_.DrawOnKing(media::KingDeath(frame_));
    if (frame_ == 2) PlayIfSound(media::kDeath);
    if (++frame_ > kDeathFrames) {
        // state_ stays KingDies, which is how Tick knows to leave the ogre visible.
        running_ = false;
        stage_.DrawOnOgre(media::Ogre(direction_, "1"));
    }
}

}  // namespace game
