// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Opening, validating and closing archives; the module's life cycle.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>

#include <unistd.h>

#include "archive/vxkomp.h"
#include "archive/vxkomp_internal.h"
#include "platform/paths.h"
#include "tests/archive/module_fixture.h"
#include "tests/support/report_recorder.h"

using archtest::Archive;
using archtest::Build;
using testsupport::ErrorDialog;
using testsupport::Kind30;
using testsupport::ReportEvent;
using testsupport::ReportRecorder;

namespace {

// Exercises the archive module through its VXK_ calls: start and shutdown, refusal of damaged
// archives, slot allocation, closing, header queries and the two open modes. A test builds an
// Archive in memory, has Put write it below the temporary folder, opens it and compares the return
// value, the slot and the reports caught by a ReportRecorder. The module's state outlives a single
// call, so a test that shuts it down starts it again before TearDown runs VXK_ModuleEnd. Report
// texts are compared exactly, down to their spaces and unbalanced parentheses.
const std::string kNotInitialised = ": Ještě nebyla provedena inicializace modulu VXKOMP";

// The rule cases depend on this shape: three entries put the end of the table at byte 130 + 3 * 36
// = 238, and entries[2] must exist. Adding or removing a file here shifts the cuts made in
// RuleCases.
Archive Sample() {
    return Build({{"GFXDATA\\LOGO.BMP", "logo bytes", 1}, {"TEXT.TXT", "hello", 0},
                  {"SFX\\ZED.WAV", std::string(300, 'z'), 1}});
}

std::string InternalText(int number, const std::string& text) {
    return vx::InternalErrorText(number, text);
}

using VxkModuleTest = archtest::ModuleTest;

// --- Life cycle ----------------------------------------------------------

TEST_F(VxkModuleTest, StartInitialisesWithTheCurrentDirectory) {
    // SetUp has already changed into the temporary folder and run VXK_ModuleStart, so the base
    // directory must be that folder and not the one the test program was started from.
    EXPECT_EQ(VXK_GetBaseDirectory(), platform::CurrentDirectory());
    EXPECT_TRUE(VXK_CheckInit("x"));
}

// SetUp has initialised the module, so this is the second call. It must fail even though the
// directory is the one already in use.
TEST_F(VxkModuleTest, InitTwiceIsRefused) {
    ReportRecorder rec;
    EXPECT_FALSE(VXK_Init(dir.str()));
    EXPECT_EQ(rec.events, Kind30("VXK_Init: Inicializace již byla provedena"));
}

TEST_F(VxkModuleTest, InitOfAMissingDirectoryIsRefused) {
    // The module has to be down first, otherwise VXK_Init would stop at the "already initialised"
    // refusal and the directory would not be what the test measures.
    ASSERT_EQ(VXK_deinit(), 0);
    ReportRecorder rec;
    const std::string missing = dir.str() + "/nowhere";
    EXPECT_FALSE(VXK_Init(missing));
    EXPECT_EQ(rec.events, Kind30("VXK_Init: Adresář \"" + missing + "\" není přístupný"));
    // A refused VXK_Init must leave the module uninitialised. VXK_CheckInit puts the name it is
    // given in front of the message, hence "VXK_Test" before the colon of kNotInitialised.
    EXPECT_FALSE(VXK_CheckInit("VXK_Test"));
    EXPECT_EQ(rec.events.back(), ErrorDialog("VXK_Test" + kNotInitialised));
    ASSERT_TRUE(VXK_Init(dir.str()));
}

// The result of VXK_deinit is the number of archives it had to close, here one in each mode. With
// nothing initialised it is -1, which keeps that case apart from 0, a shutdown with no archive
// open.
TEST_F(VxkModuleTest, DeinitClosesWhatIsOpenAndCountsIt) {
    Open(Put("a.vxk", Sample()), 0);
    Open(Put("b.vxk", Sample()), 1);
    ReportRecorder rec;
    EXPECT_EQ(VXK_deinit(), 2);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(VXK_deinit(), -1);
    EXPECT_EQ(rec.events, Kind30("vxk_Deinit: Inicializace ještě nebyla provedena"));
    ASSERT_TRUE(VXK_Init(dir.str()));
}

// VXK_ModuleEnd must do the closing itself and report nothing about the archive left open.
// Starting the module again at the end gives TearDown an initialised module to finish.
TEST_F(VxkModuleTest, ModuleEndClosesOpenArchivesSilently) {
    Open(Put("a.vxk", Sample()), 0);
    ReportRecorder rec;
    VXK_ModuleEnd();
    EXPECT_TRUE(rec.events.empty());
    EXPECT_FALSE(VXK_CheckInit("x"));
    EXPECT_EQ(rec.events, std::vector<ReportEvent>{ErrorDialog("x" + kNotInitialised)});
    VXK_ModuleStart();
    EXPECT_TRUE(VXK_CheckInit("x"));
}

TEST_F(VxkModuleTest, ShutdownReportsBytesStillHeld) {
    Open(Put("a.vxk", Sample()), 0);
    // The first argument shifts the count of held bytes, the second the count of open archives.
    // Seven extra bytes are left over after the real archive has been released, so the report must
    // say exactly 7 B.
    vxk_internal::ShiftBookkeepingForTesting(7, 0);
    ReportRecorder rec;
    EXPECT_EQ(VXK_deinit(), -2);
    EXPECT_EQ(rec.events, std::vector<ReportEvent>{ErrorDialog(InternalText(
                              67, "VXK_deinit: nepodařilo se uvolnit veškerou pamět alokovanou "
                                  "modulem VXKOMP ( nebylo uvolněno 7 B"))});
    // Shutdown completes in spite of the error: the module counts as uninitialised afterwards and
    // a new VXK_Init is accepted.
    EXPECT_FALSE(VXK_CheckInit("x"));
    ASSERT_TRUE(VXK_Init(dir.str()));
}

TEST_F(VxkModuleTest, ShutdownReportsArchivesStillCountedAsOpen) {
    // No archive is open, yet the counter now says 2. After closing what it finds, VXK_deinit must
    // notice the remainder and answer -3, distinct from the -2 for bytes still held.
    vxk_internal::ShiftBookkeepingForTesting(0, 2);
    ReportRecorder rec;
    EXPECT_EQ(VXK_deinit(), -3);
    EXPECT_EQ(rec.events, std::vector<ReportEvent>{ErrorDialog(InternalText(
                              68, "VXK_deinit: nepodařilo se uzavřít všechny archívy ( nebylo "
                                  "uzavřeno: 2  "))});
    ASSERT_TRUE(VXK_Init(dir.str()));
}

// --- Validity rules --------------------------------------------------------

struct RuleCase {
    // Becomes part of the generated test name, so it must be unique in the table and consist of
    // letters, digits and underscores.
    std::string label;
    // Receives a fresh sample that it may alter freely. Field changes are written out by Bytes,
    // while truncations cut the finished bytes, for instance to the first 103.
    std::function<std::string(Archive&)> breakIt;  // may return other bytes than the archive's
    std::string expected;                           // message after "VXK_OpenArchive: "; %s is the path
};

// Replaces the first %s and leaves a text without one as it is. The check for npos matters because
// std::string::replace throws when the position lies beyond the end.
std::string Expand(std::string text, const std::string& path) {
    auto at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, path);
    return "VXK_OpenArchive: " + text;
}

