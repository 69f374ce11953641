// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The sound layer's life cycle, its checks of buffer numbers, modes and
// volumes, and its reports of what the library refuses, on OpenAL's null
// output.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/sound/layer_fixture.h"

namespace {

using soundtest::InternalError;
using testsupport::Kind30;
using testsupport::ReportEvent;
using Events = std::vector<ReportEvent>;

using SoundLayer = soundtest::LayerTest;

TEST_F(SoundLayer, NullOutputIsNoWaveOutput) {
    // The fixture's SetUp has already forced the flag to false, so the module is started once more
    // to replace that forced value with a detected one. Without this line the expectation would
    // only see what the setter wrote.
    Vxs_ModuleStart();
    EXPECT_FALSE(Vxs_WaveOutputPresent());
}

// A machine whose OpenAL has no output to open: OpenAL's wave writer without
// a file to write. Runs in a process of its own, as OpenAL reads its
// configuration once.
TEST(SoundWithoutDevice, ReportsTheMissingDriverAndHasNoWaveOutput) {
    // The threadsafe style starts the test program afresh for the child, so OpenAL reads the
    // environment set in the lambda and not a configuration loaded by an earlier case.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [] {
        testsupport::TempDir home;
        // An empty file name takes the wave writer away, whatever else is configured.
        const auto conf = home.Write("alsoft.conf", "[wave]\nfile=\n");
        // Both variables point at the temporary folder, which keeps a user's own OpenAL
        // configuration out of the result. All four must be set before Vxs_ModuleStart, the first
        // call here that may make OpenAL look for devices.
        setenv("HOME", home.str().c_str(), 1);
        setenv("XDG_CONFIG_HOME", home.str().c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        testsupport::ReportRecorder rec;
        Vxs_ModuleStart();
        const bool wave = Vxs_WaveOutputPresent();
        const bool initialised = Vxs_init();
        const Events expected =
            Kind30("VxsDll_InitDsound: Žádný zvukový ovladač požadovaného typu (Wave výstup) není k dispozici");
        // The events must equal the one expected report exactly, so a report from the module start
        // or from the wave output query fails the case as well as a wrong text.
        const bool ok = !wave && !initialised && !Vxs_IsInitialized() && rec.events == expected;
        if (!ok) {
            std::fprintf(stderr, "wave output %d, initialised %d, reports:\n", wave, initialised);
            for (const std::string& text : rec.Texts()) std::fprintf(stderr, "  %s\n", text.c_str());
        }
        // The exit code is what carries the result back: a failed gtest expectation in the child
        // would not count in the parent. The texts printed above appear in the parent's failure
        // message.
        std::_Exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

TEST_F(SoundLayer, InitAndDeinit) {
    EXPECT_FALSE(Vxs_IsInitialized());
    Init();
    EXPECT_TRUE(Vxs_IsInitialized());
    EXPECT_EQ(Vxs_GetBufferCount(), 255);
    EXPECT_TRUE(Vxs_deinit());
    EXPECT_FALSE(Vxs_IsInitialized());
    EXPECT_EQ(rec.events, Events{});

    // The library's own texts, in UTF-8.
    EXPECT_FALSE(Vxs_deinit());
    EXPECT_EQ(rec.events, Kind30("VxsDll_DeinitDsound: Knihovna VXSound.dll není zinicializovaná"));
    rec.Clear();
    // The count is asked of the library, which is why the report below carries the name
    // VxsDll_GetDsoundInfo and not the layer's own function.
    EXPECT_EQ(Vxs_GetBufferCount(), -1);
    EXPECT_EQ(rec.events, Kind30("VxsDll_GetDsoundInfo: Knihovna VXSound.dll není zinicializovaná"));
}

TEST_F(SoundLayer, SecondInitIsReportedAndKeepsTheBuffers) {
    Init();
    ASSERT_EQ(Create("a.wav"), 1);
    EXPECT_FALSE(Vxs_init());
    EXPECT_EQ(rec.events, Kind30("VxsDll_InitDsound: Inicializace knihovny VXSound.dll již byla provedena"));
    rec.Clear();
    // With no wave output the layer answers true to a play without calling the library. Switching
    // it on makes the next line prove that the library still holds buffer 1.
    Vxs_SetWaveOutputPresentForTesting(true);
    EXPECT_TRUE(VXS_PlaySoundBuffer(1, kVxsPlayOnce));
    EXPECT_EQ(Create("b.wav"), 2);
}

TEST_F(SoundLayer, InitAfterDeinitStartsTheNumbersAgain) {
    Init();
    ASSERT_EQ(Create("a.wav"), 1);
    ASSERT_EQ(Create("b.wav"), 2);
    ASSERT_TRUE(Vxs_deinit());
    Init();
    EXPECT_EQ(Create("b.wav"), 1);
}

// The three operations that take a buffer number.
struct BufferCall {
    const char* caller;
    std::function<bool(std::int32_t)> call;
};

const std::vector<BufferCall>& BufferCalls() {
    static const std::vector<BufferCall> calls = {
        {"VXS_PlaySoundBuffer", [](std::int32_t n) { return VXS_PlaySoundBuffer(n, kVxsPlayOnce); }},
        {"VXS_StopSoundBuffer", [](std::int32_t n) { return VXS_StopSoundBuffer(n); }},
        {"VXS_SetSoundBufferVolume", [](std::int32_t n) { return VXS_SetSoundBufferVolume(n, 50); }},
    };
    return calls;
}

TEST_F(SoundLayer, BufferNumberChecks) {
    // A null problem means that the call must succeed silently; otherwise it must fail with
    // exactly one text, the caller's name followed by the problem. Reports are cleared before each
    // call so that the three operations don't mix.
    const auto expect = [&](std::int32_t number, const char* problem) {
        for (const BufferCall& c : BufferCalls()) {
            rec.Clear();
            const bool ok = c.call(number);
            if (problem) {
                EXPECT_FALSE(ok) << c.caller << " " << number;
                EXPECT_EQ(rec.events, Kind30(std::string(c.caller) + problem)) << number;
            } else {
                EXPECT_TRUE(ok) << c.caller << " " << number;
                EXPECT_EQ(rec.events, Events{}) << c.caller << " " << number;
            }
        }
    };
    const char* const notInitialised = ": Nebyla provedena inicializace knihovny VXSound.DLL";
    const char* const badNumber = ": Chybná hodnota parametru BufferNumber";
    const char* const notCreated = ": Buffer zadaného čísla není vytvořen";

    expect(1, notInitialised);
    // Init asserts that no report is pending, so those of the refused calls have to go first.
    rec.Clear();
    Init();
    ASSERT_EQ(Create("a.wav"), 1);
    // A failed creation's code held by a caller lands with the wrong numbers.
    const std::int32_t failed = Vxs_CreateSoundBuffer("chybi.wav");
    ASSERT_EQ(failed, -3);
    rec.Clear();

    struct Case {
        std::int32_t number;
        const char* problem;
    };
    // The layer takes 1 to 32768 as well-formed numbers and calls the rest wrong. Within that
    // range a number without a buffer gets the other text, even 255 and 32768, which lie beyond
    // the library's own table of 0 to 254.
    const Case cases[] = {
        {1, nullptr},
        {0, badNumber},
        {failed, badNumber},
        {std::numeric_limits<std::int32_t>::min(), badNumber},
        {32769, badNumber},
        {2, notCreated},
        {254, notCreated},
        {255, notCreated},
        {32768, notCreated},
    };
    for (const Case& c : cases) expect(c.number, c.problem);

    // Number 1 was valid a moment ago. After the library is closed it must be reported as not
    // initialised, not as not created, so the initialisation check comes first.
    ASSERT_TRUE(Vxs_deinit());
    expect(1, notInitialised);
}

TEST_F(SoundLayer, PlayModes) {
    Init();
    ASSERT_EQ(Create("a.wav"), 1);
    Vxs_SetWaveOutputPresentForTesting(true);
    EXPECT_TRUE(VXS_PlaySoundBuffer(1, kVxsPlayOnce));
    EXPECT_TRUE(VXS_PlaySoundBuffer(1, kVxsPlayLooped));
    EXPECT_TRUE(VXS_StopSoundBuffer(1));
    EXPECT_EQ(rec.events, Events{});

    for (std::int32_t mode : {2, -1}) {
        rec.Clear();
        EXPECT_FALSE(VXS_PlaySoundBuffer(1, mode));
        EXPECT_EQ(rec.events, Kind30("VXS_PlaySoundBuffer: Chybná hodnota parametru MODE")) << mode;
    }
    // The number is checked before the mode.
    rec.Clear();
    EXPECT_FALSE(VXS_PlaySoundBuffer(2, 2));
    EXPECT_EQ(rec.events, Kind30("VXS_PlaySoundBuffer: Buffer zadaného čísla není vytvořen"));
}

TEST(SoundVolumeLevel, Table) {
    struct Level {
        std::int32_t volume;
        std::int32_t level;
    };
    // From volume 1 up the rows fit -(50 - 2 * volume / 5)² with an integer quotient: 3 gives 6 /
    // 5 = 1 and 49² = 2401, while 1 and 2 both give 0 and share -2500. Volume 0 stands apart at
    // -10000, and full volume is -100, not 0.
    const Level table[] = {{0, -10000}, {1, -2500}, {2, -2500}, {3, -2401}, {10, -2116},
                           {25, -1600}, {50, -900}, {75, -400},  {95, -144},  {100, -100}};
    for (const Level& l : table) EXPECT_EQ(Vxs_VolumeLevel(l.volume), l.level) << "volume " << l.volume;
}

TEST_F(SoundLayer, EveryVolumeReachesTheLibrary) {
    Init();
    ASSERT_EQ(Create("a.wav"), 1);
    // The library refuses levels above 0 and below -10000.
    for (std::int32_t volume = 0; volume <= 100; ++volume)
        EXPECT_TRUE(VXS_SetSoundBufferVolume(1, volume)) << volume;
    EXPECT_EQ(rec.events, Events{});
}

// Once the library has lost a buffer the layer created, whatever reaches the
// library is refused there; what the layer refuses itself never gets there.
class SoundLostBuffer : public SoundLayer {
protected:
    void SetUp() override {
        SoundLayer::SetUp();
        Init();
        ASSERT_EQ(Create("a.wav"), 1);
        // The buffer is destroyed directly in the library, past the layer, whose record still
        // lists number 1. The layer's own checks therefore pass, and the refusal has to come from
        // the library.
        ASSERT_EQ(VxsDll_DestroySoundBuffer(1), 0);
    }
};

TEST_F(SoundLostBuffer, LibraryRefusalsAreReported) {
    const Events playFailed = InternalError(30, "Vxs_PlaySoundBuffer: Nepodařilo se přehrát DirectSoundBuffer");
    const Events stopFailed =
        InternalError(31, "Vxs_StopSoundBuffer: Nepodařilo se ukončit přehrávání DirectSoundBufferu");
    const Events volumeFailed =
        Kind30("Vxs_SetSoundBufferVolume: Nepodařilo se nastavit uroveň hlasitosti DirectSoundBufferu");
    struct Case {
        const char* label;
        bool waveOutput;
        std::function<bool()> call;
        bool result;
        Events events;
    };
    // A play without wave output is the one row that succeeds: the layer skips the library and
    // reports nothing. Stop and volume go to the library with or without a wave output, so their
    // rows come in pairs with equal results.
    const Case cases[] = {
        {"play", true, [] { return VXS_PlaySoundBuffer(1, kVxsPlayLooped); }, false, playFailed},
        {"play without wave output", false, [] { return VXS_PlaySoundBuffer(1, kVxsPlayLooped); }, true, {}},
        {"stop", true, [] { return VXS_StopSoundBuffer(1); }, false, stopFailed},
        {"stop without wave output", false, [] { return VXS_StopSoundBuffer(1); }, false, stopFailed},
        {"volume", true, [] { return VXS_SetSoundBufferVolume(1, 100); }, false, volumeFailed},
        {"volume without wave output", false, [] { return VXS_SetSoundBufferVolume(1, 0); }, false, volumeFailed},
    };
    for (const Case& c : cases) {
        rec.Clear();
        Vxs_SetWaveOutputPresentForTesting(c.waveOutput);
        EXPECT_EQ(c.call(), c.result) << c.label;
        EXPECT_EQ(rec.events, c.events) << c.label;
    }
}

TEST_F(SoundLostBuffer, WrongModesAndVolumesNeverReachTheLibrary) {
    // With wave output on, a wrong mode that slipped through would reach the library and be
    // reported as internal error 30. The mode text below shows that the layer stopped it earlier.
    Vxs_SetWaveOutputPresentForTesting(true);
    EXPECT_FALSE(VXS_PlaySoundBuffer(1, 2));
    EXPECT_EQ(rec.events, Kind30("VXS_PlaySoundBuffer: Chybná hodnota parametru MODE"));
    for (std::int32_t volume : {-1, 101}) {
        rec.Clear();
        EXPECT_FALSE(VXS_SetSoundBufferVolume(1, volume));
        EXPECT_EQ(rec.events, Kind30("Vxs_SetSoundBufferVolume: Chybná hodnota parametru Volume")) << volume;
    }
}

}  // namespace
