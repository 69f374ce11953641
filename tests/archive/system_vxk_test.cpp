// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// System archives: which copy opens, when the own copy is installed, and
// the registry value that remembers it.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "archive/vxk_system.h"
#include "archive/vxkomp.h"
#include "common/apl_dir.h"
#include "common/file_utils.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/archive/module_fixture.h"
#include "tests/support/report_recorder.h"
#include "tests/support/temp_dirs.h"

using archtest::Build;
using testsupport::ErrorDialog;
using testsupport::Kind30;
using testsupport::ReadFile;
using testsupport::ReportEvent;
using testsupport::ReportRecorder;

namespace fs = std::filesystem;

namespace {

// Checks how a system archive is chosen between the program's own copy and the one recorded in the
// registry, and when the own copy is installed into the system folder. The tests write copies with
// chosen data versions, call VXK_OpenSystemVXK and then look at the opened path, the files and the
// registry value. The application number in the header marks the origin of a copy, 1 for the own
// and 2 for the registered one, so a test can tell them apart even when they lie at the same path.
// Separate tests cover the probes, the installation and the naming of registry values.
constexpr std::int32_t kOwnApplication = 1;
constexpr std::int32_t kRegisteredApplication = 2;

// Two archives made here differ in nothing but the data version and the application number, so the
// choice between them can rest on the version alone.
std::string ArchiveBytes(std::int32_t version, std::int32_t application) {
    archtest::Archive a = Build({{"WEB\\LINKS.TXT", "http://example.invalid/", 1}});
    a.dataVersion = version;
    a.application = application;
    return a.Bytes();
}

// A key that cannot be opened counts as no value, so a test can expect nullopt without caring
// whether the key itself exists.
std::optional<std::string> RegistryValue(const std::string& name) {
    platform::Registry reg(platform::RootKey::LocalMachine);
    if (!reg.OpenKey("Software\\ZANTO Software\\SystemVXKFiles", false)) return std::nullopt;
    return reg.ReadString(name);
}

// The ASSERT macros leave this helper but not the test that called it. The failure is still
// recorded, though the caller's next lines run.
void Register(const std::string& name, const std::string& path) {
    platform::Registry reg(platform::RootKey::LocalMachine);
    ASSERT_TRUE(reg.OpenKey("Software\\ZANTO Software\\SystemVXKFiles", true));
    ASSERT_TRUE(reg.WriteString(name, path));
}

class VxkSystemTest : public archtest::ModuleTest {
protected:
    // The program's own copy of Zanto.VXK.
    std::string own() const { return (dir.path() / "apl" / "Zanto.VXK").string(); }
    // A registered copy somewhere other than the system folder.
    std::string elsewhere() const { return (dir.path() / "elsewhere" / "Zanto.VXK").string(); }
    // The place an installation writes to. It is asked for anew on each call and so follows the
    // folder VX_GetSystemDir currently names.
    std::string installed() const { return platform::JoinPath(VX_GetSystemDir(), "Zanto.VXK"); }

    void WriteOwn(std::int32_t version) { dir.Write("apl/Zanto.VXK", ArchiveBytes(version, kOwnApplication)); }
    // Writes the file first and records its path afterwards. The stream is a temporary and is
    // closed at the end of its statement, so the file is complete when the registry begins to
    // point at it.
    void WriteRegistered(const std::string& path, std::int32_t version) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << ArchiveBytes(version, kRegisteredApplication);
        Register("ZantoVXK", path);
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so the module
    // starts and ends while it is in force.
    testsupport::ScopedXdgHome xdg;
};

// Installed means that the own copy was copied to the system folder and opened from there, as
// opposed to Own, where it is opened in place.
enum class Opened { Own, Registered, Installed, Nothing };

struct UpdateCase {
    std::string label;
    // 0 opens the newer copy and installs the own one if that wins, 1 opens the newer copy without
    // installing, and 2 takes the own copy whatever the versions are.
    std::int32_t update;
    std::optional<std::int32_t> own;         // nullopt: no own copy
    std::optional<std::int32_t> registered;  // nullopt: nothing registered
    Opened opened;
};

void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.label; }