// Expected both when the file ends too early and when a count or length in it asks for more bytes
// than it holds. The trailing space belongs to the message.
const char* kReadFailure = "Není možné číst data ze souboru \"%s\" (při čtení dat došlo k chybě) ";
// Ends in a space because the cases append the detail in parentheses that names the broken rule.
const char* kDamaged = "Soubor \"%s\" má chybnou strukturu dat nebo je poškozen ";
const char* kLength = "(Neočekávaná délka datové oblasti archívu) (FileTable: Sum(ComprSize))";

std::string Bytes(Archive& a) { return a.Bytes(); }

std::vector<RuleCase> RuleCases() {
    // A std::string copy, because the cases append to it with +, and two const char pointers such
    // as kDamaged and kLength cannot be added.
    const std::string damaged = kDamaged;
    // A case breaks one rule and expects that rule's message, which also pins the order of the
    // checks. With Filescount 0 the table bytes are still in the file, so the count has to be
    // judged before mark 202 is looked for. With a count of 2 that mark is sought 36 bytes early,
    // inside the third entry, and the mark error is right. A count of 200 asks for 7200 table
    // bytes, more than the file has, and ends as a read failure.
    return {
        {"EmptyFile", [](Archive&) { return std::string(); }, "Soubor \"%s\" není VXK archív"},
        {"TwoBytes", [](Archive&) { return std::string("VX"); }, "Soubor \"%s\" není VXK archív"},
        {"WrongMagic", [](Archive& a) { a.magic = "VXJ"; return Bytes(a); },
         "Soubor \"%s\" není VXK archív"},
        {"LowerCaseMagic", [](Archive& a) { a.magic = "vxk"; return Bytes(a); },
         "Soubor \"%s\" není VXK archív"},
        {"EndsBeforeFormatVersion", [](Archive& a) { return Bytes(a).substr(0, 103); },
         kReadFailure},
        {"FormatVersion", [](Archive& a) { a.formatVersion = 19999; return Bytes(a); },
         "Soubor \"%s\" má nepodporovanou verzi vnitřního formátu ( 19999)"},
        {"NegativeFormatVersion", [](Archive& a) { a.formatVersion = -20000; return Bytes(a); },
         "Soubor \"%s\" má nepodporovanou verzi vnitřního formátu ( -20000)"},
        {"EndsInUserParam", [](Archive& a) { return Bytes(a).substr(0, 118); }, kReadFailure},
        {"EndsBeforeMark200", [](Archive& a) { return Bytes(a).substr(0, 129); }, kReadFailure},
        {"Mark200", [](Archive& a) { a.mark200 = 201; return Bytes(a); },
         damaged + "(Nesouhlasi kontr. zn #200)"},
        {"NegativeFilescount", [](Archive& a) { a.filescount = -3; return Bytes(a); },
         damaged + "(pocetsoub=-3)"},
        {"MinimalFilescount", [](Archive& a) { a.filescount = INT_MIN; return Bytes(a); },
         damaged + "(pocetsoub=-2147483648)"},
        {"NoFiles", [](Archive& a) { a.filescount = 0; return Bytes(a); },
         "Archív \"%s\" neobsahuje žádné soubory (Filescount=0)"},
        {"HugeFilescount", [](Archive& a) { a.filescount = INT_MAX; return Bytes(a); },
         kReadFailure},
        {"FilescountBeyondTheTable", [](Archive& a) { a.filescount = 200; return Bytes(a); },
         kReadFailure},
        {"EndsInTable", [](Archive& a) { return Bytes(a).substr(0, 130 + 40); }, kReadFailure},
        {"Mark202", [](Archive& a) { a.mark202 = 0; return Bytes(a); },
         damaged + "(Nesouhlasi kontr. zn #202)"},
        {"FilescountTooSmall", [](Archive& a) { a.filescount = 2; return Bytes(a); },
         damaged + "(Nesouhlasi kontr. zn #202)"},
        {"EndsInNamesLength", [](Archive& a) { return Bytes(a).substr(0, 130 + 3 * 36 + 3); },
         kReadFailure},
        {"NegativeNamesLength", [](Archive& a) { a.namesLength = -1; return Bytes(a); },
         kReadFailure},
        {"HugeNamesLength", [](Archive& a) { a.namesLength = INT_MAX; return Bytes(a); },
         kReadFailure},
        {"ZeroNamesLength",
         [](Archive& a) {
             // Nothing but the names block is missing; the data area fits.
             a.namesLength = 0;
             // The names have to go together with their length. If they stayed in the file, their
             // bytes would be counted as data and the length check would fail for that reason
             // instead.
             a.names.clear();
             return Bytes(a);
         },
         damaged + kLength},
        {"ThirdFileNumber", [](Archive& a) { a.entries[2].FileNumber = 4; return Bytes(a); },
         damaged + "(FileTable: FileNumber)"},
        {"FirstFileNumberZero", [](Archive& a) { a.entries[0].FileNumber = 0; return Bytes(a); },
         damaged + "(FileTable: FileNumber)"},
        {"Trailer14", [](Archive& a) { a.trailer.resize(14); return Bytes(a); }, damaged + kLength},
        {"Trailer16", [](Archive& a) { a.trailer.resize(16); return Bytes(a); }, damaged + kLength},
        {"ComprSizeSumTooLarge", [](Archive& a) { a.entries[1].ComprSize += 1; return Bytes(a); },
         damaged + kLength},
        {"ComprSizeOverflow",
         [](Archive& a) {
             // Two sizes of 2147483647 add up to 4294967294, which does not fit a signed 32-bit
             // sum. The archive must still be refused with the length message, whatever the third
             // entry adds.
             a.entries[0].ComprSize = INT_MAX;
             a.entries[1].ComprSize = INT_MAX;
             return Bytes(a);
         },
         damaged + kLength},
        {"NoData",
         [](Archive& a) {
             // Sizes that sum to an empty data area.
             a.entries = {a.entries[0]};
             // A record takes ComprSize + 6 bytes, so -6 makes the expected data area 0 bytes
             // long. With the records removed the real area is 0 as well, the length check passes,
             // and the rule for empty data has to catch it.
             a.entries[0].ComprSize = -6;
             a.records.clear();
             return Bytes(a);
         },
         "Archív \"%s\" neobsahuje žádná data (veldat<1)"},
        {"NegativeData",
         [](Archive& a) {
             a.entries = {a.entries[0]};
             // -21 + 6 gives an expected data area of -15 bytes. Dropping the 15-byte trailer
             // below makes the measured length -15 too, so the two agree and the refusal must come
             // from the check for less than one byte.
             a.entries[0].ComprSize = -21;
             a.records.clear();
             a.trailer.clear();
             return Bytes(a);
         },
         "Archív \"%s\" neobsahuje žádná data (veldat<1)"},
    };
}

