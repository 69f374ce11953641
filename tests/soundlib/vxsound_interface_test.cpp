// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The sound library through its C interface, as a foreign caller sees it:
// result codes and last-error texts of every export, on the null output.

#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/soundlib/vxsound_api.h"
#include "tests/soundlib/wav_image.h"
#include "tests/support/temp_dirs.h"

namespace {

using vxstest::PcmFormat;
using vxstest::PutLe16;
using vxstest::PutLe32;
using vxstest::ToneImage;
using vxstest::VxsApi;
using Image = std::vector<std::uint8_t>;

// The Windows-1250 bytes of a UTF-8 text, as iconv encodes it.
std::string Cp1250(std::string_view utf8) {
    // The target encoding is the first argument of iconv_open, the source the second.
    iconv_t cd = iconv_open("WINDOWS-1250", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv has no WINDOWS-1250";
        return {};
    }
    std::string in(utf8);
    // Windows-1250 needs one byte per character and UTF-8 at least one, so the output can't
    // outgrow the input.
    std::string out(in.size() + 1, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = in.size();
    size_t outLeft = out.size();
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
        ADD_FAILURE() << "not encodable in Windows-1250: " << utf8;
    iconv_close(cd);
    // The call to iconv lowers outLeft by what it wrote. For \"není\", 5 bytes in UTF-8, the
    // buffer has 6 bytes, 2 are left over and 4 remain as the result.
    out.resize(out.size() - outLeft);
    return out;
}

std::string NotInitialised(std::string_view function) {
    return Cp1250(std::string(function) + ": Knihovna VXSound.dll není zinicializovaná");
}

// The same text serves a free number of the table and a number outside it. The blanks around the
// number belong to the text, which is compared byte for byte.
std::string NoBuffer(std::string_view function, std::int32_t number) {
    return Cp1250(std::string(function) + ": Buffer zadaného čísla (  " + std::to_string(number) + " ) neexistuje !");
}

std::string BufferExists(std::string_view function, std::int32_t number) {
    return Cp1250(std::string(function) + ": Buffer zadaného čísla (  " + std::to_string(number) + " ) již existuje !");
}

// Takes the name in UTF-8 and encodes it with the rest. A name with bytes that iconv can't convert
// fails the test here, so such a part has to be appended by the caller in its expected form.
std::string FileNotLoaded(std::string_view fileName) {
    return Cp1250("VxsDll_CreateSoundBufferFromWaveFile: Nepodařilo se načíst do paměti soubor:  " +
                  std::string(fileName));
}

// The closing bracket and the blank after it are part of the expected texts. These constants stay
// in UTF-8 and are converted where they are compared.
const std::string kMemSizeText = "VxsDll_CreateSoundBuffer: Chybná hodnota parametru MemSize) ";
const std::string kMemPointerText = "VxsDll_CreateSoundBuffer: Chybná hodnota parametru MemPointer) ";
const std::string kNotCreatedText = "VxsDll_CreateSoundBuffer: Nepodařilo se vytvořit buffer) ";

// A short 16-bit mono tone: 8820 bytes of samples.
const Image kTone = ToneImage({}, 0.1);

// On success the library returns the number it was given, so callers compare the result with that
// number; failures are negative.
std::int32_t Create(const VxsApi& vxs, std::int32_t number, const Image& image) {
    return vxs.CreateSoundBuffer(number, image.data(), static_cast<std::int32_t>(image.size()));
}

// The library on OpenAL's null output, whatever the environment selected.
const VxsApi* LoadOnNullOutput(std::string* error) {
    // Overwrites a value from outside. It has to come before the load, since the output is
    // selected from the environment at that time and the library is loaded once per process.
    setenv("ALSOFT_DRIVERS", "null", 1);
    return vxstest::LoadVxsApi(error);
}

class VxsLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        api_ = LoadOnNullOutput(&error);
        // A fatal failure in SetUp makes gtest skip the test body, so vxs() is not reached with a
        // null pointer. TearDown still runs and therefore checks the pointer itself.
        ASSERT_NE(api_, nullptr) << error;
    }
    // The library's state is process-wide: every case ends uninitialised.
    void TearDown() override {
        // Query 2 answers 0 or 1 without needing an initialised library and without changing the
        // error text, so it can decide whether there is something to close.
        if (api_ && api_->GetDsoundInfo(2) == 1) api_->DeinitDsound();
    }

    const VxsApi& vxs() const { return *api_; }
    // Returns a copy, so a text kept from before a call can be compared with the one after it,
    // even if the library reuses its buffer.
    std::string LastError() const { return vxs().GetLastErrorMessage(); }
    // Success is 255, the number of table entries, and not 0. The assertion ends only this helper,
    // not the test that called it.
    void Init() { ASSERT_EQ(vxs().InitDsound(nullptr), 255) << LastError(); }

    const VxsApi* api_ = nullptr;
};

// ---------------------------------------------------------------------------
// The state at load, checked in a process of its own that loads the library
// afresh: gtest's threadsafe death-test style runs the statement in a newly
// started copy of this program.

// Loads the library on the output that `drivers` selects and runs check, then
// ends the process: code 0 when check found nothing, else 1 after printing
// what it found.
[[noreturn]] void RunInFreshProcess(const char* drivers, const std::function<std::string(const VxsApi&)>& check) {
    setenv("ALSOFT_DRIVERS", drivers, 1);
    std::string error;
    const VxsApi* vxs = vxstest::LoadVxsApi(&error);
    // A load failure is treated like a finding of check: its text is printed and the process ends
    // with code 1.
    const std::string found = vxs ? check(*vxs) : error;
    std::fprintf(stderr, "%s\n", found.c_str());
    // _Exit flushes no streams, so the message is pushed out before it.
    std::fflush(stderr);
    std::_Exit(found.empty() ? 0 : 1);
}

