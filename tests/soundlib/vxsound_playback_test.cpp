// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// What the sound library plays, heard through OpenAL's wave output: the
// program points OpenAL at a WAV file before it loads the library, plays,
// closes the device (which completes the file) and looks at the recording.
// OpenAL mixes in real time, so the cases wait with sleeps; what they check is
// where the tones are and how loud, with wide margins for a loaded machine.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "tests/soundlib/vxsound_api.h"
#include "tests/soundlib/wav_image.h"
#include "tests/support/temp_dirs.h"

namespace {

using vxstest::PcmFormat;
using vxstest::ToneSegment;
using vxstest::VxsApi;
using Image = std::vector<std::uint8_t>;

constexpr int kRate = 44100;

// The wave output of this process: mono 16-bit at 44.1 kHz, no dither and no
// limiter, so that silence is exact and gains are kept as they are.
struct WaveOutput {
    testsupport::TempDir dir;
    std::filesystem::path file = dir.path() / "out.wav";
    const VxsApi* api = nullptr;
    std::string error;

    WaveOutput() {
        const auto conf = dir.Write("alsoft.conf", "[general]\nchannels=mono\nfrequency=44100\nsample-type=int16\n"
                                                   "dither=false\noutput-limiter=false\n[wave]\nfile=" +
                                                       file.string() + "\n");
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        api = vxstest::LoadVxsApi(&error);
    }
};

const WaveOutput& Output() {
    static const WaveOutput output;
    return output;
}

// A mono recording, samples in -1 to 1.
struct Recording {
    std::vector<float> samples;

    std::size_t Samples(double seconds) const { return static_cast<std::size_t>(seconds * kRate); }
    double Seconds(std::size_t count) const { return static_cast<double>(count) / kRate; }

    double Rms(std::size_t begin, std::size_t end) const {
        double sum = 0.0;
        for (std::size_t i = begin; i < end; ++i) sum += samples[i] * samples[i];
        return end > begin ? std::sqrt(sum / static_cast<double>(end - begin)) : 0.0;
    }

    double Peak(std::size_t begin, std::size_t end) const {
        double peak = 0.0;
        for (std::size_t i = begin; i < end; ++i) peak = std::max(peak, std::abs(static_cast<double>(samples[i])));
        return peak;
    }

    // The part of the energy that lies in a sine of the given frequency.
    double ToneShare(std::size_t begin, std::size_t end, double frequency) const {
        double sine = 0.0;
        double cosine = 0.0;
        for (std::size_t i = begin; i < end; ++i) {
            const double phase = 2.0 * std::numbers::pi * frequency * Seconds(i);
            sine += samples[i] * std::sin(phase);
            cosine += samples[i] * std::cos(phase);
        }
        const double n = static_cast<double>(end - begin);
        const double amplitude = 2.0 * std::hypot(sine, cosine) / n;
        const double rms = Rms(begin, end);
        return rms > 0.0 ? (amplitude * amplitude / 2.0) / (rms * rms) : 0.0;
    }

    // From upward zero crossings.
    double Frequency(std::size_t begin, std::size_t end) const {
        int crossings = 0;
        for (std::size_t i = begin + 1; i < end; ++i)
            if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) ++crossings;
        return end > begin ? crossings / Seconds(end - begin) : 0.0;
    }
};

// Reads the 16-bit mono data chunk of the file, walking its chunks.
Recording ReadRecording(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto le = [&](std::size_t at, int size) {
        std::uint32_t v = 0;
        for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    Recording r;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0) {
        ADD_FAILURE() << "no RIFF file at " << path;
        return r;
    }
    bool formatOk = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = std::min<std::size_t>(le(at + 4, 4), bytes.size() - at - 8);
        if (id == "fmt " && size >= 16) formatOk = le(at + 10, 2) == 1 && le(at + 12, 4) == kRate && le(at + 22, 2) == 16;
        if (id == "data") {
            EXPECT_TRUE(formatOk) << "the recording is not 16-bit mono at 44.1 kHz";
            for (std::size_t i = 0; i + 1 < size; i += 2)
                r.samples.push_back(static_cast<std::int16_t>(le(at + 8 + i, 2)) / 32768.0f);
            return r;
        }
        at += 8 + size + (size & 1);
    }
    ADD_FAILURE() << "no data chunk in " << path;
    return r;
}

// A stretch where the recording sounds: 10 ms windows above a small level,
// gaps below 30 ms bridged.
struct Burst {
    std::size_t begin;
    std::size_t end;
};

constexpr std::size_t kWindow = kRate / 100;