// GoogleTest finds this overload by argument-dependent lookup and shows the label in its output,
// where it would otherwise dump the raw bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.label; }

// The parameter pairs a rule with an open mode, so that both ways of reading an archive are held
// to the same checks and the same messages.
class VxkOpenRuleTest : public archtest::ModuleTest,
                     public ::testing::WithParamInterface<std::tuple<RuleCase, int>> {};

// Beyond the message, this checks that a refusal in the middle of reading gives back the slot, the
// memory and the open count.
TEST_P(VxkOpenRuleTest, RefusesTheArchiveAndReleasesEverything) {
    const auto& [rule, mode] = GetParam();
    Archive archive = Sample();
    const std::string bytes = rule.breakIt(archive);
    const std::string path = dir.Write("broken.vxk", bytes).string();
    ReportRecorder rec;
    // A value that the call cannot leave by accident: finding 0 afterwards proves that
    // VXK_OpenArchive wrote the slot number although it failed.
    std::int32_t slot = 99;
    EXPECT_FALSE(VXK_OpenArchive(slot, path, mode));
    EXPECT_EQ(rec.events, Kind30(Expand(rule.expected, path)));
    EXPECT_EQ(slot, 0);  // the slot was taken before the file was read
    rec.Clear();
    // Nothing is held: the slot is free and shutdown finds nothing.
    EXPECT_EQ(VXK_GetArchiveApplication(0), -1);
    EXPECT_EQ(rec.Texts(), std::vector<std::string>{"VXK_GetArchiveApplication: Zadaný archív není otevřen"});
    rec.Clear();
    // The 0 says three things: no archive had to be closed, no bytes were still held (-2) and the
    // open counter was back at zero (-3).
    EXPECT_EQ(VXK_deinit(), 0);
    EXPECT_TRUE(rec.events.empty());
    ASSERT_TRUE(VXK_Init(dir.str()));
}

