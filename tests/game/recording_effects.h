// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Effects that record what the game asks for, with scripted dialogs.

#include <functional>
#include <string>
#include <vector>

#include "game/effects.h"
#include "game/board.h"

namespace gametest {

// Turns most requests into a short text entry in log, the kind first and its arguments after a
// colon, so a test can compare the order and content of a whole exchange in one assertion. The two
// menu switches only store their last value, and the new-game dialog leaves no entry.
class RecordingEffects : public game::GameEffects {
public:
    void SetStatus(std::string_view text) override {
        status = std::string(text);
        log.push_back("status:" + status);
    }
    void PlaySound(game::GameSound sound) override {
        log.push_back("sound:" + std::string(game::SoundFileName(sound)));
    }
    void AnimateWallBuild(int x, int y) override {
        log.push_back("wall:" + std::to_string(x) + "," + std::to_string(y));
    }
    void AnimateKingMove(int d, int x, int y) override {
        log.push_back("king:" + std::to_string(d) + "@" + std::to_string(x) + "," + std::to_string(y));
    }
    void ShowKing(int left, int top) override {
        log.push_back("showking:" + std::to_string(left) + "," + std::to_string(top));
    }
    void HideKing() override { log.push_back("hideking"); }
    void ShowLogo() override { log.push_back("logo"); }
    void RunRoundEndAnimation() override { log.push_back("ogre-scene"); }
    void HideOgre() override { log.push_back("hideogre"); }
    void SetNewGameEnabled(bool on) override { newGameEnabled = on; }
    void SetEndGameEnabled(bool on) override { endGameEnabled = on; }
    // An empty std::function throws when called, so a test that scripts no answer gets false.
    bool ShowNewGameDialog() override { return newGameDialog ? newGameDialog() : false; }
    // The entry is written before the script runs, so whatever the script causes is logged after
    // it.
    bool ShowStatusDialog() override {
        log.push_back("statusdialog");
        return statusDialog ? statusDialog() : false;
    }

    // Swapping with an empty vector hands over the entries and clears log in one go, so the next
    // call returns just what came later. status is kept.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    std::vector<std::string> log;
    std::string status;
    bool newGameEnabled = true;
    bool endGameEnabled = false;
    std::function<bool()> newGameDialog;
    std::function<bool()> statusDialog;
};

// A point in the middle of the square at column c, row r (1..8).
inline int SquareX(int c) { return game::kSquarePitch * (c - 1) + 1 + 25; }
// With the pitch of 51 that the wall positions in the rules tests imply, row 2 gives 51 + 1 + 25 =
// 77.
inline int SquareY(int r) { return game::kSquarePitch * (r - 1) + 1 + 25; }

}  // namespace gametest
