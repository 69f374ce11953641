// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/file_utils.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <optional>
#include <set>
#include <string>

#include "platform/registry.h"
#include "tests/support/report_recorder.h"
#include "tests/support/temp_dirs.h"

namespace fs = std::filesystem;
using testsupport::Kind30;
using testsupport::Entries;
using testsupport::ReadFile;

namespace {

// Bytes of every value, zeros included, over more than one copy chunk.
std::string Pattern(std::size_t size) {
    std::string out(size, '\0');
    // The term i / 251 shifts the pattern a little every 251 bytes, so blocks of 256 are not
    // alike: byte 0 is 0 but byte 256 is 1. A chunk copied twice or to the wrong place therefore
    // changes the result.
    for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return out;
}

// --- VX_GetSystemDir ---------------------------------------------------------

struct SystemDirCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* label;
    bool createKey;          // HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion
    const char* systemRoot;  // below the temp folder, nullptr for no value
    const char* expected;    // below the temp folder, or nullptr for the default
    // Whether the folder exists after the call; the path is returned either way.
    bool created;
};
// GoogleTest finds this overload by argument and prints the label in place of the raw bytes of the
// struct.
void PrintTo(const SystemDirCase& c, std::ostream* os) { *os << c.label; }

// The registry file and the default folder are both looked for below home_, so a case starts
// without the key unless it creates one itself.
class SystemDirTest : public ::testing::TestWithParam<SystemDirCase> {
protected:
    testsupport::ScopedXdgHome home_;
    testsupport::TempDir dir_;
    testsupport::ReportRecorder rec_;
};

TEST_P(SystemDirTest, SystemBelowTheSystemRoot) {
    const auto& c = GetParam();
    // The CannotBeCreated case uses this plain file as the system root, and no folder can be made
    // below a file.
    dir_.Write("file.txt", "x");
    if (c.createKey) {
        platform::Registry reg(platform::RootKey::LocalMachine);
        ASSERT_TRUE(reg.OpenKey("Software\\Microsoft\\Windows\\CurrentVersion", true));
        // Another value is written so that the key exists even when SystemRoot is left out. That
        // sets NoValue apart from NoKey.
        ASSERT_TRUE(reg.WriteString("ProgramFilesDir", "/opt"));
        if (c.systemRoot) {
            ASSERT_TRUE(reg.WriteString("SystemRoot", dir_.str() + "/" + c.systemRoot));
        }
    }
    // Without a SystemRoot the expected path is the default below the data folder, otherwise
    // SYSTEM below the given root. Backslashes in the value have to come back as slashes.
    const std::string expected = c.expected ? dir_.str() + "/" + c.expected
                                            : (home_.data() / "ZANTO Software/Windows/SYSTEM").string();

    EXPECT_EQ(VX_GetSystemDir(), expected);
    // For CannotBeCreated the path is still returned, yet no folder is there and no report is
    // made.
    EXPECT_EQ(fs::is_directory(expected), c.created);
    EXPECT_TRUE(rec_.events.empty());
    // The key is only read, never created.
    EXPECT_EQ(fs::exists(platform::HiveFile(platform::RootKey::LocalMachine)), c.createKey);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, SystemDirTest,
    ::testing::Values(SystemDirCase{"NoKey", false, nullptr, nullptr, true},
                      SystemDirCase{"NoValue", true, nullptr, nullptr, true},
                      SystemDirCase{"SystemRoot", true, "Win", "Win/SYSTEM", true},
                      SystemDirCase{"BackslashesInSystemRoot", true, "Win\\Root", "Win/Root/SYSTEM", true},
                      SystemDirCase{"CannotBeCreated", true, "file.txt", "file.txt/SYSTEM", false}),
    [](const auto& test) { return std::string(test.param.label); });

// --- VX_CopyFile -------------------------------------------------------------

class CopyFileTest : public ::testing::Test {
protected:
    // Joins the text unchanged, so backslashes and a different case in the second part reach
    // VX_CopyFile just as the case wrote them.
    std::string Path(const std::string& relative) const { return dir_.str() + "/" + relative; }

    testsupport::TempDir dir_;
    testsupport::ReportRecorder rec_;
};

// One copy that must succeed. A size of 0 stands for an empty source.
struct CopyCase {
    const char* label;
    std::size_t size;
    const char* old;          // content of an existing destination, or nullptr
    const char* destination;  // as passed, below the temp folder
};
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.label; }

// Adds the parameter to the shared fixture, which the plain TEST_F further down uses without one.
class CopyFileSuccessTest : public CopyFileTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyFileSuccessTest, CopiesTheWholeFile) {
    const auto& c = GetParam();
    const std::string content = Pattern(c.size);
    dir_.Write("src/Zanto.VXK", content);
    fs::create_directories(dir_.path() / "sys");
    // Without an old content the destination does not exist before the call.
    if (c.old) dir_.Write("sys/Zanto.VXK", c.old);