INSTANTIATE_TEST_SUITE_P(VxkRules, VxkOpenRuleTest,
                         ::testing::Combine(::testing::ValuesIn(RuleCases()), ::testing::Values(0, 1)),
                         [](const auto& p) {
                             // Gives names such as Mark200_Mode1. The mode suffix is needed
                             // because a label occurs once for mode 0 and once for mode 1, and
                             // test names must differ.
                             return std::get<0>(p.param).label + "_Mode" +
                                    std::to_string(std::get<1>(p.param));
                         });

// The fixed 150 bytes are the 130 before the table, 5 for mark 202 and the names length, and the
// 15 of the trailer. One table entry adds 36, the name block for "A" 2, and the record 6 + 5 = 11,
// which makes 199.
TEST_F(VxkModuleTest, MinimalArchiveHasTheDocumentedSize) {
    Archive a = Build({{"A", "12345", 0}});
    EXPECT_EQ(a.Bytes().size(), 150u + 36 + 2 + 11);
    std::int32_t slot = -1;
    EXPECT_TRUE(VXK_OpenArchive(slot, Put("min.vxk", a), 1));
}

TEST_F(VxkModuleTest, UninterpretedBytesAreNotRead) {
    Archive a = Sample();
    std::string bytes = a.Bytes();
    // Starts behind the three bytes of the magic and stops at 100, leaving the checked header
    // fields from byte 101 on untouched.
    for (std::size_t i = 3; i < 101; ++i) bytes[i] = static_cast<char>(i);
    // Bytes 119 to 128 are overwritten, but 129 is spared because mark 200 sits there and is
    // checked.
    for (std::size_t i = 119; i < 129; ++i) bytes[i] = '\xFF';
    // The trailer's content is free while its length is not: the Trailer14 and Trailer16 cases are
    // refused, this one opens.
    for (std::size_t i = bytes.size() - 15; i < bytes.size(); ++i) bytes[i] = '\xCC';
    const std::string path = dir.Write("odd.vxk", bytes).string();
    std::int32_t slot = -1;
    EXPECT_TRUE(VXK_OpenArchive(slot, path, 0));
}

