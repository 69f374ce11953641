// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The sound generator: the WAV writer's header, the synthesised music and
// effects as the game reads them, the loop seam of the music, the reader of
// espeak-ng's WAV files and the preparation of the king's remarks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dirs.h"
#include "tools/sfx/audio.h"
#include "tools/sfx/effects.h"
#include "tools/sfx/speech.h"
#include "tools/sfx/synth.h"
#include "tools/sfx/wav_reader.h"
#include "tools/sfx/wav_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads two bytes, low byte first, as RIFF stores its numbers: 0x34, 0x12 gives 0x1234. The
// checked at() throws when the image is too short, so a bad offset ends the test with an exception
// instead of reading past the buffer.
std::uint16_t U16At(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

// Each byte is widened to 32 unsigned bits before the shift. Left as a byte it would be promoted
// to int, and shifting a value of 128 or more by 24 would run into the sign bit.
std::uint32_t U32At(const Bytes& b, std::size_t at) {
    return std::uint32_t{b.at(at)} | std::uint32_t{b.at(at + 1)} << 8 |
           std::uint32_t{b.at(at + 2)} << 16 | std::uint32_t{b.at(at + 3)} << 24;
}

// Iterator arithmetic is not checked the way at() is, so four bytes must exist from the given
// offset on. ExpectCanonicalHeader makes sure of 44 bytes before it calls this.
std::string TagAt(const Bytes& b, std::size_t at) {
    return {b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + 4)};
}

// The header the game's sound library reads at fixed offsets.
void ExpectCanonicalHeader(const Bytes& image, std::uint32_t rate, std::size_t samples) {
    // The reads below rely on this length. A failed ASSERT leaves only this helper; the test that
    // called it carries on.
    ASSERT_GE(image.size(), 44u);
    EXPECT_EQ(TagAt(image, 0), "RIFF");
    // The RIFF size leaves out its own tag and size field, eight bytes: 44 + 2n - 8 = 36 + 2n. One
    // sample gives 38.
    EXPECT_EQ(U32At(image, 4), 36 + 2 * samples);
    EXPECT_EQ(TagAt(image, 8), "WAVE");
    EXPECT_EQ(TagAt(image, 12), "fmt ");
    EXPECT_EQ(U32At(image, 16), 16u);
    EXPECT_EQ(U16At(image, 20), 1u);
    EXPECT_EQ(U16At(image, 22), 1u);
    EXPECT_EQ(U32At(image, 24), rate);
    // Bytes per second for one channel of two bytes per sample. At 22050 Hz this is 44100, or
    // 0xAC44.
    EXPECT_EQ(U32At(image, 28), 2 * rate);
    EXPECT_EQ(U16At(image, 32), 2u);
    EXPECT_EQ(U16At(image, 34), 16u);
    EXPECT_EQ(TagAt(image, 36), "data");
    EXPECT_EQ(U32At(image, 40), 2 * samples);
    EXPECT_EQ(image.size(), 44 + 2 * samples);
}

// ---- writer ----