    EXPECT_TRUE(VX_CopyFile(Path("src/Zanto.VXK"), Path(c.destination)));
    EXPECT_TRUE(rec_.events.empty());
    // The result is read under the fixed name, however the case spelled the destination.
    // "SYS/ZANTO.vxk" therefore has to reach the existing file.
    EXPECT_EQ(ReadFile(dir_.path() / "sys/Zanto.VXK"), content);
    // Proves two things: no temporary file is left, and no second file appeared under another
    // spelling.
    EXPECT_EQ(Entries(dir_.path() / "sys"), std::set<std::string>{"Zanto.VXK"});
    EXPECT_EQ(ReadFile(dir_.path() / "src/Zanto.VXK"), content);
}

// The largest size is 204803 bytes, which ends in a partial chunk. The empty source over an old
// file checks that the old content is really gone.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyFileSuccessTest,
    ::testing::Values(CopyCase{"NewFile", 200 * 1024 + 3, nullptr, "sys/Zanto.VXK"},
                      CopyCase{"ReplacesAnOlderCopy", 1000, "older and longer copy", "sys/Zanto.VXK"},
                      CopyCase{"EmptySource", 0, nullptr, "sys/Zanto.VXK"},
                      CopyCase{"EmptySourceOverOld", 0, "old", "sys/Zanto.VXK"},
                      CopyCase{"BackslashSeparator", 10, nullptr, "sys\\Zanto.VXK"},
                      CopyCase{"CaseBlindExistingName", 10, "old", "SYS/ZANTO.vxk"}),
    [](const auto& test) { return std::string(test.param.label); });

// Selects what the test prepares before the copy. With None the paths of the case are enough to
// make it fail.
enum class Obstacle { None, SourceIsFolder, ParentIsFile, DestinationIsFolder, ReadOnlyFolder, DiskFull };

// One copy that must fail, with the report it has to give.
struct FailureCase {
    const char* label;
    const char* source;       // below the temp folder; created unless it starts with "missing"
    const char* destination;  // below the temp folder
    Obstacle obstacle;
    const char* message;      // followed by the name it reports
    // True when the report names the source, false when it names the destination.
    bool namesSource;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class CopyFileFailureTest : public CopyFileTest, public ::testing::WithParamInterface<FailureCase> {};

// The size limit of a full disk for this process's writes, restored on exit.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        // A write beyond the limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored, the write fails with an error that the code under test can report.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        // Only the soft limit is lowered and the hard one is kept, because an ordinary process may
        // raise its soft limit again up to the hard one.
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit() {
        // The limit goes back first and the handler second, so no write can meet the low limit
        // while the signal is deadly again.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    // A copy would restore the limit and the handler a second time, perhaps long after they were
    // meant to change again.
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int);
};

TEST_P(CopyFileFailureTest, ReportsAndLeavesTheOldDestination) {
    const auto& c = GetParam();
    // At 262144 bytes the content is far above the limit of 1000 used for the full disk, so the
    // writing is sure to hit it.
    const std::string content = Pattern(256 * 1024);
    // A source whose name begins with "missing" is not created, which is the whole setup of that
    // case.
    if (std::string(c.source).rfind("missing", 0) != 0) {
        if (c.obstacle == Obstacle::SourceIsFolder)
            fs::create_directories(Path(c.source));
        else
            dir_.Write(c.source, content);
    }
    fs::create_directories(dir_.path() / "sys");
    // An old copy is there in all cases, including those that aim at another destination, and must
    // be unchanged at the end.
    dir_.Write("sys/Zanto.VXK", "old copy");
    switch (c.obstacle) {
        case Obstacle::ParentIsFile: dir_.Write("sys/plain", "x"); break;
        case Obstacle::DestinationIsFolder: fs::create_directories(dir_.path() / "sys/Folder"); break;
        case Obstacle::ReadOnlyFolder:
            // Permission bits do not stop root, so the copy would succeed and the case would prove
            // nothing.
            if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
            // Read and execute still allow the folder to be listed and entered, but no file can be
            // created in it.
            fs::permissions(dir_.path() / "sys", fs::perms::owner_read | fs::perms::owner_exec);
            break;
        default: break;
    }
    // Taken after the obstacle is set up, so "plain" or "Folder" belongs to the expected content.
    const std::set<std::string> before = Entries(dir_.path() / "sys");
    // Ending the program at the message leaves no temporary file either.
    std::optional<std::set<std::string>> whileShown;
    // Runs while the report is being shown. The optional stays empty if no report comes, and the
    // comparison with before then fails.
    rec_.whileShown = [&] { whileShown = Entries(dir_.path() / "sys"); };

    bool result;
    if (c.obstacle == Obstacle::DiskFull) {
        // The limit applies to the whole process, so it is held just around the one call and
        // lifted before the test writes anything else.
        ScopedFileSizeLimit full(1000);
        result = VX_CopyFile(Path(c.source), Path(c.destination));
    } else {
        result = VX_CopyFile(Path(c.source), Path(c.destination));
    }
    // Gives write permission back before the checks, so a failing one cannot leave a folder that
    // resists being removed.
    fs::permissions(dir_.path() / "sys", fs::perms::owner_all);

    EXPECT_FALSE(result);
    // Exactly one report is expected, made of the message and the full path of the file it
    // concerns.
    EXPECT_EQ(rec_.events, Kind30(c.message + Path(c.namesSource ? c.source : c.destination)));
    EXPECT_EQ(Entries(dir_.path() / "sys"), before);  // nothing created, no temporary left
    EXPECT_EQ(whileShown, before);
    EXPECT_EQ(ReadFile(dir_.path() / "sys/Zanto.VXK"), "old copy");
}