// --- Preconditions of an open ------------------------------------------------

TEST_F(VxkModuleTest, OpenChecksItsArgumentsFirst) {
    ReportRecorder rec;
    // Set to 5 to show that a call refused for its arguments resets the slot to -1. This differs
    // from a file that breaks a rule, where the slot number already chosen stays in the variable.
    std::int32_t slot = 5;
    EXPECT_FALSE(VXK_OpenArchive(slot, Put("a.vxk", Sample()), 2));
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(rec.events, Kind30("VXK_OpenArchive: chybná hodnota parametru MODE"));
    rec.Clear();
    const std::string missing = dir.str() + "/missing.vxk";
    EXPECT_FALSE(VXK_OpenArchive(slot, missing, 0));
    EXPECT_EQ(rec.events, Kind30("VXK_OpenArchive: Soubor \"" + missing + "\" neexistuje"));
    rec.Clear();
    EXPECT_FALSE(VXK_OpenArchive(slot, dir.str(), 0));  // a folder is no file
    EXPECT_EQ(rec.events, Kind30("VXK_OpenArchive: Soubor \"" + dir.str() + "\" neexistuje"));
}

// The file does not exist either, so the expected message shows that initialisation is checked
// before the path.
TEST_F(VxkModuleTest, OpenBeforeInitIsRefused) {
    ASSERT_EQ(VXK_deinit(), 0);
    ReportRecorder rec;
    std::int32_t slot = 5;
    EXPECT_FALSE(VXK_OpenArchive(slot, "a.vxk", 0));
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(rec.events, Kind30("VXK_OpenArchive" + kNotInitialised));
    ASSERT_TRUE(VXK_Init(dir.str()));
}

