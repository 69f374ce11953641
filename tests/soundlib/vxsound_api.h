// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The fifteen exports of libVXSound.so as a foreign caller finds them: the
// library loaded by its file name with dlopen, each function by its name with
// dlsym, with the signatures of the interface.

#include <cstdint>
#include <string>

namespace vxstest {

struct VxsApi {
    std::int32_t (*Beep)();
    std::int32_t (*InitDsound)(void* window);
    std::int32_t (*SetCooperativeLevel)(void* window);
    std::int32_t (*DeinitDsound)();
    std::int32_t (*GetDsoundInfo)(std::int32_t query);
    const char* (*GetLastErrorMessage)();
    std::int32_t (*CreateSoundBufferFromWaveFile)(std::int32_t number, const char* fileName);
    std::int32_t (*DestroySoundBuffer)(std::int32_t number);
    std::int32_t (*PlaySoundBuffer)(std::int32_t number, std::int32_t mode);
    std::int32_t (*StopSoundBuffer)(std::int32_t number);
    std::int32_t (*StopAllSounds)();
    std::int32_t (*GetSoundBufferPosition)(std::int32_t number);
    std::int32_t (*SetSoundBufferPosition)(std::int32_t number, std::int32_t position);
    std::int32_t (*SetSoundBufferVolume)(std::int32_t number, std::int32_t volume);
    std::int32_t (*CreateSoundBuffer)(std::int32_t number, const void* memPointer, std::int32_t memSize);
};

// Loads the library once per process (the environment that selects the
// audio output must be set before the first call) and finds every export.
// Null, with the reason in *error, when the library or an export is missing.
const VxsApi* LoadVxsApi(std::string* error);

}  // namespace vxstest
