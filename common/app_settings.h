// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program-wide record of the user settings: the nineteen the game
// started with, then three added later. Each field is named like the
// registry value that stores it. Until the settings are loaded every field
// is zero.

#include <cstdint>

namespace vx {

struct AppSettings {
    bool Music = false;
    bool Sound = false;
    std::int32_t SoundStyle = 0;
    bool Animation = false;
    bool KeyControl = false;
    std::int32_t KeyUp = 0;
    std::int32_t KeyLeftUp = 0;
    std::int32_t KeyLeft = 0;
    std::int32_t KeyLeftDown = 0;
    std::int32_t KeyDown = 0;
    std::int32_t KeyRightDown = 0;
    std::int32_t KeyRight = 0;
    std::int32_t KeyRightUp = 0;
    bool Speech = false;
    std::int32_t MusicVolume = 0;
    std::int32_t SoundVolume = 0;
    std::int32_t SpeechVolume = 0;
    bool LoadData = false;
    bool AutoSaveConfig = false;
    // Added later. The main window shows the round, its walls and, in
    // round 2, the count to beat.
    bool ShowMatchState = false;
    // The other side's last move is marked on the board.
    bool MarkLastMove = false;
    // Milliseconds the computer waits before it plays its move.
    std::int32_t ComputerPause = 0;

    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

// The range of ComputerPause; a stored value beyond it reads as its nearest end.
inline constexpr std::int32_t kComputerPauseMin = 0;
inline constexpr std::int32_t kComputerPauseMax = 5000;

// The defaults of a user's first start.
AppSettings DefaultAppSettings();

}  // namespace vx
