// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/registry.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <optional>
#include <set>
#include <utility>
#include <vector>
#include <string>

#include "platform/atomic_file.h"
#include "tests/support/temp_dirs.h"

namespace fs = std::filesystem;
using platform::AtomicFile;
using platform::HiveTransaction;
using platform::Registry;
using platform::RootKey;
using testsupport::ReadFile;

namespace {

// The key as callers pass it, with single backslashes at run time. The hive file doubles each
// separator, so the expected file texts below need four backslashes in an ordinary C++ literal.
constexpr const char* kKvareloKey = "Software\\ZANTO Software\\Kvarelo v2.10";

// Gives bare names in a set, so the unspecified order of directory iteration cannot affect a
// comparison. Comparing the whole set also shows a temporary file that was left behind.
std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
    return out;
}

// Changes one environment variable for the length of a scope. A variable that was unset before is
// unset again rather than left empty, which is why the old value is optional.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string because setenv and unsetenv may invalidate the
        // pointer that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly over a value set in between.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // The pointer is stored, not the text, so the name must outlive this object. The callers here
    // pass string literals.
    const char* name_;
    std::optional<std::string> old_;
};

// --- Where the hives live ----------------------------------------------------

struct HiveFolderCase {
    const char* name;
    const char* config;  // $XDG_CONFIG_HOME, nullptr for unset
    const char* data;    // $XDG_DATA_HOME
    const char* userFolder;
    const char* machineFolder;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure;
// without it the struct would appear as raw bytes.
void PrintTo(const HiveFolderCase& c, std::ostream* os) { *os << c.name; }

class HiveFolderTest : public ::testing::TestWithParam<HiveFolderCase> {};

TEST_P(HiveFolderTest, FollowsXdgWithHomeDefaults) {
    const auto& c = GetParam();
    ScopedEnv home("HOME", "/home/hráč");
    ScopedEnv config("XDG_CONFIG_HOME", c.config);
    ScopedEnv data("XDG_DATA_HOME", c.data);
    EXPECT_EQ(platform::HiveFolder(RootKey::CurrentUser), c.userFolder);
    EXPECT_EQ(platform::HiveFolder(RootKey::LocalMachine), c.machineFolder);
    EXPECT_EQ(platform::HiveFile(RootKey::CurrentUser), std::string(c.userFolder) + "/user.reg");
    EXPECT_EQ(platform::HiveFile(RootKey::LocalMachine), std::string(c.machineFolder) + "/system.reg");
}

// An empty or relative variable counts as unset, so "cfg" gives the same folder as nullptr does:
// $HOME/.config. The trailing slash of "/srv/data/" must not turn into a double slash in the
// result. The lambda makes the case name part of the test name, and GoogleTest accepts only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Environment, HiveFolderTest,
    ::testing::Values(
        HiveFolderCase{"Set", "/cfg", "/srv/data/", "/cfg/ZANTO Software", "/srv/data/ZANTO Software"},
        HiveFolderCase{"Unset", nullptr, nullptr, "/home/hráč/.config/ZANTO Software",
                       "/home/hráč/.local/share/ZANTO Software"},
        HiveFolderCase{"Empty", "", "", "/home/hráč/.config/ZANTO Software",
                       "/home/hráč/.local/share/ZANTO Software"},
        HiveFolderCase{"Relative", "cfg", "data", "/home/hráč/.config/ZANTO Software",
                       "/home/hráč/.local/share/ZANTO Software"}),
    [](const auto& test) { return std::string(test.param.name); });

// --- Keys and values ---------------------------------------------------------

class RegistryTest : public ::testing::Test {
protected:
    // The path is built here from the XDG folder instead of being asked from HiveFile, so each
    // test that looks at the file also checks that the registry stores it in the expected place.
    fs::path UserHive() const { return home_.config() / "ZANTO Software" / "user.reg"; }
    fs::path MachineHive() const { return home_.data() / "ZANTO Software" / "system.reg"; }

