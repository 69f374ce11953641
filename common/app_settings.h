// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program-wide record of the nineteen user settings. Each field is named
// like the registry value that stores it. Until the settings are loaded
// every field is zero.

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

    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

// The defaults of a user's first start.
AppSettings DefaultAppSettings();

}  // namespace vx