TEST(WavWriter, HeaderAndSamplesForEachCase) {
    struct Case {
        std::vector<std::int16_t> samples;
        std::uint32_t rate;
        Bytes data;  // the samples as they must follow the header
    };
    // The expected bytes pin little-endian two's complement: -1 becomes FF FF and -32768 becomes
    // 00 80. The empty case must still give a complete header, with a data size of 0.
    const Case cases[] = {
        {{}, 22050, {}},
        {{0x1234}, 22050, {0x34, 0x12}},
        {{-1, 32767, -32768}, 22050, {0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80}},
        {{1, -2}, 44100, {0x01, 0x00, 0xFE, 0xFF}},
        {{7}, 8000, {0x07, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples.size() << " samples at " << c.rate << " Hz");
        const Bytes image = sfx::EncodeWav(c.samples, c.rate);
        ExpectCanonicalHeader(image, c.rate, c.samples.size());
        EXPECT_EQ(Bytes(image.begin() + 44, image.end()), c.data);
    }
}

// Spells the bytes out so that a mistake shared by the encoder and the helpers above would still
// show. No rate is passed, so this also fixes the default: 0x22, 0x56 is 0x5622, or 22050. The
// sample 256 has unequal bytes, which makes a swapped order visible.
TEST(WavWriter, HeaderBytesOfOneSampleAtTheGamesRate) {
    const Bytes expected = {
        'R', 'I', 'F', 'F', 38, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
        16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0,
        2, 0, 16, 0, 'd', 'a', 't', 'a', 2, 0, 0, 0, 0x00, 0x01};
    EXPECT_EQ(sfx::EncodeWav(std::vector<std::int16_t>{256}), expected);
}

TEST(WavWriter, FileHoldsExactlyTheImage) {
    testsupport::TempDir dir;
    const std::vector<std::int16_t> samples = {3, -3, 1000, -1000, 0};
    std::string error;
    const auto path = dir.path() / "x.WAV";
    ASSERT_TRUE(sfx::WriteWavFile(path, samples, error)) << error;
    const Bytes image = sfx::EncodeWav(samples);
    const std::optional<std::string> content = testsupport::ReadFile(path);
    ASSERT_TRUE(content.has_value());
    EXPECT_EQ(Bytes(content->begin(), content->end()), image);
    // A successful write must not leave the .part name beside the finished file.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.WAV.part"));

    // The parent folder does not exist. The writer has to report that through its result and the
    // error text.
    EXPECT_FALSE(sfx::WriteWavFile(dir.path() / "missing" / "y.WAV", samples, error));
    EXPECT_FALSE(error.empty());
}

// ---- synthesised sounds ----

struct Expected {
    const char* path;
    double minSeconds, maxSeconds;
    double peakDb;
    bool loop;
};

// The ogre's blows come 600 ms apart: one blow must be over before the next.
const Expected kExpected[] = {
    {"SFXDATA/MUSIC/MUSIC.WAV", 30.0, 60.0, -6.0, true},
    {"SFXDATA/SFX/zed.WAV", 0.2, 0.4, -3.0, false},
    {"SFXDATA/SFX/error.WAV", 0.15, 0.35, -3.0, false},
    {"SFXDATA/SFX/ogreshw2.WAV", 1.0, 1.5, -3.0, false},
    {"SFXDATA/SFX/ogrebum.WAV", 0.3, 0.55, -3.0, false},
    {"SFXDATA/SFX/death.WAV", 0.8, 1.3, -3.0, false},
};

// GoogleTest finds this by argument-dependent lookup and prints the path in its messages; without
// it a parameter would appear as raw bytes.
void PrintTo(const Expected& e, std::ostream* os) { *os << e.path; }

// Searches by exact path and gives null when nothing matches. The pointer refers to an element of
// what SynthesisedSounds returns, so it relies on that table outliving the call.
const sfx::SynthSound* Find(std::string_view path) {
    for (const sfx::SynthSound& s : sfx::SynthesisedSounds())
        if (s.path == path) return &s;
    return nullptr;
}

// The music takes a moment to render; every test that needs it shares one.
const std::vector<std::int16_t>& Music() {
    // A function-local static is initialised on the first call only, so a run that filters out the
    // music tests does not pay for the rendering. The music path has to be in the table, because
    // the result of Find is used directly.
    static const std::vector<std::int16_t> music = Find("SFXDATA/MUSIC/MUSIC.WAV")->render();
    return music;
}

TEST(SynthesisedSounds, AreExactlyTheSixFilesOfTheGame) {
    std::set<std::string> expected, made;
    for (const Expected& e : kExpected) expected.insert(e.path);
    for (const sfx::SynthSound& s : sfx::SynthesisedSounds()) made.insert(std::string(s.path));
    // Comparing whole sets catches both a file that is missing and one that nobody expects, and
    // the order of the table does not matter.
    EXPECT_EQ(made, expected);
}

// Adds nothing of its own; TEST_P needs a fixture class that carries the parameter.
class SynthesisedSoundTest : public testing::TestWithParam<Expected> {};

TEST_P(SynthesisedSoundTest, IsACanonicalWavOfTheRightLengthAndLevel) {
    const Expected& e = GetParam();
    const sfx::SynthSound* sound = Find(e.path);
    ASSERT_NE(sound, nullptr);
    const std::vector<std::int16_t> pcm = e.loop ? Music() : sound->render();

    const Bytes image = sfx::EncodeWav(pcm);
    ExpectCanonicalHeader(image, 22050, pcm.size());

    const sfx::SoundStats st = sfx::Measure(pcm, 22050);
    EXPECT_GE(st.seconds, e.minSeconds);
    EXPECT_LE(st.seconds, e.maxSeconds);
    EXPECT_NEAR(st.peakDb, e.peakDb, 0.5);  // loud enough, and far from clipping
    // The peak alone would accept one loud spike in near silence. The average level shows that
    // there is sound over the length of the file.
    EXPECT_GT(st.rmsDb, -30.0);
    if (!e.loop) {
        // An effect that stops mid-swing clicks.
        EXPECT_LT(std::abs(pcm.back()), 100);
        // The start is held less strictly than the end, which leaves room for a sharp attack: 2000
        // of 32768 is about -24 dBFS, while the 100 allowed at the end is about -50 dBFS.
        EXPECT_LT(std::abs(pcm.front()), 2000);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, SynthesisedSoundTest, testing::ValuesIn(kExpected),
                         [](const testing::TestParamInfo<Expected>& p) {
                             // Test names may not contain slashes or dots, so only the bare file
                             // name is kept: SFXDATA/SFX/zed.WAV becomes zed.WAV and then zed.
                             // These names must stay distinct within the suite.
                             std::string name = p.param.path;
                             name = name.substr(name.rfind('/') + 1);
                             name = name.substr(0, name.find('.'));
                             return name;
                         });

TEST(SynthesisedSounds, EffectsAreTheSameOnEveryRun) {
    for (const Expected& e : kExpected) {
        if (e.loop) continue;  // one rendering of the music is enough for the tests
        SCOPED_TRACE(e.path);
        const sfx::SynthSound* sound = Find(e.path);
        ASSERT_NE(sound, nullptr);
        // The two renderings are compared sample by sample. State carried over from one call to
        // the next, such as a random generator that is not seeded afresh, would make them differ.
        EXPECT_EQ(sound->render(), sound->render());
    }
}

TEST(Music, LoopsWithoutAClickOrAGap) {
    const std::vector<std::int16_t>& music = Music();
    // The window of 0.05 seconds limits the seam figures to the neighbourhood of the wrap, so they
    // can be held against figures for the whole piece.
    const sfx::SeamStats seam = sfx::MeasureSeam(music, sfx::Samples(0.05));
    // The step from the last sample back to the first is an ordinary one.
    EXPECT_LE(seam.jump, seam.typicalStep);
    // No burst of large steps around the wrap either.
    EXPECT_LT(seam.seamStepRmsDb, seam.stepRmsDb + 6.0);
    // And the music does not fade out and in to get there.
    const sfx::SoundStats st = sfx::Measure(music, 22050);
    // Six decibels is a factor of two in amplitude: the level around the wrap must stay above half
    // of the overall level.
    EXPECT_GT(seam.seamRmsDb, st.rmsDb - 6.0);
}

TEST(Synth, AddWrappedLaysNotesRoundTheLoop) {
    struct Case {
        long offset;
        std::vector<float> expected;
    };
    // The loop has five places and the offset is taken round it. Offset 3 puts 1 and 2 at places 3
    // and 4, and the 3 lands on place 0. Offset -6 means place 4, just as -1 does; the plain C++
    // remainder of -6 by 5 is -1, so negative offsets need extra care.
    const Case cases[] = {
        {0, {1, 2, 3, 0, 0}},
        {3, {3, 0, 0, 1, 2}},
        {-1, {2, 3, 0, 0, 1}},
        {7, {0, 0, 1, 2, 3}},
        {-6, {2, 3, 0, 0, 1}},
    };
    const std::vector<float> note = {1, 2, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // A fresh loop of zeros for each case, because AddWrapped adds to what is already there.
        std::vector<float> loop(5);
        sfx::AddWrapped(loop, c.offset, note, 1.0);
        EXPECT_EQ(loop, c.expected);
    }
    // A note longer than the loop comes round again onto itself.
    std::vector<float> shortLoop(2);
    sfx::AddWrapped(shortLoop, 0, note, 2.0);
    // Place 0 receives the first and the third value, (1 + 3) * 2 = 8, and place 1 only the
    // second, 2 * 2 = 4.
    EXPECT_EQ(shortLoop, (std::vector<float>{8, 4}));
}

TEST(Synth, LoopReverbHasNoStartOrEnd) {
    // Reverb of a loop turned round by k equals the reverb turned round by k:
    // nothing marks where the file begins.
    const std::size_t n = sfx::Samples(3.0);
    std::vector<float> loop(n);
    sfx::Rng rng(5);
    // Three bursts of noise, 200 samples each. The last one ends 100 samples before the end of the
    // loop, so its reverb has to cross the seam for the comparison below to hold.
    for (std::size_t at : {std::size_t{100}, n / 3, n - 300})
        for (std::size_t i = 0; i < 200; ++i)
            loop[(at + i) % n] = static_cast<float>(rng.Bipolar());
    // Moves each sample k places later, with the tail coming round to the front.
    auto turned = [n](const std::vector<float>& x, std::size_t k) {
        std::vector<float> out(n);
        for (std::size_t i = 0; i < n; ++i) out[(i + k) % n] = x[i];
        return out;
    };
    const std::size_t shifts[] = {1, 777, n / 2};
    for (std::size_t k : shifts) {
        SCOPED_TRACE(k);
        // One copy gets its reverb first and is turned afterwards, the other the reverse. A delay
        // line that started out silent at index 0 would treat the two differently.
        std::vector<float> a = loop, b = turned(loop, k);
        sfx::LoopReverb(a, 0.5);
        sfx::LoopReverb(b, 0.5);
        a = turned(a, k);
        float worst = 0.0f;
        for (std::size_t i = 0; i < n; ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
        // The sums are formed in a different order in the two copies, so a little float rounding
        // is allowed instead of exact equality.
        EXPECT_LT(worst, 1e-5f);
    }
    // The burst just before the end rings on at the start.
    std::vector<float> late(n);
    // A single impulse ten samples before the end, in otherwise complete silence. Whatever is
    // found at the start can only be reverb that came round.
    late[n - 10] = 1.0f;
    sfx::LoopReverb(late, 1.0);
    float head = 0.0f;
    for (std::size_t i = 0; i < sfx::Samples(0.2); ++i) head = std::max(head, std::abs(late[i]));
    EXPECT_GT(head, 1e-3f);
}

// ---- reading espeak-ng's WAV files ----

struct Chunk {
    std::string tag;
    Bytes body;
};

void Put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Writes the low byte first, the order in which U32At reads.
void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The byte rate and block alignment are derived from the other values, so a chunk is consistent
// unless a test alters it: mono, 16 bits at 22050 Hz gives 44100 and 2.
Bytes Fmt(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
          std::size_t extra = 0) {
    Bytes b;
    Put16(b, format);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * channels * bits / 8);
    Put16(b, static_cast<std::uint16_t>(channels * bits / 8));
    Put16(b, bits);
    // Appends zeros after the 16 basic bytes. With extra = 2 they form an extension size of 0;
    // with 24 they make the 40 bytes that Extensible fills in.
    b.resize(16 + extra);
    return b;
}

Bytes Pcm16(std::initializer_list<std::int16_t> samples) {
    Bytes b;
    for (std::int16_t s : samples) Put16(b, static_cast<std::uint16_t>(s));
    return b;
}

// A RIFF file of the chunks, each padded to an even length unless it is the
// last one and unpaddedEnd is set.
Bytes Riff(const std::vector<Chunk>& chunks, bool unpaddedEnd = false) {
    Bytes body = {'W', 'A', 'V', 'E'};
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const Chunk& c = chunks[i];
        body.insert(body.end(), c.tag.begin(), c.tag.end());
        // The chunk size is that of the body without padding. A LIST body of 5 bytes records 5 but
        // takes up 6, and a reader that does not skip the odd byte looks for the next tag in the
        // wrong place.
        Put32(body, static_cast<std::uint32_t>(c.body.size()));
        body.insert(body.end(), c.body.begin(), c.body.end());
        if (c.body.size() % 2 && !(unpaddedEnd && i + 1 == chunks.size())) body.push_back(0);
    }
    Bytes out = {'R', 'I', 'F', 'F'};
    // Counts the WAVE tag, the chunk headers and any padding, but not the eight bytes in front.
    Put32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// In the extensible layout the tag 0xFFFE only says that the real format code stands at the start
// of the 16-byte sub-format at offset 24: 1 for integer PCM, 3 for float. The remaining sub-format
// bytes stay zero here.
Bytes Extensible(std::uint16_t subFormat) {
    Bytes b = Fmt(0xFFFE, 1, 16000, 16, 24);
    b[16] = 22;  // cbSize
    b[18] = 16;  // valid bits
    b[24] = static_cast<std::uint8_t>(subFormat);
    return b;
}

TEST(WavReader, FindsFormatAndDataAmongOtherChunks) {
    struct Case {
        const char* name;
        Bytes file;
        std::uint32_t rate;
        std::uint16_t channels, bits;
        // Values scaled to the range from -1 to just below 1, with the channels still interleaved
        // as in the file.
        std::vector<float> samples;
    };
    // 16-bit values are divided by 32768. 8-bit samples are unsigned around 128, so 0 becomes -1
    // and 192 becomes 0.5. The 24-bit bytes 00 00 C0 are -4194304, which over 8388608 is -0.5.
    // Three 16-bit values in stereo make one whole frame, and the third is dropped.
    const Case cases[] = {
        {"canonical", Riff({{"fmt ", Fmt(1, 1, 22050, 16)}, {"data", Pcm16({100, -200, 16384})}}),
         22050, 1, 16, {100 / 32768.f, -200 / 32768.f, 0.5f}},
        {"odd LIST chunk before fmt, fact after",
         Riff({{"LIST", {'I', 'N', 'F', 'O', 'x'}},
               {"fmt ", Fmt(1, 1, 22050, 16)},
               {"fact", {3, 0, 0, 0}},
               {"data", Pcm16({-32768, 32767})}}),
         22050, 1, 16, {-1.0f, 32767 / 32768.f}},
        {"fmt of 18 bytes",
         Riff({{"fmt ", Fmt(1, 1, 11025, 16, 2)}, {"data", Pcm16({8192})}}),
         11025, 1, 16, {0.25f}},
        {"data before fmt",
         Riff({{"data", Pcm16({-8192})}, {"fmt ", Fmt(1, 1, 22050, 16)}}),
         22050, 1, 16, {-0.25f}},
        {"stereo 44100",
         Riff({{"fmt ", Fmt(1, 2, 44100, 16)}, {"data", Pcm16({1, 2, 3, 4})}}),
         44100, 2, 16, {1 / 32768.f, 2 / 32768.f, 3 / 32768.f, 4 / 32768.f}},
        {"8 bits, odd last chunk unpadded",
         Riff({{"fmt ", Fmt(1, 1, 8000, 8)}, {"data", {128, 0, 192}}}, true), 8000, 1, 8,
         {0.0f, -1.0f, 0.5f}},
        {"24 bits",
         Riff({{"fmt ", Fmt(1, 1, 22050, 24)}, {"data", {0x00, 0x00, 0xC0, 0x00, 0x00, 0x40}}}),
         22050, 1, 24, {-0.5f, 0.5f}},
        {"extensible PCM", Riff({{"fmt ", Extensible(1)}, {"data", Pcm16({-16384})}}), 16000, 1, 16,
         {-0.5f}},
        {"partial last frame dropped",
         Riff({{"fmt ", Fmt(1, 2, 22050, 16)}, {"data", Pcm16({5, 6, 7})}}),
         22050, 2, 16, {5 / 32768.f, 6 / 32768.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::optional<sfx::PcmWav> wav = sfx::ParseWav(c.file, error);
        ASSERT_TRUE(wav.has_value()) << error;
        EXPECT_EQ(wav->sampleRate, c.rate);
        EXPECT_EQ(wav->channels, c.channels);
        EXPECT_EQ(wav->bitsPerSample, c.bits);
        // Exact comparison is fine: these integers fit a float, and dividing by a power of two
        // does not round.
        EXPECT_EQ(wav->samples, c.samples);
    }
}

TEST(WavReader, RefusesDamagedFiles) {
    // The damage below relies on this layout: the format body starts at byte 20, with the block
    // alignment at 32, and the data size stands at 40. Adding a chunk or changing the format
    // length would move those offsets.
    const Bytes good = Riff({{"fmt ", Fmt(1, 1, 22050, 16)}, {"data", Pcm16({1, 2, 3})}});
    Bytes dataTooLong = good;
    dataTooLong[40] = 200;  // the data chunk claims more than the RIFF chunk holds
    Bytes strayBytes = good;
    strayBytes.insert(strayBytes.end(), {'j', 'u', 'n', 'k'});
    strayBytes[4] += 4;  // counted by the RIFF size, too short for a chunk header
    Bytes notWave = good;
    notWave[8] = 'A';
    Bytes badAlign = good;
    // Mono with 16 bits needs an alignment of 2, so 4 contradicts the other fields.
    badAlign[32] = 4;

    struct Case {
        const char* name;
        Bytes file;
        // A fragment of the error text. It shows that the file was refused for the intended reason
        // and not by an earlier check.
        const char* message;
    };
    const Case cases[] = {
        {"empty", {}, "too short"},
        {"not WAVE", notWave, "not a RIFF WAVE"},
        {"data chunk past the end", dataTooLong, "runs past the end"},
        {"cut chunk header", strayBytes, "inside a chunk header"},
        {"no format chunk", Riff({{"data", Pcm16({1})}}), "no format chunk"},
        {"no data chunk", Riff({{"fmt ", Fmt(1, 1, 22050, 16)}}), "no data chunk"},
        {"short format chunk", Riff({{"fmt ", Bytes(14, 1)}, {"data", Pcm16({1})}}), "too short"},
        {"float samples", Riff({{"fmt ", Fmt(3, 1, 22050, 32)}, {"data", Bytes(4)}}),
         "not integer PCM"},
        {"extensible float", Riff({{"fmt ", Extensible(3)}, {"data", Bytes(2)}}),
         "not integer PCM"},
        {"12 bits", Riff({{"fmt ", Fmt(1, 1, 22050, 12)}, {"data", Bytes(2)}}), "not supported"},
        {"block alignment", badAlign, "inconsistent"},
        {"no channels", Riff({{"fmt ", Fmt(1, 0, 22050, 16)}, {"data", Bytes(2)}}), "inconsistent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(sfx::ParseWav(c.file, error).has_value());
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(WavReader, RefusesEveryTruncationOfAFile) {
    // What espeak-ng leaves behind when it is stopped while writing.
    const Bytes good = Riff({{"LIST", {'I', 'N', 'F', 'O'}},
                             {"fmt ", Fmt(1, 1, 22050, 16)},
                             {"data", Pcm16({1, 2, 3})}});
    // The size fields keep their full values while the bytes run out, so even a file short of its
    // last byte has to be refused.
    for (std::size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        std::string error;
        EXPECT_FALSE(sfx::ParseWav(std::span(good.data(), length), error).has_value());
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    // The complete file must pass; otherwise the refusals above would prove nothing about the
    // cuts.
    EXPECT_TRUE(sfx::ParseWav(good, error).has_value()) << error;
}

// ---- preparing speech ----

// A tone between two pauses, as a WAV image at the given rate and channels.
sfx::PcmWav TonePaused(std::uint32_t rate, std::uint16_t channels, double amplitude, bool pulses) {
    sfx::PcmWav wav;
    wav.sampleRate = rate;
    wav.channels = channels;
    wav.bitsPerSample = 16;
    // At 22050 Hz the pauses are about 6615 samples each and the tone 11025, 1.1 seconds in all.
    // PrepareSpeech has to remove most of the pauses.
    const auto pause = static_cast<std::size_t>(0.3 * rate),
               tone = static_cast<std::size_t>(0.5 * rate);
    for (std::size_t i = 0; i < 2 * pause + tone; ++i) {
        double v = 0.0;
        if (i >= pause && i < pause + tone) {
            const double t = static_cast<double>(i - pause) / rate;
            // A buzz of sharp pulses has a far higher peak than its loudness.
            v = pulses ? ((i - pause) % (rate / 100) == 0 ? amplitude : 0.02 * amplitude)
                       : amplitude * std::sin(2.0 * std::numbers::pi * 300.0 * t);
        }
        // Channels are interleaved and carry the same value.
        for (std::uint16_t c = 0; c < channels; ++c) wav.samples.push_back(static_cast<float>(v));
    }
    return wav;
}

// Sign changes between from and to seconds.
int ZeroCrossings(const std::vector<std::int16_t>& s, double from, double to) {
    int n = 0;
    const std::size_t end = std::min(s.size(), sfx::Samples(to));
    for (std::size_t i = sfx::Samples(from) + 1; i < end; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

TEST(PrepareSpeech, TrimsNormalisesAndConvertsToTheGamesRate) {
    struct Case {
        const char* name;
        std::uint32_t rate;
        std::uint16_t channels;
        double amplitude;
        bool pulses;
    };
    // The steady tones arrive at very different levels, from about -29 dB for amplitude 0.05 to
    // about -4 dB for 0.9, yet have to leave at the same one.
    const Case cases[] = {
        {"quiet mono at 22050", 22050, 1, 0.05, false},
        {"loud stereo at 44100", 44100, 2, 0.9, false},
        {"mono at 16000", 16000, 1, 0.2, false},
        {"sharp pulses", 22050, 1, 1.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::int16_t> pcm =
            sfx::PrepareSpeech(TonePaused(c.rate, c.channels, c.amplitude, c.pulses));
        const sfx::SoundStats st = sfx::Measure(pcm, 22050);
        // Half a second of sound with a little margin left of each pause.
        EXPECT_GE(st.seconds, 0.5);
        EXPECT_LE(st.seconds, 0.6);
        EXPECT_LE(st.peak, 23198);  // -3 dBFS
        EXPECT_LT(std::abs(pcm.front()), 50);
        EXPECT_LT(std::abs(pcm.back()), 50);
        // The pulses already peak at full scale with an average near -23 dB. Gain alone cannot
        // lift them to -15 dB and keep the peak under -3 dBFS, so only a lower bound is asked of
        // them.
        if (c.pulses) {
            EXPECT_GT(st.rmsDb, -30.0);
        } else {
            EXPECT_NEAR(st.rmsDb, -15.0, 1.0);
            // Still 300 Hz, whatever the rate it came at.
            EXPECT_NEAR(ZeroCrossings(pcm, 0.1, 0.4), 180, 2);
        }
    }
}

// ---- the king's remarks ----

TEST(Speech, RemarksAreTheEightFilesOfTheGame) {
    std::set<std::string> paths;
    std::map<sfx::KingVoice, int> perVoice;
    for (const sfx::Remark& r : sfx::Remarks()) {
        paths.insert(std::string(r.path));
        ++perVoice[r.voice];
        // The lower-case b in the file name marks the comic voice, so path and voice must agree in
        // each entry.
        const bool comic = r.path.find("KRALb") != std::string_view::npos;
        EXPECT_EQ(r.voice, comic ? sfx::KingVoice::Comic : sfx::KingVoice::Dignified) << r.path;
    }
    const std::set<std::string> expected = {
        "SFXDATA/SPEECH/KRAL1.WAV",  "SFXDATA/SPEECH/KRAL2.WAV",  "SFXDATA/SPEECH/KRAL3.WAV",
        "SFXDATA/SPEECH/KRAL4.WAV",  "SFXDATA/SPEECH/KRALb1.WAV", "SFXDATA/SPEECH/KRALb2.WAV",
        "SFXDATA/SPEECH/KRALb3.WAV", "SFXDATA/SPEECH/KRALb4.WAV"};
    EXPECT_EQ(paths, expected);
}

TEST(Speech, EspeakFailuresAreReported) {
    struct Case {
        const char* program;
        const char* message;
    };
    // Three ways to fail: the program cannot be started, it ends with an error, or it reports
    // success without writing anything. The last shows that the exit status alone is not enough.
    const Case cases[] = {
        {"kvr-no-such-espeak-ng", "install the package espeak-ng"},
        {"false", "exit status 1"},
        {"true", "wrote no sound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        std::string error;
        EXPECT_FALSE(sfx::MakeRemark(sfx::Remarks()[0], error, c.program).has_value());
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(Speech, RemarksAreShortAndEquallyLoud) {
    if (!sfx::ProgramAvailable(sfx::kEspeakProgram))
        GTEST_SKIP() << "espeak-ng is not installed; the generator refuses to run without it";
    // The starting values lie at opposite ends of the scale, full scale for the minimum and far
    // below audible for the maximum, so the first remark replaces both.
    double quietest = 0.0, loudest = -200.0;
    for (const sfx::Remark& r : sfx::Remarks()) {
        SCOPED_TRACE(std::string(r.path));
        std::string error;
        const std::optional<std::vector<std::int16_t>> pcm = sfx::MakeRemark(r, error);
        ASSERT_TRUE(pcm.has_value()) << error;
        ExpectCanonicalHeader(sfx::EncodeWav(*pcm), 22050, pcm->size());
        const sfx::SoundStats st = sfx::Measure(*pcm, 22050);
        EXPECT_GE(st.seconds, 0.4);
        EXPECT_LE(st.seconds, 2.0);
        EXPECT_LE(st.peak, 23198);
        EXPECT_GT(st.peakDb, -6.0);
        quietest = std::min(quietest, st.rmsDb);
        loudest = std::max(loudest, st.rmsDb);
    }
    // Each remark could pass its own limits and still stand out from the others; this bounds the
    // spread between them.
    EXPECT_LT(loudest - quietest, 4.0);
}

}  // namespace