class VxkSystemUpdateTest : public VxkSystemTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(VxkSystemUpdateTest, OpensTheChosenCopy) {
    const UpdateCase& c = GetParam();
    if (c.own) WriteOwn(*c.own);
    if (c.registered) WriteRegistered(elsewhere(), *c.registered);
    // Taken before the call so that the registered file can be compared byte for byte afterwards,
    // to prove that the choice did not alter it.
    const auto registeredBefore = ReadFile(elsewhere());
    ReportRecorder rec;
    std::int32_t slot = -1;
    const std::int32_t result = VXK_OpenSystemVXK(slot, own(), c.update);
    // Comparing versions must stay silent: a missing own copy or an unregistered archive is an
    // ordinary outcome here, not an error to show.
    EXPECT_EQ(rec.events, std::vector<ReportEvent>{});
    ASSERT_EQ(result, 0);
    const std::string path = VXK_GetArchiveFileName(slot);
    switch (c.opened) {
        case Opened::Own:
            EXPECT_EQ(path, own());
            break;
        case Opened::Registered:
            EXPECT_EQ(path, elsewhere());
            // The path alone would not show what was read, but application 2 is written only by
            // WriteRegistered.
            EXPECT_EQ(VXK_GetArchiveApplication(slot), kRegisteredApplication);
            break;
        case Opened::Installed:
            EXPECT_EQ(path, installed());
            // An installation must be a full copy, and the registry has to name the new place, so
            // both are checked along with the path.
            EXPECT_EQ(ReadFile(installed()), ReadFile(own()));
            EXPECT_EQ(RegistryValue("ZantoVXK"), installed());
            break;
        case Opened::Nothing:
            break;
    }
    if (c.opened != Opened::Installed) {
        // Nothing was installed and the registry is as it was.
        EXPECT_FALSE(fs::exists(installed()));
        EXPECT_EQ(ReadFile(elsewhere()), registeredBefore);
        // The old registration must survive, and where there was none, none may appear.
        EXPECT_EQ(RegistryValue("ZantoVXK"),
                  c.registered ? std::optional<std::string>(elsewhere()) : std::nullopt);
    }
    // The probes freed their slots: the chosen copy took the first.
    EXPECT_EQ(slot, 0);
}

// The greater version wins and a tie goes to the registered copy, so 2 against 2 installs nothing.
// Negative versions compare as numbers: -2 beats -3. An own copy with version 0 counts as having
// none and loses to 2 under update 0, while update 2 opens it all the same.
INSTANTIATE_TEST_SUITE_P(
    VxkUpdates, VxkSystemUpdateTest,
    ::testing::Values(UpdateCase{"Update0OwnNewer", 0, 3, 2, Opened::Installed},
                      UpdateCase{"Update0RegisteredNewer", 0, 2, 3, Opened::Registered},
                      UpdateCase{"Update0TieGoesToTheRegisteredCopy", 0, 2, 2, Opened::Registered},
                      UpdateCase{"Update0NothingRegistered", 0, 1, std::nullopt, Opened::Installed},
                      UpdateCase{"Update0OwnMissing", 0, std::nullopt, 2, Opened::Registered},
                      UpdateCase{"Update0OwnWithoutVersion", 0, 0, 2, Opened::Registered},
                      UpdateCase{"Update0NegativeVersions", 0, -3, -2, Opened::Registered},
                      UpdateCase{"Update1OwnNewer", 1, 3, 2, Opened::Own},
                      UpdateCase{"Update1RegisteredNewer", 1, 2, 3, Opened::Registered},
                      UpdateCase{"Update1NothingRegistered", 1, 1, std::nullopt, Opened::Own},
                      UpdateCase{"Update2RegisteredNewer", 2, 2, 3, Opened::Own},
                      UpdateCase{"Update2OwnWithoutVersion", 2, 0, 3, Opened::Own}),
    [](const auto& p) { return p.param.label; });

// The registered copy is the installed one, so its path is the same before and after. Application
// 1 in the opened archive is what proves that version 3 overwrote version 2.
TEST_F(VxkSystemTest, NewerOwnCopyReplacesTheInstalledOne) {
    WriteOwn(3);
    WriteRegistered(installed(), 2);
    std::int32_t slot = -1;
    ReportRecorder rec;
    ASSERT_EQ(VXK_OpenSystemVXK(slot, own(), 0), 0);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(VXK_GetArchiveFileName(slot), installed());
    EXPECT_EQ(VXK_GetArchiveApplication(slot), kOwnApplication);
    EXPECT_EQ(RegistryValue("ZantoVXK"), installed());
}

// The registry still names a file that is gone. Its former version 5 must not count, so the own
// copy with version 2 wins and the value is redirected to the installed copy.
TEST_F(VxkSystemTest, DeletedRegisteredCopyIsInstalledAgain) {
    WriteOwn(2);
    WriteRegistered(elsewhere(), 5);
    fs::remove(elsewhere());
    std::int32_t slot = -1;
    ASSERT_EQ(VXK_OpenSystemVXK(slot, own(), 0), 0);
    EXPECT_EQ(VXK_GetArchiveFileName(slot), installed());
    EXPECT_EQ(RegistryValue("ZantoVXK"), installed());
}