// The two spaces after the colon are part of the text that is compared.
constexpr const char* kOpenFailed = "VX_CopyFile:  Nepodařilo se otevřít soubor ";
constexpr const char* kWriteFailed = "VX_CopyFile:  Není možné zapisovat do souboru ";

// Only DiskFull expects the message about writing, because there the destination can be opened and
// the failure comes later. The other cases stop at opening one of the two files.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyFileFailureTest,
    ::testing::Values(
        FailureCase{"MissingSource", "missing.vxk", "sys/Zanto.VXK", Obstacle::None, kOpenFailed, true},
        FailureCase{"SourceIsFolder", "src", "sys/Zanto.VXK", Obstacle::SourceIsFolder, kOpenFailed, true},
        FailureCase{"MissingFolder", "Zanto.VXK", "sys/none/Zanto.VXK", Obstacle::None, kOpenFailed, false},
        FailureCase{"ParentIsFile", "Zanto.VXK", "sys/plain/Zanto.VXK", Obstacle::ParentIsFile, kOpenFailed,
                    false},
        FailureCase{"DestinationIsFolder", "Zanto.VXK", "sys/Folder", Obstacle::DestinationIsFolder,
                    kOpenFailed, false},
        FailureCase{"ReadOnlyFolder", "Zanto.VXK", "sys/Zanto.VXK", Obstacle::ReadOnlyFolder, kOpenFailed,
                    false},
        FailureCase{"DiskFull", "Zanto.VXK", "sys/Zanto.VXK", Obstacle::DiskFull, kWriteFailed, false}),
    [](const auto& test) { return std::string(test.param.label); });

TEST_F(CopyFileTest, SourceShorterThanItsSizeFailsTheRead) {
    // sysfs files claim a whole page and hold a few bytes.
    const std::string source = "/sys/devices/system/cpu/online";
    // With the error code a missing file leads to the skip below instead of an exception.
    std::error_code ec;
    const auto size = fs::file_size(source, ec);
    const auto content = ReadFile(source);
    if (ec || !content || content->size() >= size) GTEST_SKIP() << "no file shorter than its size";
    dir_.Write("sys/Zanto.VXK", "old copy");
    std::optional<std::set<std::string>> whileShown;
    rec_.whileShown = [&] { whileShown = Entries(dir_.path() / "sys"); };

    EXPECT_FALSE(VX_CopyFile(source, Path("sys/Zanto.VXK")));
    // While the message is shown the folder holds the old copy alone, so the temporary file has to
    // be gone before the report is made.
    EXPECT_EQ(whileShown, std::set<std::string>{"Zanto.VXK"});
    // The report names the source, since the reading failed and not the writing.
    EXPECT_EQ(rec_.events, Kind30("VX_CopyFile:  Není možné číst ze souboru " + source));
    EXPECT_EQ(Entries(dir_.path() / "sys"), std::set<std::string>{"Zanto.VXK"});
    EXPECT_EQ(ReadFile(dir_.path() / "sys/Zanto.VXK"), "old copy");
}

// --- Temporary files left by an interrupted write ------------------------------

enum class Folder { UserHive, MachineHive, System };
// Only plain files may be removed; the other two kinds check that a matching name is not enough.
enum class EntryKind { File, Symlink, Directory };

// One directory entry, and whether the clean-up has to remove it.
struct StaleCase {
    Folder folder;
    const char* name;
    int ageSeconds;
    EntryKind kind;
    bool removed;
};