    // Opening with "wb" truncates an existing hive in place, so it stays the same file and acts
    // like an outside editor that bypasses Registry. A failing ASSERT_NE leaves this helper but
    // does not stop the test that called it.
    void WriteUserHive(const std::string& text) const {
        fs::create_directories(UserHive().parent_path());
        std::FILE* f = std::fopen(UserHive().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    // GoogleTest builds a new fixture object for each test, so every test starts with its own home
    // and no hive from the one before.
    testsupport::ScopedXdgHome home_;
};

TEST_F(RegistryTest, OpeningAMissingKeyWithoutCreatingChangesNothing) {
    Registry reg(RootKey::CurrentUser);
    EXPECT_FALSE(reg.OpenKey(kKvareloKey, false));
    EXPECT_EQ(reg.CurrentPath(), "");
    EXPECT_FALSE(reg.KeyExists("Software"));
    EXPECT_FALSE(reg.ReadString("Music").has_value());
    EXPECT_FALSE(reg.WriteString("Music", "1"));  // no key is open
    // Not even the folder may appear: neither the failed open nor the write without an open key
    // may leave a trace on disk.
    EXPECT_FALSE(fs::exists(UserHive().parent_path()));
}

TEST_F(RegistryTest, CreatedKeyIsStoredAndItsParentsExist) {
    Registry reg(RootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey(kKvareloKey, true));
    EXPECT_EQ(reg.CurrentPath(), kKvareloKey);
    // Creating the key is enough to store the hive; no value has been written yet.
    EXPECT_TRUE(fs::is_regular_file(UserHive()));  // folder created on the way

    Registry other(RootKey::CurrentUser);
    EXPECT_TRUE(other.KeyExists("Software"));
    EXPECT_TRUE(other.KeyExists("\\Software\\ZANTO Software"));
    EXPECT_TRUE(other.KeyExists(kKvareloKey));
    EXPECT_FALSE(other.KeyExists("Software\\ZANTO Software\\SystemVXKFiles"));
    // Whole path parts are compared, so the beginning of "ZANTO Software" does not count as a key.
    EXPECT_FALSE(other.KeyExists("Software\\ZANTO"));
    ASSERT_TRUE(other.OpenKey("Software\\ZANTO Software", false));  // a parent opens too
    EXPECT_TRUE(other.KeyExists("Kvarelo v2.10"));                  // relative to the current key
    EXPECT_TRUE(other.WriteString("Shared", "x"));
    EXPECT_EQ(other.ReadString("Shared"), "x");
}

TEST_F(RegistryTest, RelativeAndAbsoluteKeys) {
    Registry reg(RootKey::LocalMachine);
    ASSERT_TRUE(reg.OpenKey("Software", true));
    // A trailing backslash is accepted and dropped, as the current path on the next line shows.
    // Without a leading backslash the name is added to the open key "Software".
    ASSERT_TRUE(reg.OpenKey("ZANTO Software\\", true));
    EXPECT_EQ(reg.CurrentPath(), "Software\\ZANTO Software");
    ASSERT_TRUE(reg.OpenKey("SystemVXKFiles", true));
    EXPECT_EQ(reg.CurrentPath(), "Software\\ZANTO Software\\SystemVXKFiles");

    // A leading backslash starts again at the root. This key exists neither at the root nor below
    // the current key, and a failed open must leave the current key open rather than close it.
    EXPECT_FALSE(reg.OpenKey("\\Kvarelo v2.10", false));
    EXPECT_EQ(reg.CurrentPath(), "Software\\ZANTO Software\\SystemVXKFiles");  // unchanged by a failure
    ASSERT_TRUE(reg.OpenKey("\\Software", false));
    EXPECT_EQ(reg.CurrentPath(), "Software");

    reg.CloseKey();
    EXPECT_EQ(reg.CurrentPath(), "");
    EXPECT_FALSE(reg.WriteString("AplDir", "/x"));
    // With no key open, relative names are looked up from the root.
    EXPECT_TRUE(reg.KeyExists("Software\\ZANTO Software\\SystemVXKFiles"));
}

TEST_F(RegistryTest, NamesAreCaseBlindAndKeepTheirFirstSpelling) {
    Registry reg(RootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey("Software\\ZANTO Software", true));
    ASSERT_TRUE(reg.WriteString("Music", "1"));
    // The first two parts exist already and keep their stored spelling, while the new last part is
    // stored as given here. That is why the current path reads "Software\\ZANTO Software\\Kvarelo
    // v2.10" and not the capitals passed in.
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\zanto software\\Kvarelo v2.10", true));
    EXPECT_EQ(reg.CurrentPath(), kKvareloKey);

    Registry other(RootKey::CurrentUser);
    ASSERT_TRUE(other.OpenKey("software\\ZANTO SOFTWARE", false));
    EXPECT_EQ(other.CurrentPath(), "Software\\ZANTO Software");
    EXPECT_EQ(other.ReadString("MUSIC"), "1");
    EXPECT_TRUE(other.ValueExists("music"));
    ASSERT_TRUE(other.WriteString("music", "0"));

    // Writing "music" changed the value on the line of "Music" and kept that name, so there is one
    // line and not two. "Software" has no header of its own: a parent exists through the keys
    // below it. A blank line precedes each header.
    EXPECT_EQ(ReadFile(UserHive()),
              "ZANTO REGISTRY 1\n"
              "\n"
              "[Software\\\\ZANTO Software]\n"
              "\"Music\"=\"0\"\n"
              "\n"
              "[Software\\\\ZANTO Software\\\\Kvarelo v2.10]\n");
}

TEST_F(RegistryTest, EachCallReadsTheFileAfresh) {
    Registry reader(RootKey::CurrentUser);
    Registry writer(RootKey::CurrentUser);
    ASSERT_TRUE(writer.OpenKey(kKvareloKey, true));
    ASSERT_TRUE(reader.OpenKey(kKvareloKey, false));
    ASSERT_TRUE(writer.WriteString("KeyUp", "104"));
    EXPECT_EQ(reader.ReadString("KeyUp"), "104");

    // The file is replaced behind the reader's back while its key stays open. The stored text
    // comes back as it is: "0x68" is not turned into the number 104.
    WriteUserHive("ZANTO REGISTRY 1\n[Software\\\\ZANTO Software\\\\Kvarelo v2.10]\n\"KeyUp\"=\"0x68\"\n");
    EXPECT_EQ(reader.ReadString("KeyUp"), "0x68");
}

TEST_F(RegistryTest, HivesLiveInTheirOwnFiles) {
    Registry user(RootKey::CurrentUser);
    Registry machine(RootKey::LocalMachine);
    ASSERT_TRUE(user.OpenKey(kKvareloKey, true));
    ASSERT_TRUE(machine.OpenKey(kKvareloKey, true));
    ASSERT_TRUE(user.WriteString("AplDir", "/home/user/kvarelo"));
    ASSERT_TRUE(machine.WriteString("AplDir", "/opt/kvarelo"));

    EXPECT_EQ(user.ReadString("AplDir"), "/home/user/kvarelo");
    EXPECT_EQ(machine.ReadString("AplDir"), "/opt/kvarelo");
    // Looking into the files themselves shows that each value landed in its own hive; reading back
    // through Registry alone could not rule out that both hives share one file.
    EXPECT_NE(ReadFile(UserHive())->find("/home/user/kvarelo"), std::string::npos);
    EXPECT_EQ(ReadFile(UserHive())->find("/opt/kvarelo"), std::string::npos);
    EXPECT_NE(ReadFile(MachineHive())->find("/opt/kvarelo"), std::string::npos);
}

// --- Value text in the file --------------------------------------------------

struct ValueCase {
    const char* label;
    std::string name;
    std::string value;
    std::string line;  // as stored in the hive
};
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.label; }

// Deriving from both classes gives the hive helpers of RegistryTest together with GetParam.
class RegistryValueTest : public RegistryTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(RegistryValueTest, RoundTripsThroughTheFile) {
    const auto& c = GetParam();
    {
        Registry reg(RootKey::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(kKvareloKey, true));
        ASSERT_TRUE(reg.WriteString(c.name, c.value));
    }
    Registry reg(RootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey(kKvareloKey, false));
    EXPECT_EQ(reg.ReadString(c.name), c.value);
    // The whole file is compared, so the test fixes the written form and not just that reading
    // undoes writing. A fault made alike in both directions would pass the check above but not
    // this one.
    EXPECT_EQ(ReadFile(UserHive()),
              "ZANTO REGISTRY 1\n\n[Software\\\\ZANTO Software\\\\Kvarelo v2.10]\n" + c.line + "\n");
}

// The raw strings show the line exactly as stored. Quotes and backslashes get a backslash, line
// feed, carriage return and tab get their short escapes, and other control bytes become \x with
// two capital hex digits; UTF-8 text stays readable. ControlBytes passes the length 7 because the
// text holds a zero byte, and its literal is split after \x7f because the following b would be
// read as a further hex digit.
INSTANTIATE_TEST_SUITE_P(
    Escapes, RegistryValueTest,
    ::testing::Values(
        ValueCase{"Plain", "Music", "1", R"("Music"="1")"},
        ValueCase{"Empty", "AplDir", "", R"("AplDir"="")"},
        ValueCase{"Quotes", "Say", "say \"hi\"", R"("Say"="say \"hi\"")"},
        ValueCase{"Backslashes", "Path", "C:\\Windows\\", R"("Path"="C:\\Windows\\")"},
        ValueCase{"LineBreaks", "Text", "one\ntwo\r\nthree\tend", R"("Text"="one\ntwo\r\nthree\tend")"},
        ValueCase{"ControlBytes", "Raw", std::string("a\x01\x1f\x7f" "b\0c", 7),
                  R"("Raw"="a\x01\x1F\x7Fb\x00c")"},
        ValueCase{"Czech", "Jméno", "Příliš žluťoučký kůň úpěl ďábelské ódy",
                  R"("Jméno"="Příliš žluťoučký kůň úpěl ďábelské ódy")"},
        ValueCase{"NameWithQuotes", "a\"b\\c", "x", R"("a\"b\\c"="x")"}),
    [](const auto& test) { return std::string(test.param.label); });

TEST_F(RegistryTest, KeyNamesWithOddCharactersRoundTrip) {
    // The name holds a closing bracket, quotes and a tab. In the header the brackets stay as they
    // are, so a reader must not stop at the first "]", which here belongs to "[1]".
    const std::string key = "Software\\Klíč [1] \"a\"\tb";
    {
        Registry reg(RootKey::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(key, true));
        ASSERT_TRUE(reg.WriteString("V", "1"));
    }
    EXPECT_NE(ReadFile(UserHive())->find("[Software\\\\Klíč [1] \\\"a\\\"\\tb]\n"), std::string::npos);
    Registry reg(RootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey(key, false));
    EXPECT_EQ(reg.ReadString("V"), "1");
}

// --- Lines that cannot be parsed ---------------------------------------------

TEST_F(RegistryTest, UnparseableLinesStayInTheirPlaceAcrossAWrite) {
    // Each odd line fails in its own way: plain text ending in a carriage return, a value without
    // its closing quote, an escape that does not exist, and a header whose doubled separator
    // leaves an empty key part. The good value "Sound" after them must still belong to the key
    // above.
    WriteUserHive(
        "ZANTO REGISTRY 1\n"
        "; written by hand\n"
        "[Software\\\\ZANTO Software\\\\Kvarelo v2.10]\n"
        "\"Music\"=\"1\"\n"
        "garbage line\r\n"
        "\"Broken\"=\"no end\n"
        "\"Escape\"=\"bad \\q\"\n"
        "\"Sound\"=\"0\"\n"
        "[Bad\\\\\\\\Header]\n"
        "\"Hidden\"=\"1\"\n");

    Registry reg(RootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey(kKvareloKey, false));
    EXPECT_EQ(reg.ReadString("Music"), "1");
    EXPECT_EQ(reg.ReadString("Sound"), "0");
    EXPECT_FALSE(reg.ValueExists("Broken"));
    EXPECT_FALSE(reg.ValueExists("Escape"));
    // The refused header creates no key, not even for its first part.
    EXPECT_FALSE(reg.KeyExists("\\Bad"));

    ASSERT_TRUE(reg.WriteString("Speech", "1"));
    // The new value goes after the last value of its key and before the bad header, which
    // therefore ends the section even though it names no key. If it did not, "Hidden" would count
    // as a value of the key above. Apart from the blank lines put before the headers, the old text
    // survives byte for byte, including the carriage return.
    EXPECT_EQ(ReadFile(UserHive()),
              "ZANTO REGISTRY 1\n"
              "; written by hand\n"
              "\n"
              "[Software\\\\ZANTO Software\\\\Kvarelo v2.10]\n"
              "\"Music\"=\"1\"\n"
              "garbage line\r\n"
              "\"Broken\"=\"no end\n"
              "\"Escape\"=\"bad \\q\"\n"
              "\"Sound\"=\"0\"\n"
              "\"Speech\"=\"1\"\n"
              "\n"
              "[Bad\\\\\\\\Header]\n"
              "\"Hidden\"=\"1\"\n");
}

struct HeaderCase {
    const char* label;
    std::string header;   // as in the file
    const char* key;      // the key it names, or the key a careless reader would see
    bool valid;
};
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.label; }

class RegistryHeaderTest : public RegistryTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(RegistryHeaderTest, NamesAKeyOrIsKeptVerbatim) {
    const auto& c = GetParam();
    // The value line right after the header tells the two outcomes apart: under a valid header "V"
    // can be read, under a refused one it stays mere text.
    WriteUserHive("ZANTO REGISTRY 1\n" + c.header + "\n\"V\"=\"1\"\n");
    Registry reg(RootKey::CurrentUser);
    EXPECT_EQ(reg.OpenKey(c.key, false), c.valid);
    if (c.valid) {
        EXPECT_EQ(reg.ReadString("V"), "1");
    }

