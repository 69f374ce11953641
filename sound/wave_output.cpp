// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sound/wave_output.h"

#include <AL/alc.h>

#include <cstring>
#include <string_view>

namespace sound {

namespace {

// The name of OpenAL Soft's null output, which plays to nowhere.
constexpr std::string_view kSilentDevice = "No Output";

}  // namespace

bool SystemHasWaveOutput() {
    const bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
    // A list of names, each terminated, ending with an empty name.
    const ALCchar* names = alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
    if (!names) return false;
    for (const ALCchar* name = names; *name; name += std::strlen(name) + 1)
        if (name != kSilentDevice) return true;
    return false;
}

}  // namespace sound
