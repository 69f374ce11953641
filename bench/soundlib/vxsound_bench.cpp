// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Creating a buffer from a WAV image of 1 MB, and the play call; the memory
// that the largest sound takes, from a sparse WAV file.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/soundlib/vxsound_api.h"
#include "tests/soundlib/wav_image.h"

namespace {

using vxstest::VxsApi;

// The library on OpenAL's null output unless the environment names another.
const VxsApi* LoadedLibrary() {
    static const VxsApi* api = [] {
        setenv("ALSOFT_DRIVERS", "null", 0);
        return vxstest::LoadVxsApi(nullptr);
    }();
    return api;
}

// The library initialised; null (and the benchmark skipped) when that fails.
const VxsApi* Library(benchmark::State& state) {
    const VxsApi* api = LoadedLibrary();
    if (!api) {
        state.SkipWithError("libVXSound.so could not be loaded");
        return nullptr;
    }
    if (api->GetDsoundInfo(2) == 0 && api->InitDsound(nullptr) != 255) {
        state.SkipWithError(api->GetLastErrorMessage());
        return nullptr;
    }
    return api;
}

// 1 MB in all: header and 16-bit stereo samples at 44.1 kHz (about 6 s).
const std::vector<std::uint8_t>& MegabyteImage() {
    static const auto image = [] {
        const vxstest::PcmFormat f{2, 44100, 16};
        return vxstest::WavImage(f, std::vector<std::uint8_t>((1 << 20) - 44, 0x10));
    }();
    return image;
}

void BM_CreateSoundBufferFromImage(benchmark::State& state) {
    const VxsApi* vxs = Library(state);
    if (!vxs) return;
    const auto& image = MegabyteImage();
    for (auto _ : state) {
        if (vxs->CreateSoundBuffer(1, image.data(), static_cast<std::int32_t>(image.size())) != 1) {
            state.SkipWithError(vxs->GetLastErrorMessage());
            break;
        }
        state.PauseTiming();
        vxs->DestroySoundBuffer(1);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_CreateSoundBufferFromImage)->Unit(benchmark::kMicrosecond);

long PeakRssKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The largest buffer there is (0x0FFFFFFF bytes of 8-bit mono) from a sparse
// file that costs no disk. Counter peak_rss_per_sound: the growth of the
// peak resident size over the sound's size (1 = the samples are held once).
void BM_CreateLargestSoundFromFile(benchmark::State& state) {
    const VxsApi* vxs = Library(state);
    if (!vxs) return;
    constexpr std::uint32_t kBytes = 0x0FFFFFFF;
    char path[] = "/tmp/vxsound_bench_XXXXXX";
    const int fd = mkstemp(path);
    std::vector<std::uint8_t> header = vxstest::WavImage({1, 22050, 8}, {});
    header[40] = kBytes & 0xFF;
    header[41] = (kBytes >> 8) & 0xFF;
    header[42] = (kBytes >> 16) & 0xFF;
    header[43] = kBytes >> 24;
    if (fd < 0 || write(fd, header.data(), header.size()) != static_cast<ssize_t>(header.size()) ||
        ftruncate(fd, static_cast<off_t>(header.size() + kBytes)) != 0) {
        state.SkipWithError("the sparse file could not be made");
        if (fd >= 0) close(fd);
        unlink(path);
        return;
    }
    close(fd);
    double growth = 0.0;
    for (auto _ : state) {
        const long before = PeakRssKilobytes();
        if (vxs->CreateSoundBufferFromWaveFile(3, path) != 3) {
            state.SkipWithError(vxs->GetLastErrorMessage());
            break;
        }
        growth = static_cast<double>(PeakRssKilobytes() - before) * 1024.0;
        vxs->DestroySoundBuffer(3);
    }
    unlink(path);
    state.counters["peak_rss_per_sound"] = growth / kBytes;
}
BENCHMARK(BM_CreateLargestSoundFromFile)->Iterations(1)->Unit(benchmark::kMillisecond);

// Play of a stopped buffer: it starts.
void BM_PlaySoundBuffer_Stopped(benchmark::State& state) {
    const VxsApi* vxs = Library(state);
    if (!vxs) return;
    const auto& image = MegabyteImage();
    vxs->DestroySoundBuffer(2);
    vxs->CreateSoundBuffer(2, image.data(), static_cast<std::int32_t>(image.size()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(vxs->PlaySoundBuffer(2, 0));
        state.PauseTiming();
        vxs->StopSoundBuffer(2);
        state.ResumeTiming();
    }
    vxs->DestroySoundBuffer(2);
}
BENCHMARK(BM_PlaySoundBuffer_Stopped);

// Play of a playing buffer: its status is asked and nothing changes.
void BM_PlaySoundBuffer_Playing(benchmark::State& state) {
    const VxsApi* vxs = Library(state);
    if (!vxs) return;
    const auto& image = MegabyteImage();
    vxs->DestroySoundBuffer(2);
    vxs->CreateSoundBuffer(2, image.data(), static_cast<std::int32_t>(image.size()));
    vxs->PlaySoundBuffer(2, 1);
    for (auto _ : state) benchmark::DoNotOptimize(vxs->PlaySoundBuffer(2, 1));
    vxs->DestroySoundBuffer(2);
}
BENCHMARK(BM_PlaySoundBuffer_Playing);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (const VxsApi* vxs = LoadedLibrary(); vxs && vxs->GetDsoundInfo(2) == 1) vxs->DeinitDsound();
    return 0;
}
