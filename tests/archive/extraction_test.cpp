// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Member lookup across the open archives and loose files, and extraction
// with its length and checksum checks, in both open modes.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include <unistd.h>
#include <zlib.h>

#include "archive/vxkomp.h"
#include "tests/archive/module_fixture.h"
#include "tests/support/report_recorder.h"

using archtest::Archive;
using archtest::Build;
using archtest::Member;
using testsupport::ErrorDialog;
using testsupport::Kind30;
using testsupport::ReportEvent;
using testsupport::ReportRecorder;

namespace {

using VxkModuleTest = archtest::ModuleTest;

// Built from a range, not a C string, so zero bytes inside a member survive the comparison.
std::string Str(const vxk::MemoryStream& stream) {
    return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

// Common start of the corruption reports: a wrong length gives it bare, a wrong checksum adds "
// (CRC Error)".
const std::string kCorrupt =
    "VXK_GetFileStream: Při dekompresi dat došlo k chybě (archív je pravděpodobně poškozen)";

// Runs its tests once per open mode, 0 for memory and 1 for file, so both ways of reading an
// archive must give the same answers.
class VxkExtractionTest : public archtest::ModuleTest, public ::testing::WithParamInterface<int> {
protected:
    std::int32_t Mode() const { return GetParam(); }
    // Returns the slot the archive was opened in, which the tests compare with lookup results.
    std::int32_t OpenArchive(const std::string& file, const Archive& archive) {
        return Open(Put(file, archive), Mode());
    }
    // The member's bytes; result receives VXK_GetFileStream's answer.
    std::string Extract(const std::string& name, std::int32_t& result) {
        vxk::MemoryStream* stream = nullptr;
        result = VXK_GetFileStream(name, stream);
        // After a failure stream may still be null, so it is not touched; the caller tells this
        // from an empty member by result.
        if (result == -1) return {};
        // Callers can read at once, without rewinding.
        EXPECT_EQ(stream->Position(), 0);
        return Str(*stream);
    }
};

INSTANTIATE_TEST_SUITE_P(VxkModes, VxkExtractionTest, ::testing::Values(0, 1),
                         [](const auto& p) { return p.param == 0 ? "Memory" : "File"; });

TEST_P(VxkExtractionTest, MembersComeBackByteForByte) {
    // Covers both methods, an empty member under each, and a large one that mixes incompressible
    // bytes with a long run.
    const std::vector<Member> members = {
        {"GFXDATA\\KRAL\\KL1.BMP", archtest::RandomBytes(5000, 1), 1},
        {"stored.bin", archtest::RandomBytes(777, 2), 0},
        {"EMPTY.TXT", "", 0},
        {"EMPTYZ.TXT", "", 1},
        {"BIG.BIN", archtest::RandomBytes(70000, 3) + std::string(100000, 'x'), 1},
    };
    OpenArchive("a.vxk", Build(members));
    ReportRecorder rec;
    for (const Member& m : members) {
        std::int32_t result = 0;
        // EXPECT_TRUE on the comparison keeps a mismatch from printing thousands of binary bytes.
        // The call also sets result for the next check.
        EXPECT_TRUE(Extract(m.name, result) == m.content) << m.name;
        EXPECT_EQ(result, 1);
        EXPECT_EQ(VXK_GetFileSize(m.name), static_cast<std::int32_t>(m.content.size()));
    }
    EXPECT_TRUE(rec.events.empty());
}

TEST_P(VxkExtractionTest, LocationFillsTheMemberDescription) {
    // The expected numbers follow from the first member. Its record is 1 byte of data plus 6 of
    // framing, so the second starts at 7; its name "first" and the terminator take 6 bytes, so the
    // second name starts at 6. File numbers count from 1, slots from 0.
    Archive a = Build({{"first", "1", 0}, {"gfxdata\\logo.bmp", "logo", 0}});
    // Two different values, so that swapped reserved fields would show.
    a.entries[1].Reserved28 = 28;
    a.entries[1].Reserved32 = 32;
    OpenArchive("a.vxk", a);
    vxk_File f;
    ASSERT_EQ(VXK_GetFileLocation(f, "Gfxdata\\Logo.bmp"), 0);
    EXPECT_EQ(f.FileNumber, 2);
    EXPECT_EQ(f.OrigSize, 4);
    EXPECT_EQ(f.ComprSize, 4);
    EXPECT_EQ(f.DataOffset, 7);
    EXPECT_EQ(f.NameOffset, 6);
    EXPECT_EQ(f.Method, 0);
    EXPECT_EQ(f.Crc, archtest::ReferenceCrc("logo"));
    EXPECT_EQ(f.Reserved28, 28);
    EXPECT_EQ(f.Reserved32, 32);
    // The name comes back in upper case, neither as stored nor as requested.
    EXPECT_EQ(f.Name, "GFXDATA\\LOGO.BMP");
}

struct NameCase {
    std::string stored;
    std::string request;
    bool found;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.request; }

class VxkNameMatchTest : public archtest::ModuleTest, public ::testing::WithParamInterface<NameCase> {};

// A found member yields its slot, here 0 as the only archive open, and a missing one -1.
TEST_P(VxkNameMatchTest, FoldsAsciiLettersOnly) {
    const NameCase& c = GetParam();
    // Another entry stands first, so a match has to come from walking past it.
    Open(Put("a.vxk", Build({{"OTHER", "x", 0}, {c.stored, "data", 0}})), 0);
    EXPECT_EQ(VXK_FileExists(c.request), c.found ? 0 : -1);
}

// Besides letter case these check that a slash is not a backslash and that a shorter or longer
// name is no match. The bytes C8 and E8 differ only in the bit that separates ASCII cases, yet
// they must stay different. An asterisk ends a name inside the archive, so "A*" must not match the
// stored "AB".
INSTANTIATE_TEST_SUITE_P(VxkNames, VxkNameMatchTest,
    ::testing::Values(NameCase{"gfxdata\\kral\\kl1.bmp", "GFXDATA\\KRAL\\KL1.BMP", true},
                      NameCase{"gfxdata\\kral\\kl1.bmp", "Gfxdata\\kral\\kl1.bmp", true},
                      NameCase{"GFXDATA\\LOGO.BMP", "gfxdata\\logo.bmp", true},
                      NameCase{"GFXDATA\\LOGO.BMP", "gfxdata\\logo.bmq", false},
                      NameCase{"GFXDATA\\LOGO.BMP", "gfxdata/logo.bmp", false},
                      NameCase{"GFXDATA\\LOGO.BMP", "gfxdata\\logo.bm", false},
                      NameCase{"GFXDATA\\LOGO.BMP", "gfxdata\\logo.bmp2", false},
                      NameCase{"\xC8\x45SK\xDD.TXT", "\xC8\x65sk\xDD.txt", true},  // é-like bytes stay
                      NameCase{"\xC8\x45SK\xDD.TXT", "\xE8\x45SK\xDD.TXT", false},
                      NameCase{"", "", true},
                      NameCase{"A", "", false},
                      NameCase{"AB", "A*", false}),
    [](const auto& p) { return "Case" + std::to_string(p.index); });

// An entry whose name starts outside the name block, or does not end within it, can't be found
// under its old name, part of it or the empty name.
TEST_F(VxkModuleTest, BrokenNameOffsetsNeverMatch) {
    Archive a = Build({{"ONE", "1", 0}, {"TWO", "2", 0}, {"END", "3", 0}});
    a.entries[0].NameOffset = -1;
    // The name block is 11 bytes long, so 1000 lies far past its end, as -1 lies before its start.
    a.entries[1].NameOffset = 1000;
    a.names = "ONE*TWO*END";  // the last name has no terminator
    Open(Put("a.vxk", a), 0);
    for (const char* name : {"ONE", "TWO", "END", "NE", ""}) EXPECT_EQ(VXK_FileExists(name), -1) << name;
}

// The search goes by slot number. Closing slot 0 uncovers the second archive in slot 1, and the
// third, opened last, takes the free slot 0 and so hides the second again.
TEST_P(VxkExtractionTest, LowerSlotWinsOverOpeningOrder) {
    OpenArchive("first.vxk", Build({{"GFXDATA\\LOGO.BMP", "first", 0}}));
    OpenArchive("second.vxk", Build({{"GFXDATA\\LOGO.BMP", "second", 1}}));
    std::int32_t result = 0;
    EXPECT_EQ(Extract("gfxdata\\logo.bmp", result), "first");
    ASSERT_TRUE(VXK_CloseArchive(0));
    EXPECT_EQ(Extract("gfxdata\\logo.bmp", result), "second");
    EXPECT_EQ(OpenArchive("third.vxk", Build({{"GFXDATA\\LOGO.BMP", "third", 1}})), 0);
    EXPECT_EQ(Extract("gfxdata\\logo.bmp", result), "third");
    vxk_File f;
    EXPECT_EQ(VXK_GetFileLocation(f, "GFXDATA\\LOGO.BMP"), 0);
}

TEST_P(VxkExtractionTest, FirstEntryWinsWithinAnArchive) {
    // Equal names after case folding; the lookup must stop at the first.
    OpenArchive("a.vxk", Build({{"DUP", "one", 0}, {"dup", "two", 0}}));
    std::int32_t result = 0;
    EXPECT_EQ(Extract("Dup", result), "one");
}

TEST_P(VxkExtractionTest, LooseFileStandsInWhenNoArchiveHoldsTheMember) {
    // The path on disk differs from the request in letter case and separator, and is still found
    // once no archive holds the name.
    dir.Write("GfxData/Logo.bmp", "loose");
    OpenArchive("a.vxk", Build({{"GFXDATA\\LOGO.BMP", "archived", 1}}));
    std::int32_t result = 0;
    EXPECT_EQ(Extract("gfxdata\\logo.bmp", result), "archived");
    EXPECT_EQ(result, 1);
    ASSERT_TRUE(VXK_CloseArchive(0));
    ReportRecorder rec;
    EXPECT_EQ(VXK_FileExists("gfxdata\\logo.bmp"), LooseFileLocation);
    vxk_File untouched;
    // A marker value: a loose file has no archive entry, so the description must be left as it
    // was.
    untouched.FileNumber = 42;
    EXPECT_EQ(VXK_GetFileLocation(untouched, "GFXDATA\\LOGO.BMP"), LooseFileLocation);
    EXPECT_EQ(untouched.FileNumber, 42);
    EXPECT_EQ(Extract("gfxdata\\logo.bmp", result), "loose");
    // VXK_GetFileStream answers 0 for a loose file and 1 for an archive member, so callers can
    // tell the source.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(VXK_GetFileSize("GFXDATA\\LOGO.BMP"), 5);
    EXPECT_TRUE(rec.events.empty());
}

TEST_F(VxkModuleTest, EmptyLooseFileLoadsAndAFolderIsNoLooseFile) {
    // The folder's name fits the request in all but case, so only its being a folder can rule it
    // out.
    std::filesystem::create_directories(dir.path() / "FOLDER.BMP");
    dir.Write("ok.txt", "");
    ReportRecorder rec;
    vxk::MemoryStream* stream = nullptr;
    // An empty file is a success with a stream of size 0, not a failure.
    EXPECT_EQ(VXK_GetFileStream("OK.TXT", stream), 0);
    EXPECT_EQ(stream->Size(), 0);
    EXPECT_EQ(VXK_FileExists("folder.bmp"), -1);
    EXPECT_TRUE(rec.events.empty());
}

TEST_F(VxkModuleTest, UnreadableLooseFileIsReportedWithTheNameAsGiven) {
    // Root ignores permission bits, so the read below would succeed and the test would fail for no
    // reason.
    if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
    const auto path = dir.Write("Sfx/Zed.wav", "RIFF");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    ReportRecorder rec;
    vxk::MemoryStream* stream = nullptr;
    EXPECT_EQ(VXK_GetFileStream("sfx\\zed.wav", stream), -1);
    // The file is found but can't be read. This report quotes the request unchanged, while the one
    // for a missing member quotes it in upper case.
    EXPECT_EQ(rec.events, Kind30("VXK_GetFileStream: Nepodařilo se načíst data ze souboru \"sfx\\zed.wav\""));
}

TEST_P(VxkExtractionTest, MissingMemberIsReportedInUpperCase) {
    OpenArchive("a.vxk", Build({{"A", "a", 0}}));
    ReportRecorder rec;
    // VXK_FileExists only asks, so a missing name is no error and leaves no report.
    EXPECT_EQ(VXK_FileExists("gfxdata\\Missing.bmp"), -1);
    EXPECT_TRUE(rec.events.empty());
    std::int32_t result = 0;
    Extract("gfxdata\\Missing.bmp", result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(VXK_GetFileSize("gfxdata\\Missing.bmp"), -1);
    const auto expected = Kind30("VXK_GetFileLocation: Nemohu najít soubor: \"GFXDATA\\MISSING.BMP\"");
    // The extraction and the size query each report the missing member once, hence two equal
    // events.
    std::vector<ReportEvent> twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(rec.events, twice);
}

TEST_F(VxkModuleTest, LookupBeforeInitNamesGetFileLocation) {
    // The fixture has initialised the module, so it must be shut down to reach the state under
    // test.
    ASSERT_EQ(VXK_deinit(), 0);
    ReportRecorder rec;
    vxk_File f;
    vxk::MemoryStream* stream = nullptr;
    EXPECT_EQ(VXK_GetFileLocation(f, "a"), -1);
    EXPECT_EQ(VXK_FileExists("a"), -1);
    EXPECT_EQ(VXK_GetFileSize("a"), -1);
    EXPECT_EQ(VXK_GetFileStream("a", stream), -1);
    const ReportEvent e = ErrorDialog("VXK_GetFileLocation: Ještě nebyla provedena inicializace modulu VXKOMP");
    // All four calls report under the name VXK_GetFileLocation, the lookup behind them, and each
    // reports once.
    EXPECT_EQ(rec.events, std::vector<ReportEvent>(4, e));
    // Leaves the module initialised again, as the test found it.
    ASSERT_TRUE(VXK_Init(dir.str()));
}

// Both calls hand out the same stream, so the bytes of "A" are gone once "B" is extracted. A
// caller that needs both must copy the first before asking for the second.
TEST_P(VxkExtractionTest, LaterExtractionOverwritesTheSharedStream) {
    OpenArchive("a.vxk", Build({{"A", "aaaa", 0}, {"B", "bb", 1}}));
    vxk::MemoryStream* a = nullptr;
    vxk::MemoryStream* b = nullptr;
    ASSERT_EQ(VXK_GetFileStream("A", a), 1);
    ASSERT_EQ(VXK_GetFileStream("B", b), 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(Str(*a), "bb");
}

// --- Damaged members ---------------------------------------------------------

struct DamageCase {
    std::string label;
    std::function<void(Archive&)> damage;  // member "M" is entry 1
    // The reports expected in open mode 0 and, below, in mode 1. An empty list means that the
    // extraction must succeed.
    std::vector<ReportEvent> memoryMode;
    std::vector<ReportEvent> fileMode;
};

// Wraps the numbered text in the one-event list that DamageCase expects.
std::vector<ReportEvent> Internal(int number, const std::string& text) {
    return {ErrorDialog(vx::InternalErrorText(number, text))};
}

// Entry 2 is the member "M" under test; entry 1, "PAD", absorbs size changes
// so that the archive as a whole stays valid.
constexpr std::size_t kM = 2;
constexpr std::size_t kPad = 1;

// Length of the data area. Each record adds 6 bytes of framing to its stored bytes: mark 203 and a
// four-byte file number before them, mark 204 after.
std::int32_t DataSize(const Archive& a) {
    std::int32_t d = 0;
    for (const archtest::Record& r : a.records) d += static_cast<std::int32_t>(r.stored.size()) + 6;
    return d;
}

std::vector<DamageCase> DamageCases() {
    // Reports of the check on what precedes the data, mark 203 and the file number. The error
    // number and the text depend on the open mode.
    const auto first = [](int mode) {
        return mode == 0 ? Internal(75, "VXK_GetFileStream: Chybná data archívu (OpenMode=0,(1))")
                         : Internal(73, "VXK_GetFileStream: Chybná data archívu (OpenMode=1,(1))");
    };
    // Reports of the check on mark 204 behind the data.
    const auto second = [](int mode) {
        return mode == 0 ? Internal(76, "VXK_GetFileStream: Chybná data archívu (OpenMode=0,(2))")
                         : Internal(77, "VXK_GetFileStream: Chybná data archívu (OpenMode=1,(2))");
    };
    // The %s stands for the archive's path, which is known only once the test has written the
    // file.
    const auto unreadable = Kind30("VXK_GetFileStream: Nepodařilo se přečíst data z archívu: \"%s\"");
    const auto length = Internal(74, "vxk_GetFileStream: Chybná délka dat souboru v archívu");
    const auto inflate = Kind30(
        "VXK_Copress: Při Dekomprimaci dat došlo k chybě (chyba Dekompr. algoritmu nebo nedostatek "
        "paměti) (Decompresion error)");
    // Shifts delta bytes of claimed size between M and PAD. The sum of the sizes stays the same
    // and the records are not touched, so only the extraction of M can notice.
    const auto resize = [](Archive& a, std::int32_t delta) {
        a.entries[kM].ComprSize += delta;
        a.entries[kPad].ComprSize -= delta;
    };
    // The cases follow the order in which an extraction can fail: the record's start, its length
    // and end, then the decompressed bytes. A bad offset fails as a bad start whether it hits
    // another record or lies outside the data. A size one byte short makes the last stored byte
    // stand where mark 204 is expected.
    return {
        {"Mark203", [](Archive& a) { a.records[kM].mark203 = 0; }, first(0), first(1)},
        {"RecordFileNumber", [](Archive& a) { a.records[kM].fileNumber = 7; }, first(0), first(1)},
        {"DataOffsetIntoAnotherRecord", [](Archive& a) { a.entries[kM].DataOffset = 0; }, first(0), first(1)},
        {"DataOffsetNegative", [](Archive& a) { a.entries[kM].DataOffset = -7; }, first(0), first(1)},
        {"DataOffsetMinimal", [](Archive& a) { a.entries[kM].DataOffset = INT_MIN; }, first(0), first(1)},
        {"DataOffsetMaximal", [](Archive& a) { a.entries[kM].DataOffset = INT_MAX; }, first(0), first(1)},
        {"DataOffsetAtTheEnd", [](Archive& a) { a.entries[kM].DataOffset = DataSize(a) - 2; }, first(0), first(1)},
        {"DataOffsetIntoTheTrailer",
         [](Archive& a) {
             // The trailer holds a record that must not be found there.
             a.entries[kM].DataOffset = DataSize(a);
             // A forged record for file number 3, which is M: 0xCB is mark 203 and 0xCC is mark
             // 204. A reader that bounds offsets by the file instead of the data area would accept
             // its start.
             a.trailer = std::string("\xCB\x03\x00\x00\x00", 5) + a.records[kM].stored + "\xCC";
             // Brings the trailer to 15 bytes, cutting or filling the forged record.
             a.trailer.resize(15, '\0');
         },
         first(0), first(1)},
        {"Mark204", [](Archive& a) { a.records[kM].mark204 = 205; }, second(0), second(1)},
        {"ComprSizeShorter", [resize](Archive& a) { resize(a, -1); }, second(0), second(1)},
        {"ComprSizePastTheDataArea", [resize](Archive& a) { resize(a, 1000); }, unreadable, unreadable},
        {"ComprSizeMaximal", [resize](Archive& a) { resize(a, INT_MAX - a.entries[kM].ComprSize); },
         unreadable, unreadable},
        {"ComprSizeNegative",
         [](Archive& a) {
             // An empty record under a size of -1; PAD takes up the difference.
             a.records[kM].stored.clear();
             a.entries[kM].ComprSize = -1;
             // The claimed sizes 7 + 2001 - 1 then equal the 7 + 2000 + 0 bytes really stored.
             a.entries[kPad].ComprSize += 1;
         },
         length, length},
        {"Crc", [](Archive& a) { a.entries[kM].Crc ^= 1; }, Kind30(kCorrupt + " (CRC Error)"),
         Kind30(kCorrupt + " (CRC Error)")},
        {"OrigSizeLarger", [](Archive& a) { a.entries[kM].OrigSize += 1; }, Kind30(kCorrupt), Kind30(kCorrupt)},
        {"OrigSizeSmaller", [](Archive& a) { a.entries[kM].OrigSize -= 1; }, Kind30(kCorrupt), Kind30(kCorrupt)},
        {"OrigSizeNegative", [](Archive& a) { a.entries[kM].OrigSize = -1; }, Kind30(kCorrupt), Kind30(kCorrupt)},
        {"UnknownMethodWithSize", [](Archive& a) { a.entries[kM].Method = 5; }, Kind30(kCorrupt), Kind30(kCorrupt)},
        {"TruncatedZlibStream",
         [](Archive& a) {
             // Entry and record are shortened together, so the marks still fit. Inflate merely
             // runs out of input, which gives the corruption report and not the decompression one.
             const std::size_t half = a.records[kM].stored.size() / 2;
             a.records[kM].stored.resize(half);
             a.entries[kM].ComprSize = static_cast<std::int32_t>(half);
         },
         Kind30(kCorrupt), Kind30(kCorrupt)},
        {"ZlibGarbage",
         [](Archive& a) {
             // Spoils the header too: a first byte of 0x78 becomes 0x22, whose low four bits no
             // longer name deflate.
             for (char& c : a.records[kM].stored) c = static_cast<char>(c ^ 0x5A);
         },
         inflate, inflate},
        {"ZlibChecksumWrong",
         [](Archive& a) { a.records[kM].stored.back() = static_cast<char>(a.records[kM].stored.back() ^ 1); },
         inflate, inflate},
        {"ZlibPresetDictionary",
         [](Archive& a) {
             // FDICT set, the header check kept valid.
             std::string& z = a.records[kM].stored;
             // Keeps the level bits, sets the dictionary bit 0x20 and clears the five check bits
             // for the next two lines to fill.
             z[1] = static_cast<char>((static_cast<unsigned char>(z[1]) & 0xE0) | 0x20);
             const unsigned head = static_cast<unsigned char>(z[0]) * 256u + static_cast<unsigned char>(z[1]);
             // The two header bytes read as one number must be a multiple of 31. From 78 9C the
             // line above makes 78 A0, which is 30880 with remainder 4; adding 27 gives 78 BB, or
             // 30907 = 31 * 997. The outer remainder turns 31 into 0 when nothing is missing.
             z[1] = static_cast<char>(static_cast<unsigned char>(z[1]) + (31 - head % 31) % 31);
         },
         inflate, inflate},
        {"OrigSizeMaximal", [](Archive& a) { a.entries[kM].OrigSize = INT_MAX; }, Kind30(kCorrupt), Kind30(kCorrupt)},
        {"OtherMemberDamaged", [](Archive& a) { a.records[0].mark204 = 0; }, {}, {}},
    };
}

// Shows the label in test output in place of the functions and lists inside the case.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.label; }

class VxkDamageTest : public archtest::ModuleTest,
                   public ::testing::WithParamInterface<std::tuple<DamageCase, int>> {};

// Each kind of damage must pass unnoticed when the archive is opened, fail the extraction of M
// with exactly the listed report, and leave the other member readable.
TEST_P(VxkDamageTest, FailsWithOneReportAndLeavesTheArchiveUsable) {
    const auto& [c, mode] = GetParam();
    Archive a = Build({{"OTHER", "1234567", 0},
                       {"PAD", archtest::RandomBytes(2000, 5), 0},
                       {"M", "abababababababababab", 1}});
    // Applied to the description before Put writes it, so the damage is in the file from the
    // start.
    c.damage(a);
    const std::string path = Put("a.vxk", a);
    std::int32_t slot = -1;
    // A refused archive would make the checks below meaningless, so the test stops here.
    ASSERT_TRUE(VXK_OpenArchive(slot, path, mode));
    ReportRecorder rec;
    vxk::MemoryStream* stream = nullptr;
    std::vector<ReportEvent> expected = mode == 0 ? c.memoryMode : c.fileMode;
    // Puts the real path into the reports that quote it; the others have no placeholder and stay
    // as they are.
    for (ReportEvent& e : expected) {
        auto at = e.text.find("%s");
        if (at != std::string::npos) e.text.replace(at, 2, path);
    }
    if (expected.empty()) {
        // Damage to the other member only.
        EXPECT_EQ(VXK_GetFileStream("M", stream), 1);
    } else {
        EXPECT_EQ(VXK_GetFileStream("M", stream), -1);
    }
    // Compares the whole list, so an additional report fails as surely as a missing one.
    EXPECT_EQ(rec.events, expected);
    // Drops the expected reports, so that the last check sees only those of the second extraction.
    rec.Clear();
    if (!expected.empty()) {
        // The other member still extracts.
        EXPECT_EQ(VXK_GetFileStream("OTHER", stream), 1);
        EXPECT_EQ(Str(*stream), "1234567");
        EXPECT_TRUE(rec.events.empty());
    }
}

// Pairs each case with both modes, under names such as Crc_Memory and Crc_File.
INSTANTIATE_TEST_SUITE_P(VxkDamage, VxkDamageTest,
                         ::testing::Combine(::testing::ValuesIn(DamageCases()), ::testing::Values(0, 1)),
                         [](const auto& p) {
                             return std::get<0>(p.param).label +
                                    (std::get<1>(p.param) == 0 ? "_Memory" : "_File");
                         });

// An unknown method produces no bytes and no error of its own. With an original size of 0 and the
// checksum of nothing, that empty result passes the checks; the damage case with a non-empty
// member fails on its length.
TEST_P(VxkExtractionTest, UnknownMethodYieldsAnEmptyMember) {
    Archive a = Build({{"M", "", 0}});
    a.entries[0].Method = 5;
    // Matches the three bytes stored below, so the framing marks are found where they belong.
    a.entries[0].ComprSize = 3;
    a.records[0].stored = "xyz";
    OpenArchive("a.vxk", a);
    std::int32_t result = 0;
    EXPECT_EQ(Extract("M", result), "");
    EXPECT_EQ(result, 1);
}

TEST_P(VxkExtractionTest, BytesAfterTheZlibStreamAreIgnored) {
    Archive a = Build({{"M", "payload payload payload", 1}});
    // Eight more bytes, matched in ComprSize, keep the record well formed; only the end of the
    // zlib stream marks them as surplus.
    a.records[0].stored += "trailing";
    a.entries[0].ComprSize += 8;
    OpenArchive("a.vxk", a);
    std::int32_t result = 0;
    EXPECT_EQ(Extract("M", result), "payload payload payload");
}

TEST_P(VxkExtractionTest, InflateStopsSoonAfterTheOriginalSize) {
    // 8 MB of zeros claimed as 16 bytes.
    Archive a = Build({{"BOMB", std::string(8 << 20, '\0'), 1}});
    // Only the claimed size is changed. The extraction fails with the report for a wrong length,
    // not with one about memory or the algorithm.
    a.entries[0].OrigSize = 16;
    OpenArchive("a.vxk", a);
    ReportRecorder rec;
    std::int32_t result = 0;
    Extract("BOMB", result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(rec.events, Kind30(kCorrupt));
}

// A zlib stream of bytes made with the given window (8 to 15 bits).
std::string DeflateWithWindow(const std::string& bytes, int windowBits) {
    // Zeroed so that zlib uses its own allocation functions.
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY), Z_OK);
    // With room for the worst case a single deflate call can finish the stream, as the check for
    // Z_STREAM_END demands.
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
    // next_in may be declared without const, but deflate only reads from it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Cuts the worst-case buffer down to the bytes really written.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// One way to turn a member's bytes into a zlib stream that must inflate to those same bytes.
struct StreamCase {
    std::string label;
    std::function<std::string(const std::string&)> stream;  // from the member's bytes
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.label; }

class VxkZlibStreamTest : public archtest::ModuleTest,
                          public ::testing::WithParamInterface<std::tuple<StreamCase, int>> {};

// Streams that the fast inflate refuses or leaves to zlib come out as zlib
// reads them, without a report.
TEST_P(VxkZlibStreamTest, ExtractAsZlibReadsThem) {
    const auto& [c, mode] = GetParam();
    // Repeats from far back, so that a small window matters.
    const std::string block = archtest::RandomBytes(3000, 21);
    std::string content;
    // Each round adds 3000 repeated and 100 fresh bytes, so the block recurs 3100 bytes back and
    // the content comes to 62000 bytes.
    for (int i = 0; i < 20; ++i) content += block + archtest::RandomBytes(100, static_cast<unsigned>(i));
    // Built as a stored member first, so the original size and checksum describe the plain
    // content. Only the stored bytes, their length and the method are then replaced.
    Archive a = Build({{"M", content, 0}});
    a.records[0].stored = c.stream(content);
    a.entries[0].ComprSize = static_cast<std::int32_t>(a.records[0].stored.size());
    a.entries[0].Method = 1;
    ASSERT_EQ(Open(Put("a.vxk", a), mode), 0);
    ReportRecorder rec;
    vxk::MemoryStream* stream = nullptr;
    // Ends the test on failure, because stream is dereferenced next.
    ASSERT_EQ(VXK_GetFileStream("M", stream), 1);
    EXPECT_TRUE(Str(*stream) == content);
    EXPECT_TRUE(rec.events.empty());
}

INSTANTIATE_TEST_SUITE_P(
    VxkStreams, VxkZlibStreamTest,
    ::testing::Combine(
        ::testing::Values(
            StreamCase{"Plain", [](const std::string& s) { return archtest::Deflate(s); }},
            // zlib takes a stream whose Adler-32 trailer is cut off once the
            // data is complete.
            StreamCase{"WithoutAdlerTrailer",
                       [](const std::string& s) {
                           std::string z = archtest::Deflate(s);
                           z.resize(z.size() - 4);
                           return z;
                       }},
            StreamCase{"Window512", [](const std::string& s) { return DeflateWithWindow(s, 9); }},
            StreamCase{"Window16K", [](const std::string& s) { return DeflateWithWindow(s, 14); }},
            // The header claims a 512-byte window but the data reaches 3100
            // bytes back; zlib keeps its own 32 KB window and takes it.
            StreamCase{"HeaderWindowSmallerThanItsRepeats",
                       [](const std::string& s) {
                           std::string z = archtest::Deflate(s);
                           // The high four bits are 1, which stands for a window of 2^(1 + 8) =
                           // 512 bytes; the low four bits still name deflate.
                           z[0] = 0x18;
                           unsigned flg = static_cast<unsigned char>(z[1]) & 0xC0u;
                           // Makes the header a multiple of 31 again. With 80 left of a flag byte
                           // 9C, 0x1880 is 6272 with remainder 10, so 21 is added and the byte
                           // becomes 95.
                           flg += (31 - (0x18u * 256u + flg) % 31) % 31;
                           z[1] = static_cast<char>(flg);
                           return z;
                       }}),
        ::testing::Values(0, 1)),
    [](const auto& p) {
        return std::get<0>(p.param).label + (std::get<1>(p.param) == 0 ? "_Memory" : "_File");
    });

TEST_P(VxkExtractionTest, LargeStoredMemberComesBackAndItsMarksAreChecked) {
    // Larger than a record read at once from an open file.
    const std::string big = archtest::RandomBytes(300000, 31);
    Archive a = Build({{"BIG", big, 0}, {"AFTER", "after", 0}});
    OpenArchive("a.vxk", a);
    std::int32_t result = 0;
    EXPECT_TRUE(Extract("big", result) == big);
    EXPECT_EQ(result, 1);
    // The record behind the large one must still be found at its own offset.
    EXPECT_EQ(Extract("AFTER", result), "after");

    // The same archive again, now with a broken end mark behind the 300000 bytes.
    a.records[0].mark204 = 0;
    OpenArchive("b.vxk", a);
    // Frees slot 0 and with it the intact archive, which would otherwise answer for "BIG" first.
    ASSERT_TRUE(VXK_CloseArchive(0));
    ReportRecorder rec;
    Extract("BIG", result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(rec.events,
              Mode() == 0 ? Internal(76, "VXK_GetFileStream: Chybná data archívu (OpenMode=0,(2))")
                          : Internal(77, "VXK_GetFileStream: Chybná data archívu (OpenMode=1,(2))"));
}

// A repeated extraction must give the same answer as the first, for an intact member as well as
// for a broken one.
TEST_P(VxkExtractionTest, EveryExtractionOfABrokenMemberFailsAlike) {
    Archive good = Build({{"M", archtest::RandomBytes(4000, 41), 1}, {"N", "n", 0}});
    Archive bad = good;
    // The two archives differ in this single checksum bit, so name, sizes and data give no hint of
    // the change.
    bad.entries[0].Crc ^= 1;
    OpenArchive("good.vxk", good);
    std::int32_t result = 0;
    for (int i = 0; i < 2; ++i) {
        Extract("M", result);
        EXPECT_EQ(result, 1);
    }
    // The same entry of another archive in the same slot is checked afresh.
    ASSERT_TRUE(VXK_CloseArchive(0));
    // The same slot and entry as before: a check result remembered under these two alone would let
    // the broken member through.
    ASSERT_EQ(OpenArchive("bad.vxk", bad), 0);
    ReportRecorder rec;
    for (int i = 0; i < 2; ++i) {
        Extract("M", result);
        EXPECT_EQ(result, -1);
    }
    const auto once = Kind30(kCorrupt + " (CRC Error)");
    // Both failed attempts must report; the second may not be silent because the first has spoken.
    std::vector<ReportEvent> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(rec.events, twice);
}

// Many names, some twice within an archive in another letter case, some in
// both archives, one unreachable: each request finds the first entry of the
// lowest slot that holds it.
TEST_P(VxkExtractionTest, LookupKeepsSlotAndTableOrderAmongManyNames) {
    constexpr int kNames = 3000;
    std::vector<Member> first, second;
    // Entries 1 to 3000 of the first archive in table order, so name i has file number i + 1.
    for (int i = 0; i < kNames; ++i) first.push_back({"DIR\\N" + std::to_string(i), "a" + std::to_string(i), 0});
    for (int i = 0; i < kNames; i += 3)
        first.push_back({"dir\\n" + std::to_string(i), "dup" + std::to_string(i), 0});
    // The second archive holds 1500 to 3499: the first half overlaps the first archive, the rest
    // is found only here.
    for (int i = kNames / 2; i < kNames + 500; ++i)
        second.push_back({"Dir\\N" + std::to_string(i), "b" + std::to_string(i), 0});
    Archive a = Build(first);
    // Entry 0 loses its name, so the only "DIR\N0" left is the duplicate.
    a.entries[0].NameOffset = -5;
    OpenArchive("first.vxk", a);
    OpenArchive("second.vxk", Build(second));
    for (int i = 0; i < kNames + 500; ++i) {
        const std::string request = "dir\\N" + std::to_string(i);
        vxk_File f;
        const std::int32_t location = VXK_GetFileLocation(f, request);
        // The duplicates start right after the 3000 originals, so the one for name 0 has file
        // number 3001.
        if (i == 0) {
            EXPECT_EQ(location, 0);
            EXPECT_EQ(f.FileNumber, kNames + 1);
        } else if (i < kNames) {
            // Neither the later duplicates nor the second archive's entries may take the place of
            // the original.
            EXPECT_EQ(location, 0) << request;
            EXPECT_EQ(f.FileNumber, i + 1) << request;
        } else {
            EXPECT_EQ(location, 1) << request;
            // The second archive's table starts at name 1500, so name 3000 is its entry 1501.
            EXPECT_EQ(f.FileNumber, i - kNames / 2 + 1) << request;
        }
    }
    EXPECT_EQ(VXK_FileExists("DIR\\N" + std::to_string(kNames + 500)), -1);
    // Without the first archive an overlapping name comes from the second, and one below 1500 is
    // gone altogether.
    ASSERT_TRUE(VXK_CloseArchive(0));
    std::int32_t result = 0;
    EXPECT_EQ(Extract("DIR\\N2000", result), "b2000");
    EXPECT_EQ(VXK_FileExists("DIR\\N3"), -1);
}

TEST_P(VxkExtractionTest, LongNamesAreFoundInTableOrder) {
    std::vector<Member> members;
    std::vector<std::string> names;
    // Lengths just below, at and above 1024, and one well beyond. Each shorter name is a prefix of
    // the longer ones, so a comparison that stops early would find the wrong entry.
    for (std::size_t length : {1023u, 1024u, 1025u, 3000u}) {
        std::string name(length, 'Q');
        name[0] = 'L';
        names.push_back(name);
        members.push_back({name, std::to_string(length), 0});
    }
    for (const std::string& name : names) {
        std::string lower = name;
        // The names consist of capital letters only, so the plain shift is enough.
        for (char& c : lower) c = static_cast<char>(c - 'A' + 'a');
        // The same names again after all the originals; finding one of these would show that table
        // order was lost.
        members.push_back({lower, "later", 0});
    }
    Archive a = Build(members);
    // A last long name that runs to the end of the block.
    a.names += std::string(2000, 'R');
    // Copies the last entry and its record, then gives the copy its own number, name and place.
    // Checksum and sizes stay right because the data is the same.
    a.entries.push_back(a.entries.back());
    a.entries.back().FileNumber = static_cast<std::int32_t>(a.entries.size());
    // Points at the first of the 2000 characters just added, which no terminator follows.
    a.entries.back().NameOffset = static_cast<std::int32_t>(a.names.size()) - 2000;
    a.records.push_back(a.records.back());
    a.records.back().fileNumber = a.entries.back().FileNumber;
    // The new record begins where the one before it ends: that record's offset plus its stored
    // bytes and 6 of framing.
    a.entries.back().DataOffset = a.entries[a.entries.size() - 2].DataOffset +
                                  static_cast<std::int32_t>(a.records[a.records.size() - 2].stored.size()) + 6;
    OpenArchive("a.vxk", a);
    for (std::size_t i = 0; i < names.size(); ++i) {
        vxk_File f;
        ASSERT_EQ(VXK_GetFileLocation(f, names[i]), 0) << names[i].size();
        // The upper-case originals are entries 1 to 4, ahead of their lower-case twins.
        EXPECT_EQ(f.FileNumber, static_cast<std::int32_t>(i + 1)) << names[i].size();
    }
    // The unterminated name must be found neither in full nor one character short, and the tail of
    // a stored name is no name either.
    EXPECT_EQ(VXK_FileExists(std::string(2000, 'R')), -1);
    EXPECT_EQ(VXK_FileExists(std::string(1999, 'R')), -1);
    EXPECT_EQ(VXK_FileExists(names[3].substr(1)), -1);
}

// --- VXK_Compress ------------------------------------------------------------

vxk::MemoryStream StreamOf(const std::string& bytes) {
    vxk::MemoryStream s;
    s.Write(bytes.data(), bytes.size());
    // VXK_Compress reads from the source's current position, so the tests start it at the
    // beginning.
    s.SetPosition(0);
    return s;
}

// Method 0 copies: from position 3 a count of 4 gives "3456" and leaves the source at 7, ready for
// the next read.
TEST(VxkCompress, CopiesFromThePosition) {
    vxk::MemoryStream source = StreamOf("0123456789");
    vxk::MemoryStream dest;
    source.SetPosition(3);
    EXPECT_TRUE(VXK_Compress(dest, source, 0, 4));
    EXPECT_EQ(Str(dest), "3456");
    EXPECT_EQ(source.Position(), 7);
}

TEST(VxkCompress, RefusesACountBeyondTheSource) {
    ReportRecorder rec;
    vxk::MemoryStream source = StreamOf("0123456789");
    vxk::MemoryStream dest;
    source.SetPosition(3);
    // Only 7 bytes remain after position 3, so 8 is one too many although the stream holds 10. The
    // negative count below is refused with the same report.
    EXPECT_FALSE(VXK_Compress(dest, source, 0, 8));
    EXPECT_FALSE(VXK_Compress(dest, source, 1, -1));
    // The count is checked before anything is written, so a refused call leaves the target empty.
    EXPECT_EQ(dest.Size(), 0);
    const auto once = Kind30("VXK_Compress: Zdrojový stream ComprData neobsahuje dostatek dat");
    std::vector<ReportEvent> expected = once;
    expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(rec.events, expected);
}

TEST(VxkCompress, InflatesAndIgnoresOtherMethods) {
    const std::string text = archtest::RandomBytes(10000, 9);
    vxk::MemoryStream source = StreamOf(archtest::Deflate(text));
    vxk::MemoryStream dest;
    EXPECT_TRUE(VXK_Compress(dest, source, 1, static_cast<std::int32_t>(source.Size())));
    EXPECT_TRUE(Str(dest) == text);
    vxk::MemoryStream other;
    // The first call has read the source to its end, so the same bytes must be offered again.
    source.SetPosition(0);
    // Method 2 is unknown: the call succeeds and writes nothing, leaving it to the caller to
    // notice the missing bytes.
    EXPECT_TRUE(VXK_Compress(other, source, 2, static_cast<std::int32_t>(source.Size())));
    EXPECT_EQ(other.Size(), 0);
}

TEST(VxkCompress, InflateStopsOncePastTheLimit) {
    vxk::MemoryStream source = StreamOf(archtest::Deflate(std::string(1 << 20, '\0')));
    vxk::MemoryStream dest;
    // The last argument limits the output. Going past it is no failure here; the larger size is
    // what tells the caller.
    EXPECT_TRUE(VXK_Compress(dest, source, 1, static_cast<std::int32_t>(source.Size()), 16));
    EXPECT_GT(dest.Size(), 16);
    // The full output would be 1048576 bytes, so this bound shows that inflating stopped early.
    EXPECT_LE(dest.Size(), 4096);
}

TEST(VxkCompress, RawDeflateWithoutZlibHeaderIsAnError) {
    ReportRecorder rec;
    // Cuts off the two bytes of the zlib header, leaving bare deflate data and the trailer.
    vxk::MemoryStream source = StreamOf(archtest::Deflate("hello hello").substr(2));
    vxk::MemoryStream dest;
    EXPECT_FALSE(VXK_Compress(dest, source, 1, static_cast<std::int32_t>(source.Size())));
    // Only the number of reports is checked: this failure leaves two, not one.
    EXPECT_EQ(rec.events.size(), 2u);
}

}  // namespace