    Registry writer(RootKey::CurrentUser);
    // Creating an unrelated key forces the whole file to be written again, which is where a header
    // that was not understood could get lost.
    ASSERT_TRUE(writer.OpenKey("\\Other", true));
    Registry again(RootKey::CurrentUser);
    if (c.valid) {
        ASSERT_TRUE(again.OpenKey(c.key, false));
        EXPECT_EQ(again.ReadString("V"), "1");
    } else {
        // The header and its value line are searched for as one piece, so they must still stand
        // together and in order.
        EXPECT_NE(ReadFile(UserHive())->find(c.header + "\n\"V\"=\"1\"\n"), std::string::npos);
    }
}

// For the refused headers the key is "\\A", which a reader that cut the name short or skipped the
// empty part would find. An encoded letter is fine, as \x41 gives A, but \x5C would put a
// separator inside a single part and is refused. After the closing bracket, blanks and a carriage
// return are tolerated and other text is not.
INSTANTIATE_TEST_SUITE_P(
    Headers, RegistryHeaderTest,
    ::testing::Values(
        HeaderCase{"TwoParts", R"([A\\B])", "\\A\\B", true},
        HeaderCase{"Escapes", R"([K\"q\"\x41])", "\\K\"q\"A", true},
        HeaderCase{"Czech", "[Klíč]", "\\klíč", true},
        HeaderCase{"TrailingBlanks", "[A]  \r", "\\A", true},
        HeaderCase{"EmptyPart", R"([A\\\\B])", "\\A", false},
        HeaderCase{"TrailingSeparator", R"([A\\])", "\\A", false},
        HeaderCase{"LoneBackslash", R"([A\])", "\\A", false},
        HeaderCase{"EncodedSeparator", R"([A\x5CB])", "\\A", false},
        HeaderCase{"UnknownEscape", R"([A\q])", "\\A", false},
        HeaderCase{"TextAfterBracket", "[A] x", "\\A", false}),
    [](const auto& test) { return std::string(test.param.label); });

// --- Hives that must not be replaced -----------------------------------------

enum class Unreadable { Folder, Fifo, ForeignFormat, NoReadRights };

struct UnreadableCase {
    const char* label;
    Unreadable kind;
};
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.label; }

