// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/app_settings.h"

namespace vx {

// Builds a fresh record by value and sets every field, since one left out here would keep the
// struct's zero or false.
AppSettings DefaultAppSettings() {
    AppSettings s;
    s.Music = true;
    s.Sound = true;
    s.SoundStyle = 2;
    s.Animation = true;
    s.KeyControl = true;
    // Each code is 96 plus the keypad digit, so 8 gives 104.
    s.KeyUp = 104;        // numeric keypad 8
    s.KeyLeftUp = 103;    // 7
    s.KeyLeft = 100;      // 4
    s.KeyLeftDown = 97;   // 1
    s.KeyDown = 98;       // 2
    s.KeyRightDown = 99;  // 3
    s.KeyRight = 102;     // 6
    s.KeyRightUp = 105;   // 9
    s.Speech = true;
    s.MusicVolume = 95;
    s.SoundVolume = 100;
    s.SpeechVolume = 100;
    s.LoadData = true;
    s.AutoSaveConfig = true;
    s.ShowMatchState = true;
    s.MarkLastMove = true;
    // Must stay within kComputerPauseMin and kComputerPauseMax, 0 to 5000.
    s.ComputerPause = 500;
    return s;
}

}  // namespace vx