// Unlike a missing file, a damaged one is reported by the probe that tries to open it. The call
// still succeeds, because the failed probe leaves the own copy as the sole candidate.
TEST_F(VxkSystemTest, CorruptRegisteredCopyIsReportedAndReplaced) {
    WriteOwn(2);
    WriteRegistered(elsewhere(), 5);
    std::ofstream(elsewhere(), std::ios::binary | std::ios::trunc) << "not an archive";
    ReportRecorder rec;
    std::int32_t slot = -1;
    ASSERT_EQ(VXK_OpenSystemVXK(slot, own(), 0), 0);
    EXPECT_EQ(rec.events, Kind30("VXK_OpenArchive: Soubor \"" + elsewhere() + "\" není VXK archív"));
    EXPECT_EQ(VXK_GetArchiveFileName(slot), installed());
}

// The own file is a well-formed archive, but its version 0 is treated like no version. With
// nothing registered either, neither probe gives a usable answer, and the call fails without
// installing.
TEST_F(VxkSystemTest, NeitherCopyProbedFails) {
    WriteOwn(0);
    ReportRecorder rec;
    std::int32_t slot = -1;
    EXPECT_EQ(VXK_OpenSystemVXK(slot, own(), 0), -1);
    EXPECT_EQ(rec.events, Kind30("VXK_OpenSystemVXK: Nepodařilo se otevřít archív " + own()));
    EXPECT_FALSE(fs::exists(installed()));
}

// Update 2 goes directly to the own path. The message therefore comes from VXK_OpenArchive, and
// the intact registered copy is not used as a fallback.
TEST_F(VxkSystemTest, Update2OpensTheOwnCopyEvenWhenItIsMissing) {
    WriteRegistered(elsewhere(), 3);
    ReportRecorder rec;
    std::int32_t slot = -1;
    EXPECT_EQ(VXK_OpenSystemVXK(slot, own(), 2), -1);
    EXPECT_EQ(rec.events, Kind30("VXK_OpenArchive: Soubor \"" + own() + "\" neexistuje"));
}

TEST_F(VxkSystemTest, UpdateOutsideItsRangeOpensNothing) {
    WriteOwn(1);
    ReportRecorder rec;
    std::int32_t slot = -1;
    EXPECT_EQ(VXK_OpenSystemVXK(slot, own(), 3), -1);
    EXPECT_EQ(VXK_OpenSystemVXK(slot, own(), -1), -1);
    std::vector<ReportEvent> expected = Kind30("VXK_OpenSystemVXK: Chybná hodnota parametru UPDATE");
    // A separate copy, because inserting a vector's own range into itself is not allowed: growing
    // it could invalidate the iterators being read.
    const auto twice = expected;
    expected.insert(expected.end(), twice.begin(), twice.end());
    EXPECT_EQ(rec.events, expected);
    // The own copy contains this file, so the -1 shows that neither of the two refused calls left
    // the archive open.
    EXPECT_EQ(VXK_FileExists("web\\links.txt"), -1);
}

TEST_F(VxkSystemTest, OpenBeforeInitIsRefused) {
    ASSERT_EQ(VXK_deinit(), 0);
    ReportRecorder rec;
    std::int32_t slot = -1;
    EXPECT_EQ(VXK_OpenSystemVXK(slot, own(), 0), -1);
    EXPECT_EQ(rec.events, std::vector<ReportEvent>{ErrorDialog(
                              "VXK_OpenSystemVxk: Ještě nebyla provedena inicializace modulu VXKOMP")});
    ASSERT_TRUE(VXK_Init(dir.str()));
}

// Version 3 beats 2, so an installation is attempted, but a folder occupies the target path and
// the copy fails. The call falls back to the own file in place and leaves the registration
// pointing at the old copy.
TEST_F(VxkSystemTest, FailedCopyOpensTheOwnCopy) {
    WriteOwn(3);
    WriteRegistered(elsewhere(), 2);
    // A file where the installed copy should go.
    fs::create_directories(fs::path(installed()));
    ReportRecorder rec;
    std::int32_t slot = -1;
    ASSERT_EQ(VXK_OpenSystemVXK(slot, own(), 0), 0);
    EXPECT_EQ(rec.Texts(), std::vector<std::string>{"VX_CopyFile:  Nepodařilo se otevřít soubor " + installed()});
    EXPECT_EQ(VXK_GetArchiveFileName(slot), own());
    EXPECT_EQ(RegistryValue("ZantoVXK"), elsewhere());
}

TEST_F(VxkSystemTest, RegistryThatCannotBeWrittenOpensTheOwnCopy) {
    WriteOwn(3);
    // Fetched before the registry is blocked, so the final comparison does not depend on asking
    // for the folder afterwards.
    const std::string systemDir = VX_GetSystemDir();
    // The machine hive cannot be replaced by a file.
    fs::create_directories(platform::HiveFile(platform::RootKey::LocalMachine));
    std::int32_t slot = -1;
    ASSERT_EQ(VXK_OpenSystemVXK(slot, own(), 0), 0);
    EXPECT_EQ(VXK_GetArchiveFileName(slot), own());
    // The copying itself succeeded and the file stays in the system folder. It is the failed
    // registration that makes the call open the own copy instead.
    EXPECT_EQ(ReadFile(platform::JoinPath(systemDir, "Zanto.VXK")), ReadFile(own()));
}

