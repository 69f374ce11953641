// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// What the sound layer makes the library play, heard through OpenAL's wave
// output: the program points OpenAL at a WAV file before anything opens it,
// so that it has a wave output; each case plays, closes the library (which
// completes the file) and looks at the recording. OpenAL mixes in real time;
// the cases wait with sleeps and check with wide margins.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/sound/layer_fixture.h"

namespace {

using testsupport::ReportEvent;
using Events = std::vector<ReportEvent>;

constexpr int kRate = 44100;

// OpenAL's wave output for this process: mono 16-bit at 44.1 kHz, no dither
// and no limiter, so that silence is exact and gains stay as they are.
struct WaveOutput {
    testsupport::TempDir dir;
    std::filesystem::path file = dir.path() / "out.wav";

    WaveOutput() {
        const auto conf = dir.Write("alsoft.conf", "[general]\nchannels=mono\nfrequency=44100\nsample-type=int16\n"
                                                   "dither=false\noutput-limiter=false\n[wave]\nfile=" +
                                                       file.string() + "\n");
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_CONF", conf.c_str(), 1);
    }
};

const WaveOutput& Output() {
    static const WaveOutput output;
    return output;
}

// The samples of the 16-bit mono recording, in -1 to 1.
std::vector<float> ReadRecording(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto le = [&](std::size_t at, int size) {
        std::uint32_t v = 0;
        for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    std::vector<float> samples;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::size_t size = std::min<std::size_t>(le(at + 4, 4), bytes.size() - at - 8);
        if (bytes.compare(at, 4, "data") == 0) {
            for (std::size_t i = 0; i + 1 < size; i += 2)
                samples.push_back(static_cast<std::int16_t>(le(at + 8 + i, 2)) / 32768.0f);
            return samples;
        }
        at += 8 + size + (size & 1);
    }
    ADD_FAILURE() << "no data chunk in " << path;
    return samples;
}

double Rms(const std::vector<float>& s, std::size_t begin, std::size_t end) {
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i) sum += s[i] * s[i];
    return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
}

double Peak(const std::vector<float>& s) {
    double peak = 0.0;
    for (float v : s) peak = std::max(peak, std::abs(static_cast<double>(v)));
    return peak;
}

// Stretches where the recording sounds: 10 ms windows above a small level,
// gaps below 30 ms bridged.
struct Burst {
    std::size_t begin;
    std::size_t end;
};
constexpr std::size_t kWindow = kRate / 100;

std::vector<Burst> FindBursts(const std::vector<float>& s) {
    std::vector<Burst> bursts;
    for (std::size_t w = 0; w + kWindow <= s.size(); w += kWindow) {
        if (Rms(s, w, w + kWindow) < 0.005) continue;
        if (!bursts.empty() && w - bursts.back().end < 3 * kWindow)
            bursts.back().end = w + kWindow;
        else
            bursts.push_back({w, w + kWindow});
    }
    return bursts;
}

// From upward zero crossings.
double Frequency(const std::vector<float>& s, std::size_t begin, std::size_t end) {
    int crossings = 0;
    for (std::size_t i = begin + 1; i < end; ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++crossings;
    return end > begin ? crossings * static_cast<double>(kRate) / static_cast<double>(end - begin) : 0.0;
}

std::size_t Samples(double seconds) { return static_cast<std::size_t>(seconds * kRate); }

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

class SoundPlayback : public soundtest::LayerTest {
protected:
    void SetUp() override {
        Output();
        soundtest::LayerTest::SetUp();
        Vxs_ModuleStart();
        ASSERT_TRUE(Vxs_WaveOutputPresent()) << "OpenAL lists its wave writer";
        Init();
    }

    // Closes the library, which completes the recording, and reads it.
    std::vector<float> Finish() {
        EXPECT_TRUE(Vxs_deinit());
        return ReadRecording(Output().file);
    }
};

TEST_F(SoundPlayback, VolumesAsHeard) {
    // Each sound at its own volume, played one after the other.
    struct Level {
        std::int32_t volume;
        double gain;  // 10^(level / 2000)
    };
    const Level levels[] = {{100, 0.891}, {50, 0.355}, {1, 0.0562}};
    std::int32_t number = 0;
    for (const Level& l : levels) {
        number = Create("ton" + std::to_string(l.volume) + ".wav", soundtest::ToneWave(0.3));
        ASSERT_TRUE(VXS_SetSoundBufferVolume(number, l.volume));
        ASSERT_TRUE(VXS_PlaySoundBuffer(number, kVxsPlayOnce));
        Sleep(0.55);
    }
    const std::int32_t silent = Create("ticho.wav", soundtest::ToneWave(0.3));
    ASSERT_TRUE(VXS_SetSoundBufferVolume(silent, 0));
    ASSERT_TRUE(VXS_PlaySoundBuffer(silent, kVxsPlayOnce));
    Sleep(0.55);

    const auto r = Finish();
    const auto bursts = FindBursts(r);
    ASSERT_EQ(bursts.size(), std::size(levels)) << "volume 0 is silent";
    for (std::size_t i = 0; i < bursts.size(); ++i) {
        const double rms = Rms(r, bursts[i].begin + Samples(0.05), bursts[i].end - Samples(0.05));
        const double expected = 0.5 / std::sqrt(2.0) * levels[i].gain;
        EXPECT_NEAR(rms, expected, 0.08 * expected) << "volume " << levels[i].volume;
    }
    EXPECT_LT(Peak(std::vector<float>(r.begin() + static_cast<std::ptrdiff_t>(bursts.back().end), r.end())), 1e-3)
        << "volume 0 is silent";
}

// A looped sound of a low half and a high half, stopped in its high half:
// the next play starts with the low half again.
TEST_F(SoundPlayback, StopThenPlayStartsTheMusicFromItsBeginning) {
    const auto f = vxstest::PcmFormat{};
    const auto data = vxstest::ToneData(f, {{0.3, 400.0, 0.5}, {0.3, 1000.0, 0.5}});
    const auto image = vxstest::WavImage(f, data);
    const std::int32_t music = Create("hudba.wav", std::string(image.begin(), image.end()));
    ASSERT_TRUE(VXS_PlaySoundBuffer(music, kVxsPlayLooped));
    Sleep(0.45);
    ASSERT_TRUE(VXS_StopSoundBuffer(music));
    Sleep(0.3);
    ASSERT_TRUE(VXS_PlaySoundBuffer(music, kVxsPlayLooped));
    Sleep(0.2);

    const auto r = Finish();
    const auto bursts = FindBursts(r);
    ASSERT_EQ(bursts.size(), 2u);
    const auto heard = [&](const Burst& b) { return Frequency(r, b.begin + Samples(0.01), b.begin + Samples(0.11)); };
    EXPECT_NEAR(heard(bursts[0]), 400.0, 50.0);
    EXPECT_NEAR(Frequency(r, bursts[0].end - Samples(0.12), bursts[0].end - Samples(0.02)), 1000.0, 50.0) << "stopped in the high half";
    EXPECT_NEAR(heard(bursts[1]), 400.0, 50.0) << "played again from the beginning";
}

TEST_F(SoundPlayback, NothingIsHeardWithoutWaveOutput) {
    const std::int32_t number = Create("ton.wav", soundtest::ToneWave(0.2));
    Vxs_SetWaveOutputPresentForTesting(false);
    EXPECT_TRUE(VXS_PlaySoundBuffer(number, kVxsPlayOnce));
    EXPECT_EQ(rec.events, Events{});
    Sleep(0.4);
    EXPECT_EQ(Peak(Finish()), 0.0);
}

}  // namespace
