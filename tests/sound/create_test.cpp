// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Buffer creation through the sound layer: where a sound file is found, how
// it is read, which numbers are handed out and what is refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "archive/vxkomp.h"
#include "tests/archive/archive_writer.h"
#include "tests/sound/layer_fixture.h"

namespace {

using soundtest::InternalError;
using soundtest::ToneWave;
using testsupport::ErrorDialog;
using testsupport::Kind30;
using testsupport::ReportEvent;
using Events = std::vector<ReportEvent>;
namespace fs = std::filesystem;

using SoundCreation = soundtest::LayerTest;

// A byte string with the little-endian value put at offset.
std::string WithLe32(std::string bytes, std::size_t offset, std::uint32_t value) {
    // The lowest byte goes first: 0xFFFFFFF0 is stored as F0 FF FF FF. The string is a copy, so
    // the caller's wave stays whole, and it must reach at least four bytes past offset.
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}
std::string WithLe16(std::string bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
    return bytes;
}

// The file is there, so the -1 can only come from the missing Init() and not from the search for
// the file.
TEST_F(SoundCreation, BeforeInitIsRefused) {
    dir.Write("a.wav", ToneWave());
    EXPECT_EQ(Vxs_CreateSoundBuffer("a.wav"), -1);
    EXPECT_EQ(rec.events, Kind30("Vxs_CreateSoundBuffer: Nebyla provedena inicializace knihovny VXSound.DLL"));
}

// Three creations fail between two that succeed, each at a later stage: no file (-3), a file
// shorter than its header (-6), and a wave the library refuses (-5). The next buffer must still be
// number 2.
TEST_F(SoundCreation, NumbersRunFromOneAndFailedCreationsTakeNone) {
    Init();
    EXPECT_EQ(Create("a.wav"), 1);

    EXPECT_EQ(Vxs_CreateSoundBuffer("chybi.wav"), -3);
    EXPECT_EQ(rec.events, Kind30("Vxs_CreateSoundBuffer: Soubor \"chybi.wav\" nebyl nalezen"));
    rec.Clear();
    dir.Write("kratky.wav", ToneWave().substr(0, 40));
    EXPECT_EQ(Vxs_CreateSoundBuffer("kratky.wav"), -6);
    rec.Clear();
    // Just the 44 bytes of the header with a data size of 0. The length matches what the header
    // says, so the layer lets it through and the refusal comes from the library.
    dir.Write("ticho.wav", WithLe32(ToneWave().substr(0, 44), 40, 0));
    EXPECT_EQ(Vxs_CreateSoundBuffer("ticho.wav"), -5);
    rec.Clear();

    EXPECT_EQ(Create("b.wav"), 2);
    // The library holds exactly the two buffers under those numbers.
    EXPECT_EQ(VxsDll_GetSoundBufferPosition(1), 0);
    EXPECT_EQ(VxsDll_GetSoundBufferPosition(2), 0);
    // No buffer has this number, so none of the failed creations has left one behind in the
    // library.
    EXPECT_EQ(VxsDll_GetSoundBufferPosition(3), -2);
}

TEST_F(SoundCreation, AllBuffersInUse) {
    Init();
    // A very short tone, as it is loaded 254 times.
    dir.Write("a.wav", ToneWave(0.01));
    for (std::int32_t expected = 1; expected <= 254; ++expected)
        ASSERT_EQ(Vxs_CreateSoundBuffer("a.wav"), expected);
    // No report may have come from the creations that succeeded; the comparison after the next
    // call then sees only the refusal.
    ASSERT_EQ(rec.events, Events{});
    EXPECT_EQ(Vxs_CreateSoundBuffer("a.wav"), -4);
    EXPECT_EQ(rec.events, Kind30("Vxs_CreateSoundBuffer: Všechny zvukové buffery se již využívají"));
}

TEST_F(SoundCreation, ShortWaveIsAWrongFormatAndTakesNoNumber) {
    Init();
    const std::string tone = ToneWave();
    struct Case {
        const char* label;
        std::string bytes;
    };
    // The last size is chosen for its overflow: 0xFFFFFFF0 plus the 44 bytes of the header wraps
    // to 28 in 32 bits, which would look shorter than the file. The check must not be fooled by
    // such a sum.
    const Case cases[] = {
        {"shorter than the header", tone.substr(0, 43)},
        {"one data byte short", tone.substr(0, tone.size() - 1)},
        {"data size far beyond the end", WithLe32(tone, 40, 0xFFFFFFF0u)},
    };
    for (const Case& c : cases) {
        rec.Clear();
        dir.Write("Sfx/kratky.wav", c.bytes);
        EXPECT_EQ(Vxs_CreateSoundBuffer("Sfx\\kratky.wav"), -6) << c.label;
        EXPECT_EQ(rec.events, Kind30("Vxs_CreateSoundBuffer: Nesprávný formát souboru \"Sfx\\kratky.wav\""))
            << c.label;
    }
    rec.Clear();
    // A member of an archive is checked the same way.
    std::int32_t slot = -1;
    // The member is cut to 60 bytes, 16 of them data, under a header that still announces the
    // whole tone. The loose file of this name lies in Sfx, so the plain name leads to the archive.
    ASSERT_TRUE(VXK_OpenArchive(slot, archtest::Build({{"KRATKY.WAV", tone.substr(0, 60)}}).WriteTo(dir.path() / "s.vxk"),
                                kVxkMemoryMode));
    EXPECT_EQ(Vxs_CreateSoundBuffer("kratky.wav"), -6);
    EXPECT_EQ(rec.events, Kind30("Vxs_CreateSoundBuffer: Nesprávný formát souboru \"kratky.wav\""));
    rec.Clear();

    // Exactly as long as the header says, or longer, is enough.
    EXPECT_EQ(Create("presne.wav", tone), 1);
    // The length 12 is given because the text has zero bytes in it, at which a plain literal would
    // end. Numbers 1 and 2 also show that the refused files took none.
    EXPECT_EQ(Create("delsi.wav", tone + std::string("LIST\4\0\0\0abcd", 12)), 2);
}

TEST_F(SoundCreation, LibraryRefusalShowsTheLibrarysText) {
    Init();
    const std::string tone = ToneWave();
    struct Case {
        const char* label;
        std::string bytes;
    };
    // Both waves are as long as their headers say and so pass the layer's own check. The second
    // changes the block size at offset 32 to 3 bytes and the sample width at offset 34 to 24 bits,
    // which agree with each other for one channel.
    const Case cases[] = {
        {"no samples", WithLe32(tone.substr(0, 44), 40, 0)},
        {"24-bit samples", WithLe16(WithLe16(tone, 32, 3), 34, 24)},
    };
    for (const Case& c : cases) {
        rec.Clear();
        dir.Write("zly.wav", c.bytes);
        EXPECT_EQ(Vxs_CreateSoundBuffer("zly.wav"), -5) << c.label;
        // Unlike the layer's own refusals, this one is expected as an error dialog, with the
        // library's message after the name of the calling function.
        EXPECT_EQ(rec.events,
                  Events{ErrorDialog("Vxs_CreateSoundBuffer: VxsDll_CreateSoundBuffer: Nepodařilo se vytvořit buffer) ")})
            << c.label;
    }
    rec.Clear();
    EXPECT_EQ(Create("dobry.wav"), 1);
}

// The same name as a loose file under the name itself (relative to the
// working directory, "\" a separator, letter case ignored), as an archive
// member and as a file in the archive module's base directory.
TEST_F(SoundCreation, LooseFileBeforeArchiveBeforeBaseDirectory) {
    const std::string name = "Sfx\\Zvuk.wav";
    // The three tones differ in frequency, so their bytes differ and tell which source was read.
    const std::string own = ToneWave(0.05, 400.0);
    const std::string member = ToneWave(0.05, 500.0);
    const std::string base = ToneWave(0.05, 700.0);
    const fs::path ownPath = dir.Write("sfx/zvuk.wav", own);
    const fs::path basePath = dir.Write("base/SFX/ZVUK.WAV", base);
    // The archive module is started again with a base directory of its own. If it were the working
    // directory, a file there would be found under its own name first.
    ASSERT_GE(VXK_deinit(), 0);
    ASSERT_TRUE(VXK_Init((dir.path() / "base").string()));
    std::int32_t slot = -1;
    ASSERT_TRUE(VXK_OpenArchive(slot, archtest::Build({{"SFX\\ZVUK.WAV", member}}).WriteTo(dir.path() / "s.vxk"),
                                kVxkMemoryMode));
    Init();

    struct Step {
        const char* source;
        std::int32_t location;
        const std::string& bytes;
        std::function<void()> takeAway;
    };
    // Listed in the order of the search. Each takeAway removes its source, so the next pass has to
    // find the following one; another order would make the expected locations wrong.
    const Step steps[] = {
        {"own name", kVxsUnderOwnName, own, [&] { fs::remove(ownPath); }},
        {"archive", kVxsInArchive, member, [&] { EXPECT_TRUE(VXK_CloseArchive(slot)); }},
        {"base directory", kVxsInBaseDirectory, base, [&] { fs::remove(basePath); }},
    };
    std::int32_t number = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(Vxs_LocateSoundFile(name), s.location) << s.source;
        vxk::MemoryStream stream;
        ASSERT_TRUE(_LoadFile(name, stream, s.location)) << s.source;
        EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()), s.bytes) << s.source;
        // Buffers made from the earlier sources stay, so the three passes give the numbers 1, 2
        // and 3.
        EXPECT_EQ(Vxs_CreateSoundBuffer(name), ++number) << s.source;
        EXPECT_EQ(rec.events, Events{}) << s.source;
        // Without this source the next one is used.
        s.takeAway();
    }
    const Events notFound = Kind30("Vxs_CreateSoundBuffer: Soubor \"Sfx\\Zvuk.wav\" nebyl nalezen");
    // The search itself reports the missing file, in the name of Vxs_CreateSoundBuffer even when
    // called directly. After the events are cleared, the creation must report it once and not a
    // second time.
    EXPECT_EQ(Vxs_LocateSoundFile(name), -1);
    EXPECT_EQ(rec.events, notFound);
    rec.Clear();
    EXPECT_EQ(Vxs_CreateSoundBuffer(name), -3);
    EXPECT_EQ(rec.events, notFound);
}