// Calls the installer directly. A missing source must be refused before the registry is touched,
// otherwise the value would point at a file that was not written.
TEST_F(VxkSystemTest, InstallOfAMissingFileIsAnInternalError) {
    ReportRecorder rec;
    EXPECT_FALSE(VXK_InstallSystemVXK(own()));
    EXPECT_EQ(rec.events, std::vector<ReportEvent>{ErrorDialog(
                              vx::InternalErrorText(26, "Soubor \"" + own() + "\" není přístupný !"))});
    EXPECT_EQ(RegistryValue("ZantoVXK"), std::nullopt);
}

// The probes use -1 both for a missing file and for version 0, and "*" stands for a path that is
// not registered. The final open must get slot 0, which shows that the probes closed what they
// opened.
TEST_F(VxkSystemTest, ProbesAnswerVersionsAndFreeTheirSlot) {
    WriteOwn(7);
    dir.Write("zero.vxk", ArchiveBytes(0, 1));
    ReportRecorder rec;
    EXPECT_EQ(VXK_GetFileDataVersion(own()), 7);
    EXPECT_EQ(VXK_GetFileDataVersion(dir.str() + "/zero.vxk"), -1);
    EXPECT_EQ(VXK_GetFileDataVersion(dir.str() + "/missing.vxk"), -1);
    EXPECT_EQ(VXK_GetRegisteredPath(own()), "*");
    EXPECT_EQ(VXK_GetRegisteredDataVersion(own()), -1);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(Open(own(), 0), 0);
}

TEST_F(VxkSystemTest, ZantoArchiveOpensFromTheApplicationDirectory) {
    // The application directory is shared by the whole test program, so the old one is kept and
    // put back at the end.
    const std::string previous = vx::AplDir();
    vx::SetAplDir((dir.path() / "apl").string());
    WriteOwn(1);
    // Occupies slot 0, so the system archive lands in slot 1. A result of 1 can then not be
    // confused with a default of 0.
    Open(Put("first.vxk", Build({{"X", "x", 0}})), 0);
    int reads = 0;
    // The reader captures a local variable by reference. It has to be taken out again before the
    // test returns, or a later call would write to a dead counter.
    VXK_SetWebLinkListReader([&] { ++reads; });
    EXPECT_EQ(VXK_GetSystemArchiveNumber(), -1);
    EXPECT_EQ(VXK_OpenZantoVXK(1), 0);
    EXPECT_EQ(VXK_GetSystemArchiveNumber(), 1);
    EXPECT_EQ(VXK_GetArchiveFileName(1), platform::JoinPath(vx::AplDir(), "Zanto.VXK"));
    EXPECT_EQ(reads, 1);
    ReportRecorder rec;
    EXPECT_EQ(VXK_OpenZantoVXK(3), -1);  // a failure reads no list
    EXPECT_EQ(reads, 1);
    VXK_SetWebLinkListReader(nullptr);
    vx::SetAplDir(previous);
}

struct KeyCase {
    std::string path;
    std::string key;
};

// Needs no module fixture: the key name is derived from the text of the path, and these files do
// not have to exist.
class VxkSystemKeyNameTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VxkSystemKeyNameTest, IsTheFileNameWithoutExtensionAndVxk) {
    EXPECT_EQ(VXK_SystemKeyName(GetParam().path), GetParam().key);
}

// The name starts after the last "\", "/" or drive colon, and just the last extension is dropped,
// so "a.b.vxk" gives "a.bVXK". A dot in a folder name does not count, as "dir.d\archive" shows,
// and the suffix is upper case even for a file ending in ".vxk". Tests are named by index because
// paths contain characters that test names may not.
INSTANTIATE_TEST_SUITE_P(VxkKeys, VxkSystemKeyNameTest,
                         ::testing::Values(KeyCase{"C:\\Program Files\\Kvarelo\\Zanto.VXK", "ZantoVXK"},
                                           KeyCase{"C:\\Windows\\SYSTEM\\VXAbout.VXK", "VXAboutVXK"},
                                           KeyCase{"/home/hra/kvarelo/VXAbout.vxk", "VXAboutVXK"},
                                           KeyCase{"C:Zanto.VXK", "ZantoVXK"},
                                           KeyCase{"dir.d\\archive", "archiveVXK"},
                                           KeyCase{"a.b.vxk", "a.bVXK"}, KeyCase{"", "VXK"}),
                         [](const auto& p) { return "Case" + std::to_string(p.index); });

}  // namespace