class UnreadableHiveTest : public RegistryTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableHiveTest, ReadsAsEmptyAndIsNeverReplaced) {
    // Apart from the 2 in its first line this is a well-formed hive, so finding "Software" or
    // "Music" would mean that the format line was ignored.
    const std::string foreign = "ZANTO REGISTRY 2\n[Software]\n\"Music\"=\"1\"\n";
    fs::create_directories(UserHive().parent_path());
    switch (GetParam().kind) {
        case Unreadable::Folder: fs::create_directory(UserHive()); break;
        // An ordinary open of a FIFO for reading waits until a writer comes, so code that opened
        // the hive without care for its kind would hang here instead of failing.
        case Unreadable::Fifo: ASSERT_EQ(mkfifo(UserHive().c_str(), 0600), 0); break;
        case Unreadable::ForeignFormat: WriteUserHive(foreign); break;
        case Unreadable::NoReadRights:
            // File permissions do not stop root from reading, so the case could not be set up.
            if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
            WriteUserHive(foreign);
            fs::permissions(UserHive(), fs::perms::owner_write);
            break;
    }
    // The type is taken without opening the hive or following a link, which works for the FIFO and
    // for the file without read rights too.
    const auto before = fs::symlink_status(UserHive()).type();

    Registry reg(RootKey::CurrentUser);
    EXPECT_FALSE(reg.KeyExists("Software"));
    EXPECT_FALSE(reg.OpenKey("Software", true));
    // With the root open, the two failures below come from the hive itself and not from a missing
    // current key.
    ASSERT_TRUE(reg.OpenKey("\\", false));  // the root always exists
    EXPECT_FALSE(reg.ReadString("Music").has_value());
    EXPECT_FALSE(reg.WriteString("Music", "0"));