std::vector<Burst> FindBursts(const Recording& r) {
    std::vector<Burst> bursts;
    for (std::size_t w = 0; w + kWindow <= r.samples.size(); w += kWindow) {
        if (r.Rms(w, w + kWindow) < 0.005) continue;
        if (!bursts.empty() && w - bursts.back().end < 3 * kWindow)
            bursts.back().end = w + kWindow;
        else
            bursts.push_back({w, w + kWindow});
    }
    return bursts;
}

// A staircase: five steps of 0.1 s at 400, 600 ... 1200 Hz. The step that
// sounds tells where in the sound the playback is.
constexpr int kSteps = 5;
constexpr double kStepSeconds = 0.1;
constexpr double kStaircaseSeconds = kSteps * kStepSeconds;

double StepFrequency(int step) { return 400.0 + 200.0 * step; }

Image Staircase(const PcmFormat& f = {}) {
    std::vector<ToneSegment> steps;
    for (int s = 0; s < kSteps; ++s) steps.push_back({kStepSeconds, StepFrequency(s), 0.5});
    return vxstest::WavImage(f, vxstest::ToneData(f, steps));
}

// The step heard in the 40 ms after (or before) 10 ms from a burst's start
// (or end); -1 when no step's frequency is heard there.
int StepAt(const Recording& r, std::size_t begin) {
    const double f = r.Frequency(begin, begin + r.Samples(0.04));
    for (int s = 0; s < kSteps; ++s)
        if (std::abs(f - StepFrequency(s)) < 70.0) return s;
    return -1;
}
// The step heard first and last in a burst. A burst may begin or end close
// to a step's edge, where the analysis window would hear two steps: the
// window then moves inwards, 5 ms at a time, up to 50 ms.
int FirstStep(const Recording& r, const Burst& b) {
    for (double in = 0.01; in <= 0.06; in += 0.005)
        if (int s = StepAt(r, b.begin + r.Samples(in)); s >= 0) return s;
    return -1;
}
int LastStep(const Recording& r, const Burst& b) {
    for (double in = 0.05; in <= 0.10; in += 0.005)
        if (int s = StepAt(r, b.end - r.Samples(in)); s >= 0) return s;
    return -1;
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

class Playback : public ::testing::Test {
protected:
    void SetUp() override {
        api_ = Output().api;
        ASSERT_NE(api_, nullptr) << Output().error;
        ASSERT_EQ(vxs().InitDsound(nullptr), 255) << vxs().GetLastErrorMessage();
    }
    void TearDown() override {
        if (api_ && vxs().GetDsoundInfo(2) == 1) vxs().DeinitDsound();
    }

    const VxsApi& vxs() const { return *api_; }

    // Creates the buffer from a copy of the image that is overwritten and
    // freed at once: what plays is the library's own copy.
    void Create(std::int32_t number, const Image& image) {
        Image copy = image;
        ASSERT_EQ(vxs().CreateSoundBuffer(number, copy.data(), static_cast<std::int32_t>(copy.size())), number)
            << vxs().GetLastErrorMessage();
        std::memset(copy.data(), 0x55, copy.size());
    }

    // Closes the device, which completes the file, and reads it.
    Recording Finish() {
        EXPECT_EQ(vxs().DeinitDsound(), 0);
        return ReadRecording(Output().file);
    }

    const VxsApi* api_ = nullptr;
};

std::string Describe(const Recording& r, const std::vector<Burst>& bursts) {
    std::string s = "bursts (s):";
    for (const Burst& b : bursts)
        s += " [" + std::to_string(r.Seconds(b.begin)) + ", " + std::to_string(r.Seconds(b.end)) + "]";
    return s;
}

TEST_F(Playback, PlayedOnceEndsByItselfAndPlaysAgainFromItsStart) {
    Create(1, Staircase());
    ASSERT_EQ(vxs().PlaySoundBuffer(1, 0), 0);
    Sleep(0.15);
    // A playing buffer is neither restarted nor switched to looping.
    ASSERT_EQ(vxs().PlaySoundBuffer(1, 1), 0);
    Sleep(kStaircaseSeconds + 0.4);
    ASSERT_EQ(vxs().PlaySoundBuffer(1, 0), 0);
    Sleep(kStaircaseSeconds + 0.4);

    const Recording r = Finish();
    const auto bursts = FindBursts(r);
    ASSERT_EQ(bursts.size(), 2u) << Describe(r, bursts);
    for (const Burst& b : bursts) {
        EXPECT_NEAR(r.Seconds(b.end - b.begin), kStaircaseSeconds, 0.06) << Describe(r, bursts);
        EXPECT_EQ(FirstStep(r, b), 0);
        EXPECT_EQ(LastStep(r, b), kSteps - 1);
    }
}

TEST_F(Playback, StopKeepsThePositionAndPositionZeroStartsOver) {
    Create(1, Staircase());
    // Stopped in the middle, then played on: the rest of the sound.
    ASSERT_EQ(vxs().PlaySoundBuffer(1, 0), 0);
    Sleep(0.25);
    ASSERT_EQ(vxs().StopSoundBuffer(1), 0);
    Sleep(0.3);
    ASSERT_EQ(vxs().PlaySoundBuffer(1, 0), 0);
    Sleep(kStaircaseSeconds + 0.3);
    // Stopped in the middle and set to 0: the whole sound.
    ASSERT_EQ(vxs().PlaySoundBuffer(1, 0), 0);
    Sleep(0.25);
    ASSERT_EQ(vxs().StopSoundBuffer(1), 0);
    ASSERT_EQ(vxs().SetSoundBufferPosition(1, 0), 0);
    Sleep(0.3);
    ASSERT_EQ(vxs().PlaySoundBuffer(1, 0), 0);
    Sleep(kStaircaseSeconds + 0.3);

    const Recording r = Finish();
    const auto bursts = FindBursts(r);
    ASSERT_EQ(bursts.size(), 4u) << Describe(r, bursts);
    const auto length = [&](const Burst& b) { return r.Seconds(b.end - b.begin); };

    const Burst& first = bursts[0];
    const Burst& resumed = bursts[1];
    EXPECT_EQ(FirstStep(r, first), 0);
    const int stoppedAt = LastStep(r, first);
    EXPECT_GE(stoppedAt, 1) << Describe(r, bursts);
    EXPECT_GE(FirstStep(r, resumed), stoppedAt) << Describe(r, bursts);
    EXPECT_LE(FirstStep(r, resumed), stoppedAt + 1) << Describe(r, bursts);
    EXPECT_EQ(LastStep(r, resumed), kSteps - 1);
    EXPECT_NEAR(length(first) + length(resumed), kStaircaseSeconds, 0.06) << Describe(r, bursts);

    EXPECT_EQ(FirstStep(r, bursts[2]), 0) << "a sound played to its end starts over";
    const Burst& restarted = bursts[3];
    EXPECT_EQ(FirstStep(r, restarted), 0);
    EXPECT_EQ(LastStep(r, restarted), kSteps - 1);
    EXPECT_NEAR(length(restarted), kStaircaseSeconds, 0.06) << Describe(r, bursts);
}

TEST_F(Playback, FileThatEndsEarlyPlaysWhatItHoldsThenSilence) {
    // The staircase cut after 0.25 s, its header still saying 0.5 s: the
    // missing half is silence (anything else would lengthen the bursts).
    Image image = Staircase();
    image.resize(44 + 2 * static_cast<std::size_t>(kRate / 4));
    const testsupport::TempDir dir;
    const std::string path = dir.Write("cut.wav", std::string(image.begin(), image.end())).string();
    ASSERT_EQ(vxs().CreateSoundBufferFromWaveFile(2, path.c_str()), -1);
    ASSERT_EQ(vxs().PlaySoundBuffer(2, 0), 0);
    Sleep(kStaircaseSeconds + 0.4);
    ASSERT_EQ(vxs().PlaySoundBuffer(2, 0), 0);
    Sleep(kStaircaseSeconds + 0.4);

    const Recording r = Finish();
    const auto bursts = FindBursts(r);
    ASSERT_EQ(bursts.size(), 2u) << Describe(r, bursts);
    for (const Burst& b : bursts) {
        EXPECT_NEAR(r.Seconds(b.end - b.begin), 0.25, 0.06) << Describe(r, bursts);
        EXPECT_EQ(FirstStep(r, b), 0);
        EXPECT_EQ(LastStep(r, b), 2);
    }
}

// A looped sound goes on until it is ended one way or another.
struct Ending {
    const char* label;
    std::function<std::int32_t(const VxsApi&, std::int32_t)> end;
};

std::ostream& operator<<(std::ostream& os, const Ending& e) { return os << e.label; }

class LoopedPlayback : public Playback, public ::testing::WithParamInterface<Ending> {};

TEST_P(LoopedPlayback, GoesOnUntilEnded) {
    const double loop = 0.2;
    Create(3, vxstest::ToneImage({}, loop));
    Create(4, vxstest::ToneImage({}, loop, 900.0));  // in the table, not playing
    ASSERT_EQ(vxs().PlaySoundBuffer(3, 1), 0);
    Sleep(1.0);
    ASSERT_EQ(GetParam().end(vxs(), 3), 0);
    Sleep(0.5);

    const Recording r = Finish();
    const auto bursts = FindBursts(r);
    ASSERT_EQ(bursts.size(), 1u) << Describe(r, bursts);
    EXPECT_GE(r.Seconds(bursts[0].end - bursts[0].begin), 3.5 * loop) << Describe(r, bursts);
    EXPECT_NEAR(r.Frequency(bursts[0].begin, bursts[0].end), 600.0, 20.0);
    EXPECT_GE(r.Seconds(r.samples.size() - bursts[0].end), 0.25) << "silent after the end";
}

INSTANTIATE_TEST_SUITE_P(
    Endings, LoopedPlayback,
    ::testing::Values(Ending{"Stop", [](const VxsApi& v, std::int32_t n) { return v.StopSoundBuffer(n); }},
                      Ending{"StopAll", [](const VxsApi& v, std::int32_t) { return v.StopAllSounds(); }},
                      Ending{"Destroy", [](const VxsApi& v, std::int32_t n) { return v.DestroySoundBuffer(n); }}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(Playback, VolumeAttenuatesInHundredthsOfADecibel) {
    struct Level {
        std::int32_t volume;
        double amplitude;  // relative to volume 0
    };
    const std::vector<Level> levels = {{0, 1.0}, {-600, 0.501}, {-1200, 0.251}, {-2000, 0.1}};
    Create(1, vxstest::ToneImage({}, 0.3));
    for (const Level& l : levels) {
        ASSERT_EQ(vxs().SetSoundBufferVolume(1, l.volume), 0);
        ASSERT_EQ(vxs().PlaySoundBuffer(1, 0), 0);
        Sleep(0.55);
    }
    ASSERT_EQ(vxs().SetSoundBufferVolume(1, -10000), 0);
    ASSERT_EQ(vxs().PlaySoundBuffer(1, 0), 0);
    Sleep(0.55);

    const Recording r = Finish();
    const auto bursts = FindBursts(r);
    ASSERT_EQ(bursts.size(), levels.size()) << "-10000 is silent; " << Describe(r, bursts);
    const auto middle = [&](const Burst& b) { return r.Rms(b.begin + r.Samples(0.05), b.end - r.Samples(0.05)); };
    const double full = middle(bursts[0]);
    EXPECT_NEAR(full, 0.5 / std::sqrt(2.0), 0.03) << "volume 0 plays the samples as they are";
    for (std::size_t i = 1; i < levels.size(); ++i)
        EXPECT_NEAR(middle(bursts[i]) / full, levels[i].amplitude, 0.08 * levels[i].amplitude)
            << "volume " << levels[i].volume;
    EXPECT_LT(r.Peak(bursts.back().end, r.samples.size()), 1e-3) << "-10000 is silent";
}

// Every format the library takes plays at its own rate, whatever the header's
// bytes-per-second field says, from memory or from a file.
struct FormatCase {
    const char* label;
    PcmFormat format;
    std::function<void(Image&)> change = [](Image&) {};
    bool fromFile = false;
};

std::ostream& operator<<(std::ostream& os, const FormatCase& c) { return os << c.label; }

class FormatPlayback : public Playback, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatPlayback, PlaysAtItsRate) {
    const FormatCase& c = GetParam();
    const double seconds = 0.3;
    Image image = vxstest::ToneImage(c.format, seconds);
    c.change(image);
    if (c.fromFile) {
        const testsupport::TempDir dir;
        const auto path = dir.Write("tone.wav", std::string(image.begin(), image.end()));
        ASSERT_EQ(vxs().CreateSoundBufferFromWaveFile(2, path.c_str()), 2) << vxs().GetLastErrorMessage();
    } else {
        Create(2, image);
    }
    ASSERT_EQ(vxs().PlaySoundBuffer(2, 0), 0);
    Sleep(seconds + 0.35);

    const Recording r = Finish();
    const auto bursts = FindBursts(r);
    ASSERT_EQ(bursts.size(), 1u) << Describe(r, bursts);
    const Burst& b = bursts[0];
    EXPECT_NEAR(r.Seconds(b.end - b.begin), seconds, 0.05);
    EXPECT_NEAR(r.Frequency(b.begin, b.end), 600.0, 20.0);
    const std::size_t from = b.begin + r.Samples(0.05);
    const std::size_t to = b.end - r.Samples(0.05);
    EXPECT_GT(r.Rms(from, to), 0.3);
    // The samples were read as what they are: a clean sine.
    EXPECT_GT(r.ToneShare(from, to, 600.0), 0.97);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FormatPlayback,
    ::testing::Values(
        FormatCase{"Mono8At22050", {1, 22050, 8}},
        FormatCase{"Mono16At11025WrongBytesPerSecond", {1, 11025, 16},
                   [](Image& i) { vxstest::PutLe32(i, 28, 44100 * 4); }},
        FormatCase{"Stereo8At44100", {2, 44100, 8}},
        FormatCase{"Stereo16At48000", {2, 48000, 16}},
        FormatCase{"ThreeChannelHeaderAsStereo", {2, 32000, 16}, [](Image& i) { vxstest::PutLe16(i, 22, 3); }},
        FormatCase{"FromFile", {1, 44100, 16}, [](Image&) {}, true}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