TEST_F(VxkModuleTest, UnreadableFileCannotBeOpened) {
    // Permission bits do not stop root from reading, so under root the open would succeed and the
    // test would fail without cause.
    if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
    const std::string path = Put("locked.vxk", Sample());
    std::filesystem::permissions(path, std::filesystem::perms::none);
    ReportRecorder rec;
    std::int32_t slot = -1;
    EXPECT_FALSE(VXK_OpenArchive(slot, path, 0));
    EXPECT_EQ(rec.events, Kind30("VXK_OpenArchive: Není možné číst data ze souboru \"" + path +
                                 "\" (soubor není možné otevřít) "));
}

// The duplicate check goes by the spelling of the path, not by the file behind it. The identical
// string is refused even in another mode, whereas a relative path or different letter case opens
// the same file again in a new slot.
TEST_F(VxkModuleTest, SamePathTwiceIsRefusedButAnotherSpellingOpens) {
    const std::string path = Put("Data/Kvr2.vxk", Sample());
    EXPECT_EQ(Open(path, 0), 0);
    ReportRecorder rec;
    std::int32_t slot = -1;
    EXPECT_FALSE(VXK_OpenArchive(slot, path, 1));
    EXPECT_EQ(rec.events, Kind30("VXK_OpenArchive: Zadaný archív je již otevřen"));
    rec.Clear();
    EXPECT_EQ(Open("Data/Kvr2.vxk", 0), 1);   // relative to the current directory
    EXPECT_EQ(Open("data\\KVR2.VXK", 1), 2);  // case-blind, "\" separates
    EXPECT_TRUE(rec.events.empty());
}

TEST_F(VxkModuleTest, SeventeenthOpenIsRefusedAtSixteen) {
    const std::string path = Put("a.vxk", Sample());
    // Separate copies are needed because the same path cannot be opened twice. The suffixes run
    // from 0 to 16, which leaves one file for the refused seventeenth open.
    for (int i = 0; i < 17; ++i) std::filesystem::copy_file(path, path + std::to_string(i));
    ReportRecorder rec;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Open(path + std::to_string(i), i % 2), i);
    EXPECT_TRUE(rec.events.empty());
    std::int32_t slot = 3;
    EXPECT_FALSE(VXK_OpenArchive(slot, path + "16", 0));
    EXPECT_EQ(slot, -1);  // although slot 16 is free
    EXPECT_EQ(rec.events, Kind30("VXK_OpenArchive: Již je otevřeno příliš mnoho archívů ( 16 )"));
    rec.Clear();
    EXPECT_EQ(VXK_deinit(), 16);
    EXPECT_TRUE(rec.events.empty());
    ASSERT_TRUE(VXK_Init(dir.str()));
}

// Reaches the full slot table by lowering the open counter, since the limit of 16 would otherwise
// refuse first. After 16 opens the counter drops to 15, so slot 16 can be filled and it reads 16
// again. A second shift to 15 lets the next call past the limit, where it finds none of the 17
// slots free.
TEST_F(VxkModuleTest, NoFreeSlotIsAnInternalError) {
    const std::string path = Put("a.vxk", Sample());
    for (int i = 0; i < 17; ++i) {
        std::filesystem::copy_file(path, path + std::to_string(i));
        if (i == 16) vxk_internal::ShiftBookkeepingForTesting(0, -1);
        EXPECT_EQ(Open(path + std::to_string(i), 0), i);
    }
    vxk_internal::ShiftBookkeepingForTesting(0, -1);
    ReportRecorder rec;
    std::int32_t slot = 3;
    EXPECT_FALSE(VXK_OpenArchive(slot, path, 0));
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(rec.events, std::vector<ReportEvent>{ErrorDialog(InternalText(
                              69, "VXK_OpenArchive: Není volná žádná položka pole VXK_Data"))});
    // Undoes both shifts, 15 + 2 = 17, so the counter matches the archives really open. Without
    // this the shutdown would end with a wrong count instead of answering 17.
    vxk_internal::ShiftBookkeepingForTesting(0, 2);
    EXPECT_EQ(VXK_deinit(), 17);
    ASSERT_TRUE(VXK_Init(dir.str()));
}

