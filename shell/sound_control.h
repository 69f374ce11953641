// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the settings dialog asks of the game's sound buffers: the three
// volume groups and the looped music.

#include <cstdint>

namespace shell {

class SoundControl {
public:
    virtual ~SoundControl() = default;
    // Volumes 0..100 to the music buffer, the five effect buffers, the eight speech buffers.
    virtual bool SetMusicVolume(std::int32_t volume) = 0;
    virtual bool SetEffectsVolume(std::int32_t volume) = 0;
    virtual bool SetSpeechVolume(std::int32_t volume) = 0;
    // Stops the music and rewinds it.
    virtual void StopMusic() = 0;
    // Plays the music looped (from its start after a stop).
    virtual void PlayMusic() = 0;
};

}  // namespace shell