// Gives an empty string for a condition that holds. The checks append their results, so one run
// lists the failures together, and an empty sum means success.
std::string Expect(bool ok, const std::string& what) { return ok ? std::string() : what + "; "; }

TEST(VxsLibraryAtLoad, ErrorTextIsOneSpaceUntilAFailure) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunInFreshProcess("null", [](const VxsApi& vxs) {
                    // The text at load can be read only before the first failure of the process,
                    // which is why this case needs a fresh one and reads the text first. The
                    // successes that follow must leave the single space alone; the second deinit
                    // is the first call to replace it.
                    std::string found = Expect(std::string(vxs.GetLastErrorMessage()) == " ", "text at load");
                    found += Expect(vxs.GetDsoundInfo(2) == 0, "query 2 before init");
                    found += Expect(vxs.InitDsound(nullptr) == 255, "init");
                    found += Expect(vxs.GetDsoundInfo(2) == 1, "query 2 after init");
                    found += Expect(vxs.DeinitDsound() == 0, "deinit");
                    found += Expect(std::string(vxs.GetLastErrorMessage()) == " ", "text after successes");
                    found += Expect(vxs.DeinitDsound() == -1, "second deinit");
                    found += Expect(vxs.GetLastErrorMessage() == NotInitialised("VxsDll_DeinitDsound"),
                                    "text after a failure");
                    return found;
                }),
                ::testing::ExitedWithCode(0), "");
}