// A new archive gets the lowest free slot. With 0 to 3 taken and 2 closed, the next open fills 2
// and the one after it goes on to 4.
TEST_F(VxkModuleTest, ClosedSlotIsReusedFirst) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Open(Put("a" + std::to_string(i) + ".vxk", Sample()), 0), i);
    EXPECT_TRUE(VXK_CloseArchive(2));
    EXPECT_EQ(Open(Put("new.vxk", Sample()), 1), 2);
    EXPECT_EQ(Open(Put("next.vxk", Sample()), 1), 4);
}

TEST_F(VxkModuleTest, FailedOpenLeavesTheSlotFree) {
    Open(Put("a.vxk", Sample()), 0);
    Archive broken = Sample();
    // One byte too many in the trailer breaks the length rule, a late check, so the slot is
    // already assigned when the open fails.
    broken.trailer += "x";
    ReportRecorder rec;
    std::int32_t slot = -1;
    EXPECT_FALSE(VXK_OpenArchive(slot, Put("b.vxk", broken), 0));
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(Open(Put("c.vxk", Sample()), 1), 1);
}

// --- Closing and header queries --------------------------------------------

TEST_F(VxkModuleTest, CloseChecksItsArguments) {
    ReportRecorder rec;
    EXPECT_FALSE(VXK_CloseArchive(-1));
    EXPECT_FALSE(VXK_CloseArchive(17));
    // 16 is a valid slot number, the last one, so the complaint is that nothing is open there. 17
    // is the first number outside the range.
    EXPECT_FALSE(VXK_CloseArchive(16));
    ASSERT_EQ(VXK_deinit(), 0);
    EXPECT_FALSE(VXK_CloseArchive(0));
    ASSERT_TRUE(VXK_Init(dir.str()));
    const std::string bad = "VXK_CloseArchive: parametr ARCHNUMBER není platné označení archívu ( archnumber = ";
    std::vector<ReportEvent> expected;
    // The explicit std::string keeps the elements of the braced list of one type, which the
    // range-based for needs to deduce it. The order of the texts is the order of the calls above.
    for (const std::string& text : {bad + "-1 )", bad + "17 )",
                                    std::string("VXK_CloseArchive: Zadaný archív není otevřen"),
                                    "VXK_CloseArchive" + kNotInitialised})
        for (const ReportEvent& e : Kind30(text)) expected.push_back(e);
    EXPECT_EQ(rec.events, expected);
}

TEST_F(VxkModuleTest, CloseTwiceFailsTheSecondTime) {
    std::int32_t slot = Open(Put("a.vxk", Sample()), 1);
    EXPECT_TRUE(VXK_CloseArchive(slot));
    ReportRecorder rec;
    EXPECT_FALSE(VXK_CloseArchive(slot));
    EXPECT_EQ(rec.events, Kind30("VXK_CloseArchive: Zadaný archív není otevřen"));
}

TEST_F(VxkModuleTest, HeaderQueriesAnswerTheHeaderFields) {
    Archive a = Sample();
    a.application = 12345;
    // The largest 16-bit value must come back as 65535. Were it sign-extended it would read -1,
    // the value this query returns on failure.
    a.userParam = 0xFFFF;
    a.dataVersion = -7;
    std::int32_t slot = Open(Put("a.vxk", a), 0);
    ReportRecorder rec;
    EXPECT_EQ(VXK_GetArchiveApplication(slot), 12345);
    EXPECT_EQ(VXK_GetArchiveUserParam(slot), 65535);
    EXPECT_EQ(VXK_GetArchiveDataVersion(slot), -7);
    EXPECT_EQ(VXK_CheckArchive(slot, "x"), 0);
    EXPECT_TRUE(rec.events.empty());
}

