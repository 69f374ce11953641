// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Creating a buffer from a 1 MB WAV through the sound layer, from a loose
// file and from an archive member, and the layer's play call.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "archive/vxkomp.h"
#include "sound/vxsound_layer.h"
#include "soundlib/vxsound.h"
#include "tests/archive/archive_writer.h"
#include "tests/soundlib/wav_image.h"
#include "tests/support/temp_dirs.h"

namespace {

// 1 MB in all: header and 16-bit stereo samples at 44.1 kHz (about 6 s).
const std::string& MegabyteWave() {
    static const std::string wave = [] {
        const vxstest::PcmFormat f{2, 44100, 16};
        const double frames = ((1 << 20) - 44) / 4;
        const auto image = vxstest::WavImage(f, vxstest::ToneData(f, {{frames / f.rate, 440.0, 0.5}}));
        return std::string(image.begin(), image.end());
    }();
    return wave;
}

// The layer with the library initialised and no buffers; false (and the
// benchmark skipped) when that fails.
bool Restart(benchmark::State& state) {
    if (Vxs_IsInitialized()) Vxs_deinit();
    if (!Vxs_init()) {
        state.SkipWithError("Vxs_init failed");
        return false;
    }
    return true;
}

// Creates buffers from name; each is destroyed in the library outside the
// timing, and the layer is started again when its numbers run out.
void CreateRepeatedly(benchmark::State& state, const std::string& name) {
    if (!Restart(state)) return;
    std::int32_t created = 0;
    for (auto _ : state) {
        const std::int32_t number = Vxs_CreateSoundBuffer(name);
        if (number < 1) {
            state.SkipWithError("Vxs_CreateSoundBuffer failed");
            break;
        }
        state.PauseTiming();
        // The library's copy goes at once, as when a game holds a few sounds;
        // the layer's numbers are given back by a restart.
        VxsDll_DestroySoundBuffer(number);
        bool ready = true;
        if (++created == 254) {
            ready = Restart(state);
            created = 0;
        }
        state.ResumeTiming();
        if (!ready) break;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(MegabyteWave().size()));
}

void BM_CreateSoundBuffer_LooseFile(benchmark::State& state) {
    testsupport::TempDir dir;
    const std::string path = dir.Write("Sfx/tone.wav", MegabyteWave()).string();
    CreateRepeatedly(state, path);
}
BENCHMARK(BM_CreateSoundBuffer_LooseFile)->Unit(benchmark::kMicrosecond);

// Argument: the member's method, 0 stored or 1 zlib; the archive held in memory.
void BM_CreateSoundBuffer_ArchiveMember(benchmark::State& state) {
    testsupport::TempDir dir;
    const auto method = static_cast<std::int32_t>(state.range(0));
    const std::string path =
        archtest::Build({{"SFX\\TONE.WAV", MegabyteWave(), method}}).WriteTo(dir.path() / "sfx.vxk");
    std::int32_t slot = -1;
    if (!VXK_OpenArchive(slot, path, kVxkMemoryMode)) {
        state.SkipWithError("VXK_OpenArchive failed");
        return;
    }
    CreateRepeatedly(state, "Sfx\\Tone.wav");
    VXK_CloseArchive(slot);
}
BENCHMARK(BM_CreateSoundBuffer_ArchiveMember)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A 1 MB sound in buffer 1; false when it cannot be made.
bool OneBuffer(benchmark::State& state, const testsupport::TempDir& dir) {
    if (!Restart(state)) return false;
    if (Vxs_CreateSoundBuffer(dir.Write("tone.wav", MegabyteWave()).string()) != 1) {
        state.SkipWithError("Vxs_CreateSoundBuffer failed");
        return false;
    }
    return true;
}

// Play of a stopped buffer: it starts.
void BM_PlaySoundBuffer_Stopped(benchmark::State& state) {
    testsupport::TempDir dir;
    if (!OneBuffer(state, dir)) return;
    Vxs_SetWaveOutputPresentForTesting(true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(VXS_PlaySoundBuffer(1, kVxsPlayOnce));
        state.PauseTiming();
        VXS_StopSoundBuffer(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlaySoundBuffer_Stopped);

// Play of a playing buffer: checked, passed on, and nothing changes.
void BM_PlaySoundBuffer_Playing(benchmark::State& state) {
    testsupport::TempDir dir;
    if (!OneBuffer(state, dir)) return;
    Vxs_SetWaveOutputPresentForTesting(true);
    VXS_PlaySoundBuffer(1, kVxsPlayLooped);
    for (auto _ : state) benchmark::DoNotOptimize(VXS_PlaySoundBuffer(1, kVxsPlayLooped));
    VXS_StopSoundBuffer(1);
}
BENCHMARK(BM_PlaySoundBuffer_Playing);

// Play without a wave output: checked and not passed on.
void BM_PlaySoundBuffer_NoWaveOutput(benchmark::State& state) {
    testsupport::TempDir dir;
    if (!OneBuffer(state, dir)) return;
    Vxs_SetWaveOutputPresentForTesting(false);
    for (auto _ : state) benchmark::DoNotOptimize(VXS_PlaySoundBuffer(1, kVxsPlayOnce));
}
BENCHMARK(BM_PlaySoundBuffer_NoWaveOutput);

}  // namespace

int main(int argc, char** argv) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    VXK_ModuleStart();
    Vxs_ModuleStart();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Vxs_ModuleEnd();
    VXK_ModuleEnd();
    return 0;
}
