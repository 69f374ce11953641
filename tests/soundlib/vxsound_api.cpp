// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/soundlib/vxsound_api.h"

#include <dlfcn.h>

#include <type_traits>

#include "soundlib/vxsound.h"

namespace vxstest {

namespace {

// The public header declares the same signatures.
static_assert(std::is_convertible_v<decltype(&::VxsDll_Beep), decltype(VxsApi::Beep)>);
// A function pointer converts only to a type with the same parameters and result, so a signature
// changed in the header but not in VxsApi stops the build here instead of giving a call through a
// wrong type. The operands of decltype are not evaluated, so these checks need no link to the
// library.
static_assert(std::is_convertible_v<decltype(&::VxsDll_InitDsound), decltype(VxsApi::InitDsound)>);
static_assert(std::is_convertible_v<decltype(&::VxsDll_SetCooperativeLevel), decltype(VxsApi::SetCooperativeLevel)>);
static_assert(std::is_convertible_v<decltype(&::VxsDll_DeinitDsound), decltype(VxsApi::DeinitDsound)>);
static_assert(std::is_convertible_v<decltype(&::VxsDll_GetDsoundInfo), decltype(VxsApi::GetDsoundInfo)>);
static_assert(std::is_convertible_v<decltype(&::VxsDll_GetLastErrorMessage), decltype(VxsApi::GetLastErrorMessage)>);
static_assert(std::is_convertible_v<decltype(&::VxsDll_CreateSoundBufferFromWaveFile),
                                    decltype(VxsApi::CreateSoundBufferFromWaveFile)>);
static_assert(std::is_convertible_v<decltype(&::VxsDll_DestroySoundBuffer), decltype(VxsApi::DestroySoundBuffer)>);
static_assert(std::is_convertible_v<decltype(&::VxsDll_PlaySoundBuffer), decltype(VxsApi::PlaySoundBuffer)>);
static_assert(std::is_convertible_v<decltype(&::VxsDll_StopSoundBuffer), decltype(VxsApi::StopSoundBuffer)>);
static_assert(std::is_convertible_v<decltype(&::VxsDll_StopAllSounds), decltype(VxsApi::StopAllSounds)>);
static_assert(std::is_convertible_v<decltype(&::VxsDll_GetSoundBufferPosition),
                                    decltype(VxsApi::GetSoundBufferPosition)>);
static_assert(std::is_convertible_v<decltype(&::VxsDll_SetSoundBufferPosition),
                                    decltype(VxsApi::SetSoundBufferPosition)>);
static_assert(std::is_convertible_v<decltype(&::VxsDll_SetSoundBufferVolume), decltype(VxsApi::SetSoundBufferVolume)>);
static_assert(std::is_convertible_v<decltype(&::VxsDll_CreateSoundBuffer), decltype(VxsApi::CreateSoundBuffer)>);

// F is deduced from the member that receives the address. On a miss the member keeps its null and
// the name is appended to *error, so several misses add up in one text.
template <class F>
bool Find(void* library, const char* name, F* function, std::string* error) {
    void* symbol = dlsym(library, name);
    if (!symbol) {
        *error += std::string(" missing export ") + name + ";";
        return false;
    }
    *function = reinterpret_cast<F>(symbol);
    return true;
}

// The value-initialised api leaves the pointers null until found, and ok starts false so that the
// early return in Load counts as a failure.
struct Loaded {
    VxsApi api{};
    std::string error;
    bool ok = false;
};

Loaded Load() {
    Loaded l;
    // RTLD_NOW resolves the library's own undefined symbols at once, so a missing one shows up
    // here and not in the middle of a test. RTLD_LOCAL keeps its exports out of the global symbol
    // lookup. The handle is not closed, so the addresses found stay valid.
    void* library = dlopen(KVR_VXSOUND_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        l.error = std::string("dlopen ") + KVR_VXSOUND_PATH + ": " + dlerror();
        return l;
    }
    VxsApi& a = l.api;
    std::string& e = l.error;
    // Each one looked up even after a miss, to name every missing export.
    bool ok = Find(library, "VxsDll_Beep", &a.Beep, &e);
    // The operator &= evaluates its right side even when ok is already false; && would end the
    // lookups at the first miss.
    ok &= Find(library, "VxsDll_InitDsound", &a.InitDsound, &e);
    ok &= Find(library, "VxsDll_SetCooperativeLevel", &a.SetCooperativeLevel, &e);
    ok &= Find(library, "VxsDll_DeinitDsound", &a.DeinitDsound, &e);
    ok &= Find(library, "VxsDll_GetDsoundInfo", &a.GetDsoundInfo, &e);
    ok &= Find(library, "VxsDll_GetLastErrorMessage", &a.GetLastErrorMessage, &e);
    ok &= Find(library, "VxsDll_CreateSoundBufferFromWaveFile", &a.CreateSoundBufferFromWaveFile, &e);
    ok &= Find(library, "VxsDll_DestroySoundBuffer", &a.DestroySoundBuffer, &e);
    ok &= Find(library, "VxsDll_PlaySoundBuffer", &a.PlaySoundBuffer, &e);
    ok &= Find(library, "VxsDll_StopSoundBuffer", &a.StopSoundBuffer, &e);
    ok &= Find(library, "VxsDll_StopAllSounds", &a.StopAllSounds, &e);
    ok &= Find(library, "VxsDll_GetSoundBufferPosition", &a.GetSoundBufferPosition, &e);
    ok &= Find(library, "VxsDll_SetSoundBufferPosition", &a.SetSoundBufferPosition, &e);
    ok &= Find(library, "VxsDll_SetSoundBufferVolume", &a.SetSoundBufferVolume, &e);
    ok &= Find(library, "VxsDll_CreateSoundBuffer", &a.CreateSoundBuffer, &e);
    l.ok = ok;
    return l;
}

}  // namespace

const VxsApi* LoadVxsApi(std::string* error) {
    // The static runs Load on the first call and keeps the outcome, a failure too, so later calls
    // don't retry. The returned pointer leads into this object and must not be freed.
    static const Loaded loaded = Load();
    // On success *error is left untouched, and a caller that wants no reason may pass null.
    if (!loaded.ok && error) *error = loaded.error;
    return loaded.ok ? &loaded.api : nullptr;
}

}  // namespace vxstest