TEST(StaleTemporaryFilesTest, OnlyOurOwnOlderThanAMinuteAreRemoved) {
    testsupport::ScopedXdgHome home;
    testsupport::ReportRecorder rec;
    // The entries to be removed have a leading dot, a known file name, another dot and exactly
    // eight letters or digits, and are older than a minute. The entries to be kept differ in one
    // respect or so: an age of 10 seconds, a dash in the ending, seven or nine characters, another
    // first character, an unknown name, a link, a folder, or the right name in the wrong folder.
    const StaleCase cases[] = {
        {Folder::UserHive, ".user.reg.AbC12345", 120, EntryKind::File, true},
        {Folder::MachineHive, ".system.reg.zz99ZZ00", 3600, EntryKind::File, true},
        {Folder::System, ".Zanto.VXK.q1W2e3R4", 120, EntryKind::File, true},
        {Folder::System, ".vxabout.vxk.Q1w2E3r4", 120, EntryKind::File, true},
        {Folder::UserHive, ".user.reg.Fresh123", 10, EntryKind::File, false},
        {Folder::UserHive, ".user.reg.Ab-12345", 120, EntryKind::File, false},
        {Folder::UserHive, ".user.reg.Abc1234", 120, EntryKind::File, false},
        {Folder::UserHive, ".user.reg.Abc123456", 120, EntryKind::File, false},
        {Folder::UserHive, "x.user.reg.AbC12345", 120, EntryKind::File, false},
        {Folder::UserHive, ".notes.txt.AbC12345", 120, EntryKind::File, false},
        {Folder::UserHive, ".user.reg.Linked12", 120, EntryKind::Symlink, false},
        {Folder::UserHive, ".user.reg.Folder12", 120, EntryKind::Directory, false},
        {Folder::UserHive, "user.reg", 120, EntryKind::File, false},
        {Folder::System, ".user.reg.AbC12345", 120, EntryKind::File, false},
        {Folder::System, ".Zanto.txt.AbC12345", 120, EntryKind::File, false},
        {Folder::System, "Zanto.VXK", 120, EntryKind::File, false},
        {Folder::MachineHive, ".Zanto.VXK.q1W2e3R4", 120, EntryKind::File, false},
    };
    // The order must match the enumerators of Folder, whose values serve as the index. No registry
    // key exists here, so the system folder is the default one below the data folder.
    const fs::path folders[] = {home.config() / "ZANTO Software", home.data() / "ZANTO Software",
                                VX_GetSystemDir()};
    testsupport::TempDir outside;
    const fs::path target = outside.Write("target", "x");
    // Read once, so that all ages are measured from the same moment.
    const auto now = std::chrono::system_clock::now();
    for (const StaleCase& c : cases) {
        const fs::path path = folders[static_cast<int>(c.folder)] / c.name;
        fs::create_directories(path.parent_path());
        switch (c.kind) {
            case EntryKind::File: {
                std::FILE* f = std::fopen(path.c_str(), "wb");
                ASSERT_NE(f, nullptr);
                std::fclose(f);
                break;
            }
            case EntryKind::Symlink: fs::create_symlink(target, path); break;
            case EntryKind::Directory: fs::create_directory(path); break;
        }
        const auto when = std::chrono::duration_cast<std::chrono::seconds>(
            (now - std::chrono::seconds(c.ageSeconds)).time_since_epoch());
        // Sets the access time and the modification time alike, to whole seconds.
        timespec times[2] = {{when.count(), 0}, {when.count(), 0}};
        // AT_SYMLINK_NOFOLLOW ages the link itself. Without it the target's times would change and
        // the link would stay new, so it could be kept for its age and not for its kind.
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << c.name;
    }
    // Derived from the table, so a new case needs no change here; the present entries give 4.
    std::size_t expected = 0;
    for (const StaleCase& c : cases) expected += c.removed ? 1 : 0;

    EXPECT_EQ(VX_RemoveStaleTemporaryFiles(), expected);
    for (const StaleCase& c : cases) {
        const fs::path path = folders[static_cast<int>(c.folder)] / c.name;
        // symlink_status looks at the link and not at what it points to, so a link still counts as
        // present whatever became of its target.
        EXPECT_EQ(!fs::exists(fs::symlink_status(path)), c.removed) << path;
    }
    // The link's target lies outside the searched folders and must not be removed through the
    // link.
    EXPECT_TRUE(fs::exists(target));
    EXPECT_TRUE(rec.events.empty());
}

TEST(StaleTemporaryFilesTest, MissingFoldersAreNoFailure) {
    testsupport::ScopedXdgHome home;
    // Both base folders are removed after the setup, so none of the searched places exists. The
    // result must be zero, without an exception.
    fs::remove_all(home.config());
    fs::remove_all(home.data());
    EXPECT_EQ(VX_RemoveStaleTemporaryFiles(), 0u);
}

}  // namespace