TEST_F(SoundCreation, CompressedArchiveMemberPlays) {
    const std::string tone = ToneWave(0.2);
    std::int32_t slot = -1;
    // Opened in file mode, whereas the other tests here use memory mode, and asked for below in
    // lower case though the member's name is in capitals.
    ASSERT_TRUE(VXK_OpenArchive(slot, archtest::Build({{"SFX\\TON.WAV", tone, 1}}).WriteTo(dir.path() / "s.vxk"),
                                kVxkFileMode));
    Init();
    Vxs_SetWaveOutputPresentForTesting(true);
    const std::int32_t number = Vxs_CreateSoundBuffer("sfx\\ton.wav");
    EXPECT_EQ(number, 1);
    EXPECT_TRUE(VXS_PlaySoundBuffer(number, kVxsPlayOnce));
    EXPECT_EQ(rec.events, Events{});
}

TEST_F(SoundCreation, LoadFileFailures) {
    dir.Write("volny.wav", ToneWave());
    // The messages name Vxs_CreateSoundBuffer as the caller although the test calls _LoadFile
    // directly.
    const std::string frame = "Vxs_CreateSoundBuffer: _LoadFile: ";
    struct Case {
        const char* name;
        std::int32_t location;
        Events events;
    };
    // The first two cases name a file that exists, so only the location can be at fault. A name
    // looked up as it stands is reported with its backslash, one in the base directory as the full
    // path with forward slashes.
    const Case cases[] = {
        {"volny.wav", 0, InternalError(35, frame + "Chybné určení umístění souboru ")},
        {"volny.wav", 4, InternalError(35, frame + "Chybné určení umístění souboru ")},
        {"Sfx\\chybi.wav", kVxsUnderOwnName, InternalError(36, frame + "Soubor Sfx\\chybi.wav nebyl nalezen ")},
        {"Sfx\\chybi.wav", kVxsInBaseDirectory,
         InternalError(36, frame + "Soubor " + VXK_GetBaseDirectory() + "/Sfx/chybi.wav nebyl nalezen ")},
        // A loose file is no archive member.
        {"volny.wav", kVxsInArchive,
         InternalError(34, frame + "Soubor volny.wav nebyl v žádném z otevřených VXK archívů nalezen")},
    };
    for (const Case& c : cases) {
        rec.Clear();
        // A new stream for each case, so nothing is carried over from the one before.
        vxk::MemoryStream stream;
        EXPECT_FALSE(_LoadFile(c.name, stream, c.location)) << c.name << " " << c.location;
        EXPECT_EQ(rec.events, c.events) << c.name << " " << c.location;
    }
}

}  // namespace