    EXPECT_EQ(fs::symlink_status(UserHive()).type(), before);
    if (GetParam().kind == Unreadable::ForeignFormat) {
        EXPECT_EQ(ReadFile(UserHive()), foreign);
    }
    if (GetParam().kind == Unreadable::NoReadRights) {
        // The test needs the read right back before it can compare the content.
        fs::permissions(UserHive(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(ReadFile(UserHive()), foreign);
    }
    // The refused changes must not leave a temporary file beside the hive.
    EXPECT_EQ(Entries(UserHive().parent_path()), std::set<std::string>{"user.reg"});
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableHiveTest,
                         ::testing::Values(UnreadableCase{"Folder", Unreadable::Folder},
                                           UnreadableCase{"Fifo", Unreadable::Fifo},
                                           UnreadableCase{"ForeignFormat", Unreadable::ForeignFormat},
                                           UnreadableCase{"NoReadRights", Unreadable::NoReadRights}),
                         [](const auto& test) { return std::string(test.param.label); });

TEST_F(RegistryTest, EmptyFileIsAnEmptyHive) {
    // A file of zero length lacks the format line as well, but it holds nothing that could be
    // lost, so it may be written to, unlike a hive of a foreign format.
    WriteUserHive("");
    Registry reg(RootKey::CurrentUser);
    EXPECT_FALSE(reg.KeyExists("Software"));
    ASSERT_TRUE(reg.OpenKey(kKvareloKey, true));
    EXPECT_TRUE(reg.WriteString("Music", "1"));
}

TEST_F(RegistryTest, HiveFolderThatCannotBeWrittenFailsTheChange) {
    // Root may write anywhere, so the folder's place is taken by a file.
    fs::create_directories(home_.config());
    std::FILE* f = std::fopen((home_.config() / "ZANTO Software").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    Registry reg(RootKey::CurrentUser);
    EXPECT_FALSE(reg.OpenKey(kKvareloKey, true));
    ASSERT_TRUE(reg.OpenKey("\\", false));
    EXPECT_FALSE(reg.WriteString("Music", "1"));
    EXPECT_TRUE(fs::is_regular_file(home_.config() / "ZANTO Software"));
}

TEST_F(RegistryTest, ReadOnlyHiveFolderFailsTheChangeAndKeepsTheHive) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    Registry reg(RootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey(kKvareloKey, true));
    ASSERT_TRUE(reg.WriteString("Music", "1"));
    const auto before = ReadFile(UserHive());
    // Without the write right no file can be created or renamed in the folder, while the hive in
    // it can still be reached and read.
    fs::permissions(UserHive().parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(reg.WriteString("Music", "0"));
    // The rights are given back before the check, so that a failing check cannot leave a folder
    // that resists being cleaned up.
    fs::permissions(UserHive().parent_path(), fs::perms::owner_all);
    EXPECT_EQ(ReadFile(UserHive()), before);
}

TEST_F(RegistryTest, CrashBeforeTheRenameLeavesTheOldHiveWhole) {
    Registry reg(RootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey(kKvareloKey, true));
    ASSERT_TRUE(reg.WriteString("Music", "1"));
    const auto before = ReadFile(UserHive());

    // The crash is played in a child process. The child leaves through _exit on both paths, so it
    // does not run the destructors and exit handlers it shares with the test, which could remove
    // the parent's folders or print buffered output twice.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The hook is set after the fork and so exists in the child's memory only; the parent's
        // later write commits normally. The code 42 proves that the hook was reached, as a write
        // that ended without it exits with 0.
        AtomicFile::SetBeforeCommitHookForTesting([] { _exit(42); });
        Registry inChild(RootKey::CurrentUser);
        if (inChild.OpenKey(kKvareloKey, false)) inChild.WriteString("Music", "0");
        _exit(0);  // the write finished without reaching the hook
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 42);

    EXPECT_EQ(ReadFile(UserHive()), before);
    EXPECT_EQ(reg.ReadString("Music"), "1");
    // The new hive was complete in its temporary file; only the rename was missing.
    std::optional<std::string> leftover;
    // The temporary name has a varying end, so the file is found by its fixed beginning.
    for (const auto& name : Entries(UserHive().parent_path()))
        if (name.rfind(".user.reg.", 0) == 0) leftover = ReadFile(UserHive().parent_path() / name);
    ASSERT_TRUE(leftover.has_value());
    EXPECT_NE(leftover->find("\"Music\"=\"0\"\n"), std::string::npos);
    // Old and new hive differ in one digit, "1" against "0", so equal sizes mean that nothing was
    // cut off.
    EXPECT_EQ(leftover->size(), before->size());

    // The file left by the crash must not stand in the way of the next write, which produces the
    // same content the child had prepared.
    EXPECT_TRUE(reg.WriteString("Music", "0"));
    EXPECT_EQ(ReadFile(UserHive()), leftover);
}

// --- The kept hive and other writers -----------------------------------------

enum class OtherWriter { InPlaceSameSize, RenamedSameSize, Removed, Foreign, Folder };

// An empty music means that the read finds no value, which differs from finding an empty string.
struct OtherWriterCase {
    const char* label;
    OtherWriter kind;
    std::optional<std::string> music;  // what a read gives afterwards
    bool keyExists;
};
void PrintTo(const OtherWriterCase& c, std::ostream* os) { *os << c.label; }

class OtherWriterTest : public RegistryTest, public ::testing::WithParamInterface<OtherWriterCase> {};

// The hive read a moment ago is kept; a change by someone else, even one
// that keeps the size and comes within the same clock tick, is seen.
TEST_P(OtherWriterTest, ReadsSeeTheChangeAtOnce) {
    // The two texts differ in a single digit and have the same length, so the file size gives no
    // hint of the change.
    const std::string oldText = "ZANTO REGISTRY 1\n[Software\\\\ZANTO Software\\\\Kvarelo v2.10]\n\"Music\"=\"1\"\n";
    const std::string newText = "ZANTO REGISTRY 1\n[Software\\\\ZANTO Software\\\\Kvarelo v2.10]\n\"Music\"=\"0\"\n";
    WriteUserHive(oldText);
    Registry reg(RootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey(kKvareloKey, false));
    // Reading twice makes sure that the hive has been read and kept before the other writer comes.
    ASSERT_EQ(reg.ReadString("Music"), "1");
    ASSERT_EQ(reg.ReadString("Music"), "1");

    switch (GetParam().kind) {
        case OtherWriter::InPlaceSameSize: {
            // The same file, truncated and written again.
            int fd = ::open(UserHive().c_str(), O_WRONLY | O_TRUNC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, newText.data(), newText.size()), static_cast<ssize_t>(newText.size()));
            ::close(fd);
            break;
        }
        // Here the name ends up on a different file, whereas the case above keeps the file and
        // changes its content.
        case OtherWriter::RenamedSameSize: {
            const fs::path temp = UserHive().parent_path() / "other";
            std::FILE* f = std::fopen(temp.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(newText.data(), 1, newText.size(), f);
            std::fclose(f);
            fs::rename(temp, UserHive());
            break;
        }
        case OtherWriter::Removed: fs::remove(UserHive()); break;
        case OtherWriter::Foreign: WriteUserHive("ZANTO REGISTRY 9\n[Software\\\\ZANTO Software\\\\Kvarelo v2.10]\n"); break;
        case OtherWriter::Folder:
            // A folder cannot be created while the file still holds the name.
            fs::remove(UserHive());
            fs::create_directory(UserHive());
            break;
    }
    // The key is still open in reg, but what a read gives depends on the file as it is now. A hive
    // that is gone, foreign or a folder reads as empty, without an error and without the value
    // kept from before.
    EXPECT_EQ(reg.ReadString("Music"), GetParam().music);
    EXPECT_EQ(reg.KeyExists("\\Software\\ZANTO Software"), GetParam().keyExists);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, OtherWriterTest,
    ::testing::Values(OtherWriterCase{"InPlaceSameSize", OtherWriter::InPlaceSameSize, "0", true},
                      OtherWriterCase{"RenamedSameSize", OtherWriter::RenamedSameSize, "0", true},
                      OtherWriterCase{"Removed", OtherWriter::Removed, std::nullopt, false},
                      OtherWriterCase{"Foreign", OtherWriter::Foreign, std::nullopt, false},
                      OtherWriterCase{"Folder", OtherWriter::Folder, std::nullopt, false}),
    [](const auto& test) { return std::string(test.param.label); });

// Lets the clock tick of the last change pass: a file changed within the
// tick in which it was read is read again, as it could change unseen.
void LetTheTickPass() { ::usleep(50'000); }

// Gives the access and modification times a fixed moment long past, so that two files treated this
// way cannot be told apart by them.
void AgeFile(const fs::path& path) {
    timespec times[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(RegistryTest, AnUnchangedHiveIsReadOnceForManyCalls) {
    WriteUserHive("ZANTO REGISTRY 1\n[Software\\\\ZANTO Software\\\\Kvarelo v2.10]\n\"Music\"=\"1\"\n");
    // Without the pause the file could count as changed within the tick of its reading and be read
    // again, and the count below would exceed one.
    LetTheTickPass();
    // The counters run on across tests in the same process, so just the differences mean
    // something.
    const auto before = platform::HiveFileCountsForTesting(RootKey::CurrentUser);
    Registry reg(RootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey(kKvareloKey, false));
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(reg.ReadString("Music"), "1");
        EXPECT_TRUE(reg.KeyExists("\\Software"));
    }
    auto after = platform::HiveFileCountsForTesting(RootKey::CurrentUser);
    // One open and 50 rounds of two calls make 101 calls, all served by a single read.
    EXPECT_EQ(after.reads - before.reads, 1u);
    EXPECT_EQ(after.writes - before.writes, 0u);

    // Our own write: stored once, and the next read sees it.
    ASSERT_TRUE(reg.WriteString("Music", "0"));
    EXPECT_EQ(reg.ReadString("Music"), "0");
    after = platform::HiveFileCountsForTesting(RootKey::CurrentUser);
    EXPECT_EQ(after.writes - before.writes, 1u);
    EXPECT_EQ(ReadFile(UserHive()),
              "ZANTO REGISTRY 1\n\n[Software\\\\ZANTO Software\\\\Kvarelo v2.10]\n\"Music\"=\"0\"\n");
}

TEST_F(RegistryTest, ARewriteKeepingSizeAndTimeIsSeenByTheFileIdentity) {
    WriteUserHive("ZANTO REGISTRY 1\n[A]\n\"V\"=\"1\"\n");
    AgeFile(UserHive());
    LetTheTickPass();
    Registry reg(RootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey("\\A", false));
    ASSERT_EQ(reg.ReadString("V"), "1");
    // Another file of the same size and times takes its place.
    const fs::path other = UserHive().parent_path() / "other";
    {
        std::FILE* f = std::fopen(other.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // This differs from the first text in one digit, so its size is the same too.
        std::fputs("ZANTO REGISTRY 1\n[A]\n\"V\"=\"2\"\n", f);
        std::fclose(f);
    }
    // The times are set before the rename, so the replacement never shows a newer modification
    // time under the hive's name.
    AgeFile(other);
    fs::rename(other, UserHive());
    EXPECT_EQ(reg.ReadString("V"), "2");
}

// --- Transactions --------------------------------------------------------------

TEST_F(RegistryTest, ATransactionStoresAllItsChangesInOneWrite) {
    Registry reg(RootKey::CurrentUser);
    const auto before = platform::HiveFileCountsForTesting(RootKey::CurrentUser);
    {
        HiveTransaction transaction(RootKey::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(kKvareloKey, true));
        ASSERT_TRUE(reg.WriteString("Music", "1"));
        ASSERT_TRUE(reg.WriteString("Sound", "0"));
        // Pending changes follow the same rule for names as stored ones: this replaces the value
        // of "Music", so the file ends up with one line, "Music"="2".
        ASSERT_TRUE(reg.WriteString("MUSIC", "2"));
        // Reads, through any Registry, see the pending values; the disk does not.
        Registry other(RootKey::CurrentUser);
        EXPECT_TRUE(other.KeyExists(kKvareloKey));
        ASSERT_TRUE(other.OpenKey(kKvareloKey, false));
        EXPECT_EQ(other.ReadString("music"), "2");
        EXPECT_EQ(other.ReadString("Sound"), "0");
        // Until the commit the file does not exist at all, although every call above has
        // succeeded.
        EXPECT_FALSE(fs::exists(UserHive()));
        EXPECT_TRUE(transaction.Commit());
    }
    const auto after = platform::HiveFileCountsForTesting(RootKey::CurrentUser);
    EXPECT_EQ(after.writes - before.writes, 1u);
    EXPECT_EQ(after.reads - before.reads, 0u);  // there was no file to read
    EXPECT_EQ(ReadFile(UserHive()),
              "ZANTO REGISTRY 1\n\n[Software\\\\ZANTO Software\\\\Kvarelo v2.10]\n\"Music\"=\"2\"\n\"Sound\"=\"0\"\n");
}

TEST_F(RegistryTest, ATransactionWithoutCommitChangesNothing) {
    WriteUserHive("ZANTO REGISTRY 1\n[A]\n\"V\"=\"1\"\n");
    const auto before = ReadFile(UserHive());
    Registry reg(RootKey::CurrentUser);
    {
        // Leaving the block without Commit drops the changes. The calls inside still return true,
        // so their success says nothing about what reaches the disk.
        HiveTransaction transaction(RootKey::CurrentUser);
        ASSERT_TRUE(reg.OpenKey("\\A\\B", true));
        ASSERT_TRUE(reg.WriteString("V", "2"));
    }
    EXPECT_EQ(ReadFile(UserHive()), before);
    // The open key of reg disappeared with the transaction, so the check uses an absolute name and
    // the key "\\A" is opened anew before the next read.
    EXPECT_FALSE(reg.KeyExists("\\A\\B"));
    ASSERT_TRUE(reg.OpenKey("\\A", false));
    EXPECT_EQ(reg.ReadString("V"), "1");

    // A dropped inner transaction fails the outer one, which then writes nothing.
    HiveTransaction outer(RootKey::CurrentUser);
    ASSERT_TRUE(reg.WriteString("V", "3"));
    {
        HiveTransaction inner(RootKey::CurrentUser);
        ASSERT_TRUE(reg.WriteString("W", "4"));
    }
    // The inner block ended without Commit, which spoils the outer transaction as a whole: "V" is
    // lost along with "W", though the outer one wrote it itself. Callers therefore have to look at
    // the result of the outermost Commit.
    EXPECT_FALSE(outer.Commit());
    EXPECT_EQ(ReadFile(UserHive()), before);
}

TEST_F(RegistryTest, NestedTransactionsStoreOnceAtTheOutermostCommit) {
    Registry reg(RootKey::CurrentUser);
    const auto before = platform::HiveFileCountsForTesting(RootKey::CurrentUser);
    HiveTransaction outer(RootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey("\\A", true));
    {
        HiveTransaction inner(RootKey::CurrentUser);
        ASSERT_TRUE(reg.WriteString("V", "1"));
        // An inner Commit reports success without touching the disk; it merely lets the outer
        // transaction go on.
        EXPECT_TRUE(inner.Commit());
    }
    EXPECT_FALSE(fs::exists(UserHive()));
    EXPECT_TRUE(outer.Commit());
    EXPECT_EQ(platform::HiveFileCountsForTesting(RootKey::CurrentUser).writes - before.writes, 1u);
    EXPECT_EQ(ReadFile(UserHive()), "ZANTO REGISTRY 1\n\n[A]\n\"V\"=\"1\"\n");
}

TEST_F(RegistryTest, ACommitKeepsWhatAnotherProcessWroteMeanwhile) {
    WriteUserHive("ZANTO REGISTRY 1\n[A]\n\"Mine\"=\"old\"\n\"Theirs\"=\"old\"\n");
    Registry reg(RootKey::CurrentUser);
    HiveTransaction transaction(RootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey("\\A", false));
    ASSERT_TRUE(reg.WriteString("Mine", "new"));
    ASSERT_TRUE(reg.OpenKey("\\B", true));

    // Another program changes the file meanwhile.
    WriteUserHive("ZANTO REGISTRY 1\n[A]\n\"Mine\"=\"old\"\n\"Theirs\"=\"new\"\n");

    EXPECT_TRUE(transaction.Commit());
    // The commit applies its own changes to what the file holds now: "Mine" and the key "B" come
    // from the transaction, "Theirs" from the other program. Storing the hive as first read would
    // have brought back "Theirs"="old".
    EXPECT_EQ(ReadFile(UserHive()), "ZANTO REGISTRY 1\n\n[A]\n\"Mine\"=\"new\"\n\"Theirs\"=\"new\"\n\n[B]\n");
}

TEST_F(RegistryTest, AHiveBehindAFileRefusesChangesInsideATransactionToo) {
    // The hive folder cannot be made: its place is taken by a file.
    fs::create_directories(home_.config());
    std::FILE* f = std::fopen((home_.config() / "ZANTO Software").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    Registry reg(RootKey::CurrentUser);
    HiveTransaction transaction(RootKey::CurrentUser);
    EXPECT_FALSE(reg.OpenKey(kKvareloKey, true));  // as without a transaction: the path is not a folder
    ASSERT_TRUE(reg.OpenKey("\\", false));
    EXPECT_FALSE(reg.WriteString("Music", "1"));
    // The refused calls left nothing pending, and they do not spoil the transaction the way a
    // dropped inner one does. Success here means that there was nothing to store, so the failures
    // have to be noticed at the calls themselves.
    EXPECT_TRUE(transaction.Commit());  // nothing to store
    EXPECT_TRUE(fs::is_regular_file(home_.config() / "ZANTO Software"));
}

TEST_F(RegistryTest, ACommitIntoAFolderThatVanishedFails) {
    Registry reg(RootKey::CurrentUser);
    // This runs before the transaction begins, so the folder and the hive are really on disk and
    // there is something to remove.
    ASSERT_TRUE(reg.OpenKey("\\A", true));
    HiveTransaction transaction(RootKey::CurrentUser);
    // The folder is still in order at this point, so the change is accepted; the trouble can show
    // up at the commit at the earliest.
    ASSERT_TRUE(reg.WriteString("V", "1"));
    // The folder is replaced by a file before the commit.
    fs::remove_all(UserHive().parent_path());
    std::FILE* f = std::fopen(UserHive().parent_path().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_FALSE(transaction.Commit());
    EXPECT_TRUE(fs::is_regular_file(UserHive().parent_path()));
    // After the failed commit the pending value is gone as well, so a read does not pretend that
    // it was stored.
    EXPECT_FALSE(reg.ReadString("V").has_value());
}

TEST_F(RegistryTest, AForeignHiveRefusesChangesInsideATransaction) {
    const std::string foreign = "ZANTO REGISTRY 2\n[A]\n";
    WriteUserHive(foreign);
    Registry reg(RootKey::CurrentUser);
    HiveTransaction transaction(RootKey::CurrentUser);
    // The change is refused at once rather than at the commit, so a caller learns of the foreign
    // format just as it would without a transaction.
    EXPECT_FALSE(reg.OpenKey("\\A", true));
    ASSERT_TRUE(reg.OpenKey("\\", false));
    EXPECT_FALSE(reg.WriteString("V", "1"));
    EXPECT_TRUE(transaction.Commit());
    EXPECT_EQ(ReadFile(UserHive()), foreign);
}

// --- The atomic writer -------------------------------------------------------

class AtomicFileTest : public ::testing::Test {
protected:
    fs::path Dest() const { return dir_.path() / "data.bin"; }
    testsupport::TempDir dir_;
};

TEST_F(AtomicFileTest, CommitReplacesTheFileWithAllPieces) {
    dir_.Write("data.bin", "old");
    // Group read is part of the check at the end: the commit puts another file in place of the old
    // one, so the old permissions have to be carried over to it.
    fs::permissions(Dest(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    AtomicFile file(Dest().string());
    ASSERT_TRUE(file.Open());
    const fs::path temp = file.TemporaryPath();
    // The temporary file has to lie in the same folder, because a rename replaces a file in one
    // step only within one file system.
    EXPECT_EQ(temp.parent_path(), dir_.path());
    EXPECT_EQ(temp.filename().string().rfind(".data.bin.", 0), 0u);
    EXPECT_GT(temp.filename().string().size(), std::string(".data.bin.").size());

    ASSERT_TRUE(file.Write("new "));
    // The length 8 is given because the text holds a zero byte at which a plain literal would end.
    // Together with the four bytes of "new " this makes the 12 bytes expected after the commit.
    ASSERT_TRUE(file.Write(std::string("con\0tent", 8)));
    // The written pieces must not show under the real name before the commit.
    EXPECT_EQ(ReadFile(Dest()), "old");
    ASSERT_TRUE(file.Commit());

    EXPECT_EQ(ReadFile(Dest()), std::string("new con\0tent", 12));
    EXPECT_EQ(file.TemporaryPath(), "");
    EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"data.bin"});
    EXPECT_EQ(fs::status(Dest()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(AtomicFileTest, WithoutCommitTheOldFileStaysAndTheTemporaryGoes) {
    dir_.Write("data.bin", "old");
    {
        // The destructor at the end of the block removes the temporary file, since no commit has
        // turned it into the real one.
        AtomicFile file(Dest().string());
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("half"));
    }
    EXPECT_EQ(ReadFile(Dest()), "old");
    EXPECT_EQ(Entries(dir_.path()), std::set<std::string>{"data.bin"});
}

TEST_F(AtomicFileTest, MissingFolderFailsToOpen) {
    // The writer does not create folders. After the failed Open, Write and Commit report failure
    // too, so a caller that checks Commit alone still notices it.
    AtomicFile file((dir_.path() / "missing" / "data.bin").string());
    EXPECT_FALSE(file.Open());
    EXPECT_FALSE(file.Write("x"));
    EXPECT_FALSE(file.Commit());
    EXPECT_TRUE(Entries(dir_.path()).empty());
}

}  // namespace