TEST(VxsLibraryAtLoad, OutputThatCannotBeOpenedIsNoDriver) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A backend list naming none that exists: OpenAL has nothing to open.
    EXPECT_EXIT(RunInFreshProcess("no-such-backend", [](const VxsApi& vxs) {
                    // The code -5 belongs to the missing driver; a second init gives -1 instead.
                    std::string found = Expect(vxs.InitDsound(nullptr) == -5, "init result");
                    found += Expect(vxs.GetLastErrorMessage() ==
                                        Cp1250("VxsDll_InitDsound: Žádný zvukový ovladač požadovaného typu "
                                               "(Wave výstup) není k dispozici"),
                                    "init text");
                    // A failed init must not leave the library half open: query 2 still answers 0,
                    // and a play is refused with -1 for the missing initialisation, not with -2
                    // for the missing buffer.
                    found += Expect(vxs.GetDsoundInfo(2) == 0, "still uninitialised");
                    found += Expect(vxs.PlaySoundBuffer(1, 0) == -1, "play after the failed init");
                    return found;
                }),
                ::testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------------------
// Exports that need an initialised library.

struct Call {
    // The label becomes the last part of the test's name, so it must be unique in the suite and
    // made of letters, digits or underscores. The function field is the prefix expected in the
    // error text.
    const char* label;
    const char* function;
    std::function<std::int32_t(const VxsApi&)> call;
};

// Lets gtest print the label for a parameter where it would otherwise dump the object's bytes.
std::ostream& operator<<(std::ostream& os, const Call& c) { return os << c.label; }

class WithoutInit : public VxsLibrary, public ::testing::WithParamInterface<Call> {};

TEST_P(WithoutInit, GivesMinusOneAndNamesTheFunction) {
    const Call& c = GetParam();
    EXPECT_EQ(c.call(vxs()), -1);
    EXPECT_EQ(LastError(), NotInitialised(c.function));

    // Going through a whole init and deinit checks that closing brings back the refusals of the
    // state at load.
    Init();
    ASSERT_EQ(vxs().DeinitDsound(), 0);
    EXPECT_EQ(c.call(vxs()), -1) << "after deinit";
    EXPECT_EQ(LastError(), NotInitialised(c.function)) << "after deinit";
}

// CreateBadArguments, PlayBadMode and OutOfTable pass other wrong values as well. They must still
// give -1, so the initialisation check precedes those of number, mode and memory. Query 2 has no
// row, as it answers without initialisation, and neither has SetCooperativeLevel, which refuses
// with a code of its own.
INSTANTIATE_TEST_SUITE_P(
    Exports, WithoutInit,
    ::testing::Values(
        Call{"Deinit", "VxsDll_DeinitDsound", [](const VxsApi& v) { return v.DeinitDsound(); }},
        Call{"Info0", "VxsDll_GetDsoundInfo", [](const VxsApi& v) { return v.GetDsoundInfo(0); }},
        Call{"Info1", "VxsDll_GetDsoundInfo", [](const VxsApi& v) { return v.GetDsoundInfo(1); }},
        Call{"CreateFromFile", "VxsDll_CreateSoundBufferFromWaveFile",
             [](const VxsApi& v) { return v.CreateSoundBufferFromWaveFile(1, "/nonexistent/x.wav"); }},
        Call{"Create", "VxsDll_CreateSoundBuffer", [](const VxsApi& v) { return Create(v, 1, kTone); }},
        Call{"CreateBadArguments", "VxsDll_CreateSoundBuffer",
             [](const VxsApi& v) { return v.CreateSoundBuffer(-7, nullptr, 0); }},
        Call{"Destroy", "VxsDll_DestroySoundBuffer", [](const VxsApi& v) { return v.DestroySoundBuffer(1); }},
        Call{"Play", "VxsDll_PlaySoundBuffer", [](const VxsApi& v) { return v.PlaySoundBuffer(1, 0); }},
        Call{"PlayBadMode", "VxsDll_PlaySoundBuffer", [](const VxsApi& v) { return v.PlaySoundBuffer(1, 2); }},
        Call{"Stop", "VxsDll_StopSoundBuffer", [](const VxsApi& v) { return v.StopSoundBuffer(1); }},
        Call{"StopAll", "VxsDll_StopAllSounds", [](const VxsApi& v) { return v.StopAllSounds(); }},
        Call{"GetPosition", "VxsDll_GetSoundBufferPosition",
             [](const VxsApi& v) { return v.GetSoundBufferPosition(1); }},
        Call{"SetPosition", "VxsDll_SetSoundBufferPosition",
             [](const VxsApi& v) { return v.SetSoundBufferPosition(1, 0); }},
        Call{"SetVolume", "VxsDll_SetSoundBufferVolume",
             [](const VxsApi& v) { return v.SetSoundBufferVolume(1, 0); }},
        Call{"OutOfTable", "VxsDll_PlaySoundBuffer", [](const VxsApi& v) { return v.PlaySoundBuffer(-1, 0); }}),
    [](const auto& p) { return std::string(p.param.label); });

// ---------------------------------------------------------------------------
// Operations on a number without a buffer: never created, destroyed, or
// outside the table.

struct BufferCall {
    const char* label;
    const char* function;
    // Unlike in Call, the number is an argument, since the test runs the same export over a list
    // of numbers.
    std::function<std::int32_t(const VxsApi&, std::int32_t)> call;
};

std::ostream& operator<<(std::ostream& os, const BufferCall& c) { return os << c.label; }

class WithoutBuffer : public VxsLibrary, public ::testing::WithParamInterface<BufferCall> {};

TEST_P(WithoutBuffer, GivesMinusTwoAndNamesTheNumber) {
    const BufferCall& c = GetParam();
    Init();
    // Buffer 1 stays in the table, so the refusals below can't come from an empty table. Number 7
    // is created and destroyed to stand for an entry that was used before.
    ASSERT_EQ(Create(vxs(), 1, kTone), 1) << LastError();
    ASSERT_EQ(Create(vxs(), 7, kTone), 7) << LastError();
    ASSERT_EQ(vxs().DestroySoundBuffer(7), 0);

    // In the table of 0 to 254, numbers 0, 2 and 254 were never filled and 7 was emptied; -1, 255
    // and the two extremes lie outside. All eight must give the same code and text, with the
    // number printed as passed, sign included.
    for (std::int32_t number : {0, 7, 2, 254, -1, 255, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(c.call(vxs(), number), -2);
        EXPECT_EQ(LastError(), NoBuffer(c.function, number));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Exports, WithoutBuffer,
    ::testing::Values(
        BufferCall{"Destroy", "VxsDll_DestroySoundBuffer",
                   [](const VxsApi& v, std::int32_t n) { return v.DestroySoundBuffer(n); }},
        BufferCall{"Play", "VxsDll_PlaySoundBuffer",
                   [](const VxsApi& v, std::int32_t n) { return v.PlaySoundBuffer(n, 0); }},
        // The number is checked before the mode.
        BufferCall{"PlayBadMode", "VxsDll_PlaySoundBuffer",
                   [](const VxsApi& v, std::int32_t n) { return v.PlaySoundBuffer(n, 2); }},
        BufferCall{"Stop", "VxsDll_StopSoundBuffer",
                   [](const VxsApi& v, std::int32_t n) { return v.StopSoundBuffer(n); }},
        BufferCall{"GetPosition", "VxsDll_GetSoundBufferPosition",
                   [](const VxsApi& v, std::int32_t n) { return v.GetSoundBufferPosition(n); }},
        BufferCall{"SetPosition", "VxsDll_SetSoundBufferPosition",
                   [](const VxsApi& v, std::int32_t n) { return v.SetSoundBufferPosition(n, 0); }},
        BufferCall{"SetVolume", "VxsDll_SetSoundBufferVolume",
                   [](const VxsApi& v, std::int32_t n) { return v.SetSoundBufferVolume(n, 0); }}),
    [](const auto& p) { return std::string(p.param.label); });

// ---------------------------------------------------------------------------
// Initialisation, the info queries and the table's lifecycle.

TEST_F(VxsLibrary, InfoQueries) {
    struct Case {
        bool initialised;
        std::int32_t query;
        std::int32_t result;
        std::string text;  // empty: the text stays as it was
    };
    const std::string wrongQuery = Cp1250("VxsDll_GetDsoundInfo: Chybná hodnota parametrů fce");
    // The rows without initialisation come first because the loop only ever initialises. A row
    // with false placed after one with true would meet an open library.
    const std::vector<Case> cases = {
        {false, 2, 0, ""},
        {false, 0, -1, NotInitialised("VxsDll_GetDsoundInfo")},
        {false, 1, -1, NotInitialised("VxsDll_GetDsoundInfo")},
        {true, 2, 1, ""},
        {true, 0, 255, ""},
        {true, 1, -2, wrongQuery},
        {true, -1, -2, wrongQuery},
        {true, 3, -2, wrongQuery},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "initialised " << c.initialised << ", query " << c.query);
        if (c.initialised && vxs().GetDsoundInfo(2) == 0) Init();
        // Number -5 is refused in both states, with -1 before init and -2 after it. That leaves a
        // text naming VxsDll_PlaySoundBuffer, against which a changed or an untouched text of the
        // query can be told apart.
        ASSERT_EQ(vxs().PlaySoundBuffer(-5, 9), c.initialised ? -2 : -1);  // some known text
        const std::string before = LastError();
        EXPECT_EQ(vxs().GetDsoundInfo(c.query), c.result);
        EXPECT_EQ(LastError(), c.text.empty() ? before : c.text);
    }
}

TEST_F(VxsLibrary, SecondInitKeepsDeviceAndBuffers) {
    Init();
    // The looped sound keeps the device in use during the second init, so a reopened device or an
    // emptied table would show in the calls after it.
    ASSERT_EQ(Create(vxs(), 5, kTone), 5);
    ASSERT_EQ(vxs().PlaySoundBuffer(5, 1), 0);

    EXPECT_EQ(vxs().InitDsound(nullptr), -1);
    EXPECT_EQ(LastError(), Cp1250("VxsDll_InitDsound: Inicializace knihovny VXSound.dll již byla provedena"));
    EXPECT_EQ(vxs().GetDsoundInfo(2), 1);
    // The refusal is the proof here: -2 says that number 5 is still taken.
    EXPECT_EQ(Create(vxs(), 5, kTone), -2);
    EXPECT_EQ(vxs().StopSoundBuffer(5), 0);
}

TEST_F(VxsLibrary, DeinitEmptiesEveryEntry) {
    Init();
    // Both ends of the table and one entry in the middle. Number 100 is then played in a loop, so
    // that the library is closed with a sound still running.
    for (std::int32_t number : {0, 100, 254}) ASSERT_EQ(Create(vxs(), number, kTone), number);
    ASSERT_EQ(vxs().PlaySoundBuffer(100, 1), 0);
    ASSERT_EQ(vxs().DeinitDsound(), 0);
    EXPECT_EQ(vxs().PlaySoundBuffer(100, 0), -1);

    Init();
    // Destroying is used as a probe: -2 means that the entry is empty. It runs after a new init,
    // because without one the answer would be -1 whatever the table held.
    for (std::int32_t number = 0; number < 255; ++number) ASSERT_EQ(vxs().DestroySoundBuffer(number), -2) << number;
}

TEST_F(VxsLibrary, EveryNumberOfTheTableHoldsABuffer) {
    Init();
    for (std::int32_t number = 0; number < 255; ++number) ASSERT_EQ(Create(vxs(), number, kTone), number) << LastError();
    // Looped play keeps all 255 buffers active together, so the stop and the deinit that follow
    // have to deal with a full table in use.
    for (std::int32_t number = 0; number < 255; ++number) ASSERT_EQ(vxs().PlaySoundBuffer(number, 1), 0);
    EXPECT_EQ(vxs().StopAllSounds(), 0);
    EXPECT_EQ(vxs().DeinitDsound(), 0);
}

TEST_F(VxsLibrary, SuccessfulCallsKeepTheLastErrorText) {
    Init();
    // Produces a known failure first. Number 3 is free at this point and is filled only by the
    // next call, so the same number serves the failure and the successes.
    ASSERT_EQ(vxs().PlaySoundBuffer(3, 0), -2);
    const std::string failure = LastError();

    // The order matters: the buffer has to exist for the calls up to its destruction, and the
    // library has to be open until the deinit. A step that failed would also replace the text
    // compared at the end.
    EXPECT_EQ(Create(vxs(), 3, kTone), 3);
    EXPECT_EQ(vxs().PlaySoundBuffer(3, 1), 0);
    EXPECT_EQ(vxs().PlaySoundBuffer(3, 0), 0);
    EXPECT_EQ(vxs().SetSoundBufferVolume(3, -600), 0);
    EXPECT_EQ(vxs().SetSoundBufferPosition(3, 100), 0);
    // The result is 0 although position 100 was set just before, so it must not be read as the
    // offset within the sound.
    EXPECT_EQ(vxs().GetSoundBufferPosition(3), 0);
    EXPECT_EQ(vxs().StopSoundBuffer(3), 0);
    EXPECT_EQ(vxs().StopAllSounds(), 0);
    EXPECT_EQ(vxs().GetDsoundInfo(0), 255);
    EXPECT_EQ(vxs().SetCooperativeLevel(nullptr), 0);
    // The result is left unchecked; what counts here is that the call doesn't touch the error
    // text.
    vxs().Beep();
    EXPECT_EQ(vxs().DestroySoundBuffer(3), 0);
    EXPECT_EQ(vxs().DeinitDsound(), 0);
    EXPECT_EQ(vxs().InitDsound(nullptr), 255);
    EXPECT_EQ(LastError(), failure);
}

TEST_F(VxsLibrary, CooperativeLevelNeedsADevice) {
    ASSERT_EQ(vxs().PlaySoundBuffer(1, 0), -1);
    const std::string before = LastError();
    // The code has its top bit set and is negative as a 32-bit signed value, hence the cast before
    // comparing. Unlike the exports listed in WithoutInit, this one fails without writing an error
    // text.
    EXPECT_EQ(static_cast<std::uint32_t>(vxs().SetCooperativeLevel(nullptr)), 0x88780032u);
    EXPECT_EQ(LastError(), before);

    Init();
    // The address of a plain int stands for a window: with a device open, null and a pointer to
    // something that is no window are both accepted.
    int window = 0;
    EXPECT_EQ(vxs().SetCooperativeLevel(nullptr), 0);
    EXPECT_EQ(vxs().SetCooperativeLevel(&window), 0);
}

// ---------------------------------------------------------------------------
// Buffer creation from a WAV image in memory.

struct ImageCase {
    const char* label;
    // A function and not a finished image, so the bytes are built when the test runs and not while
    // the cases are registered.
    std::function<Image()> image;
    std::int32_t expected;  // kAccepted or the code
    std::string text = "";  // UTF-8
    // Set where the size passed must differ from the image's real length, as for zero or negative
    // sizes.
    std::optional<std::int32_t> memSize = std::nullopt;  // else the image's length
    bool nullPointer = false;
};

// Positive, so it can't be confused with the negative error codes that share the expected field.
constexpr std::int32_t kAccepted = 9;  // the number created under

std::ostream& operator<<(std::ostream& os, const ImageCase& c) { return os << c.label; }

// A short tone in format f with its image changed by change.
std::function<Image()> Changed(PcmFormat f, std::function<void(Image&)> change) {
    // Captures by value, because the returned function outlives this call. Each run starts from a
    // new image, so a change doesn't carry over to another case.
    return [f, change] {
        Image image = ToneImage(f, 0.05);
        change(image);
        return image;
    };
}

// Offsets count from the start of the 44-byte WAV header: 20 is the format tag, 22 the channels,
// 32 the block alignment and 34 the bits per sample. Nothing else is adjusted, so the header may
// contradict itself, which is what many cases are about.
std::function<Image()> Field16(std::size_t offset, std::uint32_t value, PcmFormat f = {}) {
    return Changed(f, [=](Image& image) { PutLe16(image, offset, value); });
}

// The four-byte fields: 16 is the size of the format chunk, 24 the sample rate, 28 the bytes per
// second and 40 the size of the data.
std::function<Image()> Field32(std::size_t offset, std::uint32_t value, PcmFormat f = {}) {
    return Changed(f, [=](Image& image) { PutLe32(image, offset, value); });
}

std::function<Image()> Tone(PcmFormat f) {
    return Changed(f, [](Image&) {});
}

// Exactly `length` bytes of a tone's image.
std::function<Image()> Cut(std::size_t length) {
    return Changed({}, [=](Image& image) { image.resize(length); });
}

// A header for `bytes` bytes of samples, and those.
std::function<Image()> WithData(PcmFormat f, std::size_t bytes) {
    // The byte count is free of the format, so it can be 0 or end within a frame: 6 bytes of
    // 16-bit stereo are one frame of 4 bytes and half of another.
    return [f, bytes] { return vxstest::WavImage(f, Image(bytes, 0x80)); };
}

class CreateFromImage : public VxsLibrary, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(CreateFromImage, AcceptsWhatPlaysAndRefusesTheRest) {
    const ImageCase& c = GetParam();
    Init();
    const Image image = c.image();
    const std::int32_t size = c.memSize.value_or(static_cast<std::int32_t>(image.size()));
    const std::int32_t result = vxs().CreateSoundBuffer(kAccepted, c.nullPointer ? nullptr : image.data(), size);
    EXPECT_EQ(result, c.expected) << LastError();
    if (c.expected == kAccepted) {
        // Being accepted is not enough; the stored buffer must also play.
        EXPECT_EQ(vxs().PlaySoundBuffer(kAccepted, 0), 0);
        return;
    }
    EXPECT_EQ(LastError(), Cp1250(c.text));
    // Nothing was stored: the number takes a good image.
    EXPECT_EQ(vxs().DestroySoundBuffer(kAccepted), -2);
    EXPECT_EQ(Create(vxs(), kAccepted, kTone), kAccepted) << LastError();
}

const PcmFormat kStereo16{2, 44100, 16};
constexpr std::size_t kShortToneImage = 44 + 4410;  // Tone({}): 0.05 s

// The expected codes show the order of checks. Size comes first: zero with a null pointer gives
// -3, and a null pointer with a good size -4. An image must hold its 44 header bytes and the data
// they announce, so 4453 of 4454 bytes give -3. A data size of 0xFFFFFFF0 plus 44 would wrap to 28
// in 32 bits and must still be refused. Formats that can't be played give -5. Three channels pass
// as stereo because the block alignment is left at 4, while six channels with an alignment of 12
// don't.
INSTANTIATE_TEST_SUITE_P(
    Images, CreateFromImage,
    ::testing::Values(
        ImageCase{"Mono16", Tone({1, 44100, 16}), kAccepted},
        ImageCase{"Mono8", Tone({1, 22050, 8}), kAccepted},
        ImageCase{"Stereo8", Tone({2, 11025, 8}), kAccepted},
        ImageCase{"Stereo16At48k", Tone({2, 48000, 16}), kAccepted},
        ImageCase{"Rate8000", Tone({1, 8000, 16}), kAccepted},
        ImageCase{"OneFrame", WithData({1, 44100, 16}, 2), kAccepted},
        ImageCase{"TagsNotChecked", Changed({}, [](Image& i) {
                      // Overwrites the four chunk names of the header, RIFF, WAVE, fmt and data.
                      // The image is still accepted, so the fields are found by their fixed
                      // offsets and not by searching for chunks.
                      for (std::size_t offset : {0, 8, 12, 36}) std::memcpy(i.data() + offset, "XYZW", 4);
                  }), kAccepted},
        ImageCase{"FormatTagNotChecked", Field16(20, 0x55), kAccepted},
        ImageCase{"FormatChunkSizeNotRead", Field32(16, 18), kAccepted},
        ImageCase{"BytesPerSecondIgnored", Field32(28, 1), kAccepted},
        ImageCase{"ThreeChannelsAsStereo", Field16(22, 3, kStereo16), kAccepted},
        ImageCase{"NoChannelsAsMono", Field16(22, 0), kAccepted},
        ImageCase{"ImageLongerThanItsData", Changed({}, [](Image& i) { i.resize(i.size() + 100, 0x11); }),
                  kAccepted},
        ImageCase{.label = "SizeZeroNullPointer", .image = Tone({}), .expected = -3, .text = kMemSizeText,
                  .memSize = 0, .nullPointer = true},
        ImageCase{.label = "SizeNegative", .image = Tone({}), .expected = -3, .text = kMemSizeText,
                  .memSize = -5},
        ImageCase{.label = "NullPointer", .image = Tone({}), .expected = -4, .text = kMemPointerText,
                  .nullPointer = true},
        ImageCase{"ShorterThanHeader", Cut(43), -3, kMemSizeText},
        ImageCase{"ShorterThanItsData", Cut(kShortToneImage - 1), -3, kMemSizeText},
        ImageCase{"DataSizeFarBeyondImage", Field32(40, 0xFFFFFFF0u), -3, kMemSizeText},
        ImageCase{"NoData", WithData({}, 0), -5, kNotCreatedText},
        ImageCase{"PartialFrame", WithData(kStereo16, 6), -5, kNotCreatedText},
        ImageCase{"Bits0", Field16(34, 0), -5, kNotCreatedText},
        ImageCase{"Bits12", Field16(34, 12), -5, kNotCreatedText},
        ImageCase{"Bits24", Changed({}, [](Image& i) { PutLe16(i, 34, 24); PutLe16(i, 32, 3); }), -5,
                  kNotCreatedText},
        ImageCase{"Bits32", Changed({}, [](Image& i) { PutLe16(i, 34, 32); PutLe16(i, 32, 4); }), -5,
                  kNotCreatedText},
        ImageCase{"BlockAlignZero", Field16(32, 0), -5, kNotCreatedText},
        ImageCase{"BlockAlignTooLarge", Field16(32, 4), -5, kNotCreatedText},
        ImageCase{"SixChannelsInOneBlock", Changed({}, [](Image& i) { PutLe16(i, 22, 6); PutLe16(i, 32, 12); }),
                  -5, kNotCreatedText},
        ImageCase{"RateZero", Field32(24, 0), -5, kNotCreatedText},
        ImageCase{"RateTooHigh", Field32(24, 1000000), -5, kNotCreatedText}),
    [](const auto& p) { return std::string(p.param.label); });

TEST_F(VxsLibrary, CreationUnderATakenOrForeignNumber) {
    Init();
    const Image longer = ToneImage({}, 0.5);  // 44100 bytes of samples
    ASSERT_EQ(Create(vxs(), 4, longer), 4);
    const testsupport::TempDir dir;
    // A file that loads well, so the number is the only thing left to refuse.
    const std::string file = dir.Write("short.wav", std::string(kTone.begin(), kTone.end())).string();

    // A taken number gives -2 from memory but -3 from a file; the text differs only in the
    // function's name.
    EXPECT_EQ(Create(vxs(), 4, kTone), -2);
    EXPECT_EQ(LastError(), BufferExists("VxsDll_CreateSoundBuffer", 4));
    EXPECT_EQ(vxs().CreateSoundBufferFromWaveFile(4, file.c_str()), -3);
    EXPECT_EQ(LastError(), BufferExists("VxsDll_CreateSoundBufferFromWaveFile", 4));
    // Still the longer sound: a position past the short one's end is taken.
    EXPECT_EQ(vxs().SetSoundBufferPosition(4, 40000), 0) << LastError();

    // Numbers outside the table get the code of a taken number but the text of a buffer that
    // doesn't exist. The text is therefore what tells the two cases apart.
    for (std::int32_t number : {-1, 255, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(Create(vxs(), number, kTone), -2);
        EXPECT_EQ(LastError(), NoBuffer("VxsDll_CreateSoundBuffer", number));
        EXPECT_EQ(vxs().CreateSoundBufferFromWaveFile(number, file.c_str()), -3);
        EXPECT_EQ(LastError(), NoBuffer("VxsDll_CreateSoundBufferFromWaveFile", number));
    }
}

TEST_F(VxsLibrary, ImageMayBeFreedRightAfterCreation) {
    Init();
    {
        Image image = ToneImage({}, 0.2);
        ASSERT_EQ(Create(vxs(), 2, image), 2);
        // Spoils the samples before the vector frees them at the end of the block. The library
        // must have made its own copy by then, as the calls below use the buffer when the image is
        // gone.
        std::memset(image.data(), 0xEE, image.size());
    }
    EXPECT_EQ(vxs().PlaySoundBuffer(2, 0), 0);
    // The tone has 0.2 * 44100 = 8820 samples of 2 bytes, 17640 in all, so 17000 lies near its
    // end.
    EXPECT_EQ(vxs().SetSoundBufferPosition(2, 17000), 0);
}

// ---------------------------------------------------------------------------
// Buffer creation from a WAV file.

class CreateFromFile : public VxsLibrary {
protected:
    std::string Write(const std::string& name, const Image& bytes) const {
        return dir_.Write(name, std::string(bytes.begin(), bytes.end())).string();
    }
    testsupport::TempDir dir_;
};

TEST_F(CreateFromFile, ReadsAWholeFile) {
    Init();
    const std::string path = Write("tone.wav", ToneImage({2, 22050, 16}, 0.2));
    EXPECT_EQ(vxs().CreateSoundBufferFromWaveFile(3, path.c_str()), 3) << LastError();
    // The file holds 0.2 * 22050 = 4410 frames of 4 bytes, 17640 in all. Position 17636 is the
    // start of the last frame, so accepting it shows that the full length was taken over.
    EXPECT_EQ(vxs().SetSoundBufferPosition(3, 17636), 0);
    EXPECT_EQ(vxs().PlaySoundBuffer(3, 0), 0);
}

TEST_F(CreateFromFile, RefusesWhatCannotBeLoadedAndNamesTheFile) {
    Init();
    Image badFormat = ToneImage({}, 0.1);
    // Sets the bits per sample to 12 in an otherwise good file. From memory the same header gives
    // -5; from a file it ends in the common -1.
    PutLe16(badFormat, 34, 12);
    Image huge = ToneImage({}, 0.01);
    // Announces about 2 GiB of data in a file that holds 0.01 s. The refusal must leave no buffer,
    // unlike the slightly short files in FileShorterThanItsDataLeavesTheBufferMade.
    PutLe32(huge, 40, 0x7FFFFFF0u);
    // Opening a named pipe for reading normally waits for a writer, and none comes here. The
    // library has to refuse it without waiting, or the case would hang.
    const std::string fifo = (dir_.path() / "fifo.wav").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    const std::vector<std::pair<const char*, std::string>> cases = {
        {"missing", (dir_.path() / "missing.wav").string()},
        {"empty", Write("empty.wav", {})},
        {"shorter than the header", Write("43.wav", Image(kTone.begin(), kTone.begin() + 43))},
        {"data size far beyond the file", Write("huge.wav", huge)},
        {"format that cannot play", Write("bits12.wav", badFormat)},
        {"directory", dir_.str()},
        {"named pipe", fifo},
    };
    for (const auto& [label, path] : cases) {
        SCOPED_TRACE(label);
        // The seven causes share one code and one text, so a caller can't tell them apart. Number
        // 6 serves all rows, which works because no row stores a buffer.
        EXPECT_EQ(vxs().CreateSoundBufferFromWaveFile(6, path.c_str()), -1);
        EXPECT_EQ(LastError(), FileNotLoaded(path));
        EXPECT_EQ(vxs().DestroySoundBuffer(6), -2) << "no buffer was stored";
    }
}

// The buffer is made before the samples are read: a file that ends early
// leaves it in the table, holding what the file had, until it is destroyed.
TEST_F(CreateFromFile, FileShorterThanItsDataLeavesTheBufferMade) {
    Init();
    const Image tone = ToneImage({}, 0.1);
    // The full image has 44 + 8820 = 8864 bytes, so the rows use files of 8863 and 44 bytes, both
    // with a header that still announces 8820.
    const std::vector<std::pair<const char*, std::size_t>> cases = {
        {"one byte short", tone.size() - 1},
        {"header only", std::size_t{44}},
    };
    for (const auto& [label, length] : cases) {
        SCOPED_TRACE(label);
        const std::string path = Write("truncated.wav", Image(tone.begin(), tone.begin() + static_cast<long>(length)));
        EXPECT_EQ(vxs().CreateSoundBufferFromWaveFile(6, path.c_str()), -1);
        EXPECT_EQ(LastError(), FileNotLoaded(path));
        // The first call failed with -1, yet the same call now finds the number taken. A caller
        // that wants to try again has to destroy the buffer first.
        EXPECT_EQ(vxs().CreateSoundBufferFromWaveFile(6, path.c_str()), -3);
        EXPECT_EQ(LastError(), BufferExists("VxsDll_CreateSoundBufferFromWaveFile", 6));
        // Position 8864 - 44 - 2 = 8818, tried next, is the start of the last sample. It is
        // accepted even for the file that had no samples, so the buffer's length comes from the
        // header.
        EXPECT_EQ(Create(vxs(), 6, kTone), -2);
        // The buffer has the header's size, and plays.
        EXPECT_EQ(vxs().SetSoundBufferPosition(6, static_cast<std::int32_t>(tone.size() - 44 - 2)), 0);
        EXPECT_EQ(vxs().PlaySoundBuffer(6, 0), 0);
        // Frees the number for the next row, whose first creation would otherwise give -3 in place
        // of -1.
        EXPECT_EQ(vxs().DestroySoundBuffer(6), 0);
        EXPECT_EQ(vxs().DestroySoundBuffer(6), -2);
    }
}

TEST_F(CreateFromFile, MessageIsCutToTheTextSize) {
    Init();
    // The name alone has 13 + 400 + 4 = 417 characters, so the message passes the limit whatever
    // its prefix.
    const std::string longName = "/nonexistent/" + std::string(400, 'a') + ".wav";
    ASSERT_EQ(vxs().CreateSoundBufferFromWaveFile(6, longName.c_str()), -1);
    const std::string full = FileNotLoaded(longName);
    // At most 255 bytes of text are kept. The cut is made on the encoded form, where a character
    // is one byte, so no letter is split.
    EXPECT_EQ(LastError(), full.substr(0, 255));

    // A null name is refused like a file that can't be loaded, and the message shows it as an
    // empty name.
    EXPECT_EQ(vxs().CreateSoundBufferFromWaveFile(6, nullptr), -1);
    EXPECT_EQ(LastError(), FileNotLoaded(""));
}

TEST_F(CreateFromFile, NameIsEncodedLikeTheMessage) {
    Init();
    const std::string czech = "/nonexistent/ÁáČčĎďÉéĚěÍíŇňÓóŘřŠšŤťÚúŮůÝýŽž";
    // Characters without a Czech letter's code, and bytes that are no UTF-8,
    // are shown as "?".
    const std::string name = czech + "ß€\xFF.wav";
    ASSERT_EQ(vxs().CreateSoundBufferFromWaveFile(6, name.c_str()), -1);
    // One \"?\" stands for each of the three: ß with two UTF-8 bytes, € with three, and the single
    // byte FF. They are appended after the conversion because Cp1250 would encode ß and €, which
    // Windows-1250 does have, and would fail on FF.
    EXPECT_EQ(LastError(), FileNotLoaded(czech) + "???.wav");
}

// ---------------------------------------------------------------------------
// Play modes, positions and volumes on an existing buffer.

TEST_F(VxsLibrary, PlayTakesModeZeroOrOne) {
    Init();
    ASSERT_EQ(Create(vxs(), 1, kTone), 1);
    const std::string modeText = Cp1250("VxsDll_PlaySoundBuffer: Chybná hodnota parametru MODE ");
    for (std::int32_t mode : {2, -1, INT_MIN}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(vxs().PlaySoundBuffer(1, mode), -3);
        EXPECT_EQ(LastError(), modeText);
    }
    EXPECT_EQ(vxs().PlaySoundBuffer(1, 1), 0);
    // Changes from looped play to a single play without a stop in between. The wrong mode after it
    // is refused in the same way as on an idle buffer.
    EXPECT_EQ(vxs().PlaySoundBuffer(1, 0), 0) << "a playing buffer";
    EXPECT_EQ(vxs().PlaySoundBuffer(1, 2), -3) << "a playing buffer";
}

TEST_F(VxsLibrary, PositionLiesWithinTheSound) {
    Init();
    ASSERT_EQ(Create(vxs(), 1, kTone), 1);  // 8820 bytes
    const std::string refused =
        Cp1250("VxsDll_SetSoundBufferPosition: Nepodařilo se nastavit pozici na požadovanou hodnotu");
    // Positions are bytes from 0 to 8819. The last of them, 8819, falls inside a 16-bit sample and
    // is still taken; 8820, the length itself, is the first one refused.
    const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {
        {0, 0}, {8818, 0}, {8819, 0}, {8820, -3}, {100000, -3}, {-1, -3}, {INT_MIN, -3},
    };
    // The limits must not depend on whether the sound is running, so the same table is tried on an
    // idle and on a looping buffer.
    for (bool playing : {false, true}) {
        if (playing) {
            ASSERT_EQ(vxs().PlaySoundBuffer(1, 1), 0);
        }
        for (const auto& [position, result] : cases) {
            SCOPED_TRACE(::testing::Message() << "position " << position << ", playing " << playing);
            // Leaves a text from another function. Without it, the refusal text of one row would
            // still stand in the next and hide whether the call wrote it.
            ASSERT_EQ(vxs().PlaySoundBuffer(-1, 0), -2);  // some other text
            const std::string before = LastError();
            EXPECT_EQ(vxs().SetSoundBufferPosition(1, position), result);
            EXPECT_EQ(LastError(), result == 0 ? before : refused);
            // Gives 0 after accepted and refused positions alike, playing or not.
            EXPECT_EQ(vxs().GetSoundBufferPosition(1), 0);
        }
    }
}

TEST_F(VxsLibrary, VolumeRunsFromZeroToMinusTenThousand) {
    Init();
    ASSERT_EQ(Create(vxs(), 1, kTone), 1);
    const std::string refused =
        Cp1250("VxsDll_SetSoundBufferVolume: Nepodařilo se nastavit hlasitost na požadovanou hodnotu");
    // Both limits are included, 0 and -10000, and their outer neighbours 1 and -10001 are refused.
    // INT_MIN and INT_MAX check that extreme values are compared without wrapping into the range.
    const std::vector<std::pair<std::int32_t, std::int32_t>> cases = {
        {0, 0}, {-600, 0}, {-10000, 0}, {-9999, 0}, {1, -4}, {-10001, -4}, {INT_MAX, -4}, {INT_MIN, -4},
    };
    for (const auto& [volume, result] : cases) {
        SCOPED_TRACE(volume);
        // As in the position test, a failed play puts a foreign text in place, so an accepted
        // volume must leave it and a refused one must replace it.
        ASSERT_EQ(vxs().PlaySoundBuffer(-1, 0), -2);
        const std::string before = LastError();
        EXPECT_EQ(vxs().SetSoundBufferVolume(1, volume), result);
        EXPECT_EQ(LastError(), result == 0 ? before : refused);
    }
}

TEST_F(VxsLibrary, DestroyedNumberTakesANewBuffer) {
    Init();
    ASSERT_EQ(Create(vxs(), 1, kTone), 1);
    // The buffer is destroyed while its sound loops, so the library has to end the playback
    // itself. The number is then empty at once and can be filled again without a new init.
    ASSERT_EQ(vxs().PlaySoundBuffer(1, 1), 0);
    EXPECT_EQ(vxs().DestroySoundBuffer(1), 0);
    EXPECT_EQ(vxs().StopSoundBuffer(1), -2);
    EXPECT_EQ(Create(vxs(), 1, kTone), 1);
    EXPECT_EQ(vxs().PlaySoundBuffer(1, 0), 0);
}

}  // namespace