// One header query with the name it reports under and its failure value. The name serves as the
// prefix of the expected messages and as the test name.
struct QueryCase {
    std::string caller;
    std::function<std::int32_t(std::int32_t)> query;
    std::int32_t failure;
};

void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.caller; }

class VxkHeaderQueryTest : public archtest::ModuleTest, public ::testing::WithParamInterface<QueryCase> {};

// The queries report a single error dialog per failure, unlike VXK_CloseArchive, whose failures
// are compared with Kind30. Slot 3 is in range but empty, and slot 0 is asked after shutdown to
// reach the initialisation check.
TEST_P(VxkHeaderQueryTest, FailsWithAPlainErrorText) {
    const QueryCase& q = GetParam();
    ReportRecorder rec;
    EXPECT_EQ(q.query(17), q.failure);
    EXPECT_EQ(q.query(-1), q.failure);
    EXPECT_EQ(q.query(3), q.failure);
    ASSERT_EQ(VXK_deinit(), 0);
    EXPECT_EQ(q.query(0), q.failure);
    ASSERT_TRUE(VXK_Init(dir.str()));
    const std::string bad = q.caller + ": parametr ARCHNUMBER není platné označení archívu ( archnumber = ";
    EXPECT_EQ(rec.events, (std::vector<ReportEvent>{ErrorDialog(bad + "17 )"), ErrorDialog(bad + "-1 )"),
                                                    ErrorDialog(q.caller + ": Zadaný archív není otevřen"),
                                                    ErrorDialog(q.caller + kNotInitialised)}));
}

// The data version fails with 0 where the other two answer -1, because negative data versions are
// valid answers, as the -7 in the header test shows.
INSTANTIATE_TEST_SUITE_P(VxkQueries, VxkHeaderQueryTest,
    ::testing::Values(QueryCase{"VXK_GetArchiveApplication", VXK_GetArchiveApplication, -1},
                      QueryCase{"VXK_GetArchiveUserParam", VXK_GetArchiveUserParam, -1},
                      QueryCase{"VXK_GetArchiveDataVersion", VXK_GetArchiveDataVersion, 0}),
    [](const auto& p) { return p.param.caller; });

// The text starts with the name passed in, not with VXK_CheckArchive, so a report points at the
// function that asked for the check.
TEST_F(VxkModuleTest, CheckArchiveNamesItsCaller) {
    ReportRecorder rec;
    EXPECT_EQ(VXK_CheckArchive(16, "Caller"), -1);
    EXPECT_EQ(rec.events, std::vector<ReportEvent>{ErrorDialog("Caller: Zadaný archív není otevřen")});
}

// --- The two modes -----------------------------------------------------------

TEST_F(VxkModuleTest, MemoryModeNoLongerNeedsTheFile) {
    const std::string path = Put("a.vxk", Sample());
    Open(path, 0);
    // Removing the file proves that mode 0 took the contents in while opening. The lookup uses
    // lower case for the stored TEXT.TXT, so it also shows that names are matched without regard
    // to case.
    std::filesystem::remove(path);
    vxk::MemoryStream* stream = nullptr;
    ASSERT_EQ(VXK_GetFileStream("text.txt", stream), 1);
    EXPECT_EQ(std::string(stream->Bytes().begin(), stream->Bytes().end()), "hello");
}

TEST_F(VxkModuleTest, FileModeKeepsTheFileOpen) {
    const std::string path = Put("a.vxk", Sample());
    Open(path, 1);
    // An open file stays readable after a rename on POSIX systems. If mode 1 opened the file by
    // its path for each read, the request below would fail.
    std::filesystem::rename(path, path + ".moved");
    vxk::MemoryStream* stream = nullptr;
    ASSERT_EQ(VXK_GetFileStream("SFX\\ZED.WAV", stream), 1);
    EXPECT_EQ(stream->Size(), 300);
}

}  // namespace
