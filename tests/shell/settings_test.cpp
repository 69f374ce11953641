// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "common/apl_dir.h"
#include "common/app_settings.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "shell/settings.h"
#include "tests/support/temp_dirs.h"

namespace {

using platform::Registry;
using platform::RootKey;
using testsupport::ReadFile;

// The same key path is used under both roots: the user's settings here, and the machine-wide
// AplDir value in AplDirTest. The helpers read and write it through Registry directly, so a test
// sees the stored text itself and not what the settings code makes of it.
const char* const kUserKey = "Software\\ZANTO Software\\Kvarelo v2.10";

// A missing key and a missing value both come back as nullopt, so a caller cannot tell them apart.
// A fresh Registry is opened per call, which keeps the result independent of an earlier one.
std::optional<std::string> UserValue(const char* name) {
    Registry reg(RootKey::CurrentUser);
    if (!reg.OpenKey(kUserKey, false)) return std::nullopt;
    return reg.ReadString(name);
}

// Opening with true creates the key in a still empty home, so a test can prepare a hive before its
// first load. The ASSERT macros need a void function, and a failure leaves this helper but not the
// test that called it.
void WriteUserValues(std::initializer_list<std::pair<const char*, const char*>> values) {
    Registry reg(RootKey::CurrentUser);
    ASSERT_TRUE(reg.OpenKey(kUserKey, true));
    for (auto [name, value] : values) ASSERT_TRUE(reg.WriteString(name, value));
}

// The names of the user hive's values in the order of its file.
std::vector<std::string> UserValueNames() {
    std::vector<std::string> names;
    // A hive file that does not exist reads as empty text and gives an empty list of names.
    std::istringstream lines(ReadFile(platform::HiveFile(RootKey::CurrentUser)).value_or(""));
    for (std::string line; std::getline(lines, line);) {
        // Finds the quote that closes the name. In "Music"="1" it stands at index 6, so substr(1,
        // 5) yields Music. Lines that do not begin with a quote hold no value and are skipped.
        const std::size_t end = line.find("\"=");
        if (line.starts_with('"') && end != std::string::npos) names.push_back(line.substr(1, end - 1));
    }
    return names;
}

// The order matters as much as the names: ValueOrderTest compares this list with the order of the
// lines in the hive file, so sorting or regrouping it breaks the test.
const std::vector<std::string> kNineteen{"Music",        "Sound",       "Animation",   "SoundStyle",  "KeyControl",
                                         "KeyUp",        "KeyLeftUp",   "KeyLeft",     "KeyLeftDown", "KeyDown",
                                         "KeyRightDown", "KeyRight",    "KeyRightUp",  "MusicVolume", "SoundVolume",
                                         "SpeechVolume", "Speech",      "LoadData",    "AutoSaveConfig"};
const std::vector<std::string> kAdded{"ShowMatchState", "MarkLastMove", "ComputerPause"};

// Takes the first list by value, so the shared constants stay unchanged and calls can be nested to
// build longer orders.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The temporary home is a member, so it is in place before a test body or a parameterised run
// touches the hive, and each test begins without stored settings.
class SettingsTest : public ::testing::Test {
protected:
    testsupport::ScopedXdgHome home;
};

TEST_F(SettingsTest, FirstStartWritesEveryDefaultAndReadsThemBack) {
    vx::AppSettings s;
    // Loading is not a pure read on an empty hive: it also stores the complete set of defaults,
    // which the UserValue checks at the end rely on.
    shell::LoadSettings(s);
    EXPECT_EQ(s, vx::DefaultAppSettings());
    EXPECT_EQ(s.MusicVolume, 95);
    EXPECT_EQ(s.SoundVolume, 100);
    EXPECT_EQ(s.SoundStyle, 2);
    const std::pair<const char*, const char*> stored[] = {
        {"Music", "1"},        {"Sound", "1"},        {"Animation", "1"},    {"SoundStyle", "2"},
        {"KeyControl", "1"},   {"KeyUp", "104"},      {"KeyLeftUp", "103"},  {"KeyLeft", "100"},
        {"KeyLeftDown", "97"}, {"KeyDown", "98"},     {"KeyRightDown", "99"}, {"KeyRight", "102"},
        {"KeyRightUp", "105"}, {"MusicVolume", "95"}, {"SoundVolume", "100"}, {"SpeechVolume", "100"},
        {"Speech", "1"},       {"LoadData", "1"},     {"AutoSaveConfig", "1"},
        {"ShowMatchState", "1"}, {"MarkLastMove", "1"}, {"ComputerPause", "500"}};
    // Checks the stored form: booleans as "1", numbers in decimal. A hive written in hexadecimal
    // would load equally well but fail here.
    for (auto [name, value] : stored) EXPECT_EQ(UserValue(name), value) << name;
}

TEST_F(SettingsTest, MissingValuesReadAsDefaultsAndNothingIsWritten) {
    // Two stored values are enough to make the key exist, so the load takes this for a later start
    // and leaves the gaps alone instead of filling them in.
    WriteUserValues({{"Music", "0"}, {"KeyUp", "38"}});
    auto before = ReadFile(platform::HiveFile(RootKey::CurrentUser));
    vx::AppSettings s;
    shell::LoadSettings(s);
    vx::AppSettings expected = vx::DefaultAppSettings();
    expected.Music = false;
    expected.KeyUp = 38;
    EXPECT_EQ(s, expected);
    EXPECT_EQ(ReadFile(platform::HiveFile(RootKey::CurrentUser)), before);
    EXPECT_FALSE(UserValue("Sound"));
}

struct StoredCase {
    const char* name;
    const char* text;
    std::int32_t expected;  // the field as an integer (bools 0 or 1)
};

// GoogleTest picks this overload up by argument-dependent lookup and prints a failing parameter
// as, for example, KeyUp="0x68" instead of its raw bytes.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name << "=\"" << c.text << '"'; }

class StoredValueTest : public SettingsTest, public ::testing::WithParamInterface<StoredCase> {};

// Covers the fields that the cases below name. A case for another setting needs a row here too, or
// it ends in the failure after the loop.
std::int32_t FieldAsInt(const vx::AppSettings& s, const std::string& name) {
    const std::pair<const char*, std::int32_t> fields[] = {
        {"Music", s.Music},
        {"KeyUp", s.KeyUp},
        {"SoundStyle", s.SoundStyle},
        {"MusicVolume", s.MusicVolume},
        {"ShowMatchState", s.ShowMatchState},
        {"MarkLastMove", s.MarkLastMove},
        {"ComputerPause", s.ComputerPause},
    };
    for (auto [field, value] : fields)
        if (name == field) return value;
    // ADD_FAILURE does not return, so unlike ASSERT it can stand in a function with a result. The
    // number returned after it matches no expected value in the cases.
    ADD_FAILURE() << "no field " << name;
    return -12345;
}

TEST_P(StoredValueTest, ReadsAsStoredOrAsTheDefault) {
    WriteUserValues({{GetParam().name, GetParam().text}});
    vx::AppSettings s;
    shell::LoadSettings(s);
    EXPECT_EQ(FieldAsInt(s, GetParam().name), GetParam().expected);
    EXPECT_EQ(UserValue(GetParam().name), GetParam().text);  // a default or a clamped value is not written back
}

// Text must be a number as a whole: "12x" and "0 " give the default. Hexadecimal is taken as 32
// bits, so 0xFFFFFFFF is -1, and as a pause it is clamped to 0. 99999999999 does not fit at all,
// so the pause becomes the default 500 and not the upper end 5000. For booleans a readable number
// other than 0 is true. SoundStyle and MusicVolume pass through without a range check. The index
// in the test name keeps repeated settings unique.
INSTANTIATE_TEST_SUITE_P(
    Encodings, StoredValueTest,
    ::testing::Values(StoredCase{"KeyUp", "0x68", 104}, StoredCase{"KeyUp", "0X68", 104},
                      StoredCase{"KeyUp", "abc", 104}, StoredCase{"KeyUp", "0x", 104},
                      StoredCase{"KeyUp", "38", 38}, StoredCase{"KeyUp", "-1", -1},
                      StoredCase{"KeyUp", "0xFFFFFFFF", -1}, StoredCase{"KeyUp", "99999999999", 104},
                      StoredCase{"KeyUp", "12x", 104}, StoredCase{"Music", "2", 1},
                      StoredCase{"Music", "", 1}, StoredCase{"Music", "0", 0},
                      StoredCase{"SoundStyle", "7", 7}, StoredCase{"MusicVolume", "250", 250},
                      // Added later; a pause beyond its range reads as the nearest end.
                      StoredCase{"ShowMatchState", "0", 0}, StoredCase{"ShowMatchState", "2", 1},
                      StoredCase{"ShowMatchState", "", 1}, StoredCase{"ShowMatchState", "nie", 1},
                      StoredCase{"MarkLastMove", "0", 0}, StoredCase{"MarkLastMove", "0x0", 0},
                      StoredCase{"MarkLastMove", "-1", 1}, StoredCase{"MarkLastMove", "0 ", 1},
                      StoredCase{"ComputerPause", "1500", 1500}, StoredCase{"ComputerPause", "0x3E8", 1000},
                      StoredCase{"ComputerPause", "0", 0}, StoredCase{"ComputerPause", "5000", 5000},
                      StoredCase{"ComputerPause", "5001", 5000}, StoredCase{"ComputerPause", "2147483647", 5000},
                      StoredCase{"ComputerPause", "-1", 0}, StoredCase{"ComputerPause", "0xFFFFFFFF", 0},
                      StoredCase{"ComputerPause", "-2147483648", 0}, StoredCase{"ComputerPause", "99999999999", 500},
                      StoredCase{"ComputerPause", "abc", 500}, StoredCase{"ComputerPause", "", 500},
                      StoredCase{"ComputerPause", "1.5", 500}, StoredCase{"ComputerPause", "+700", 700}),
    [](const auto& p) { return std::string(p.param.name) + "_" + std::to_string(p.index); });

TEST_F(SettingsTest, ASaveSurvivesARestart) {
    vx::AppSettings s;
    shell::LoadSettings(s);
    s.Music = false;
    s.SoundStyle = 1;
    s.KeyLeft = 0x25;
    s.SpeechVolume = 3;
    s.AutoSaveConfig = false;
    s.ShowMatchState = false;
    s.MarkLastMove = false;
    s.ComputerPause = 2300;
    shell::SaveSettings(s);
    // A second record is filled from the hive, so equality shows that the changed values were
    // stored and not just left in memory.
    vx::AppSettings again;
    shell::LoadSettings(again);
    EXPECT_EQ(again, s);
}

// The nineteen as an older version wrote them, none of them a default.
void WriteAnOlderVersionsHive() {
    // With no default among them, a value that was lost or not read shows up as a difference. The
    // order of the list also becomes the order in the file, which ValueOrderTest depends on.
    WriteUserValues({{"Music", "0"},         {"Sound", "0"},        {"Animation", "0"},     {"SoundStyle", "1"},
                     {"KeyControl", "0"},    {"KeyUp", "38"},       {"KeyLeftUp", "36"},    {"KeyLeft", "37"},
                     {"KeyLeftDown", "35"},  {"KeyDown", "40"},     {"KeyRightDown", "34"}, {"KeyRight", "39"},
                     {"KeyRightUp", "33"},   {"MusicVolume", "10"}, {"SoundVolume", "20"},  {"SpeechVolume", "30"},
                     {"Speech", "0"},        {"LoadData", "0"},     {"AutoSaveConfig", "0"}});
}

TEST_F(SettingsTest, AnOlderVersionsHiveReadsTheAddedSettingsAsDefaultsUntilASaveStoresThem) {
    WriteAnOlderVersionsHive();
    const auto before = ReadFile(platform::HiveFile(RootKey::CurrentUser));
    vx::AppSettings s;
    shell::LoadSettings(s);
    // The fields left out here, such as Music and KeyControl, must come out false to match the "0"
    // in the hive. The last three are absent from the hive and have to arrive as defaults.
    const vx::AppSettings expected{.SoundStyle = 1, .KeyUp = 38, .KeyLeftUp = 36, .KeyLeft = 37, .KeyLeftDown = 35,
                                   .KeyDown = 40, .KeyRightDown = 34, .KeyRight = 39, .KeyRightUp = 33,
                                   .MusicVolume = 10, .SoundVolume = 20, .SpeechVolume = 30,
                                   .ShowMatchState = true, .MarkLastMove = true, .ComputerPause = 500};
    EXPECT_EQ(s, expected);
    EXPECT_EQ(ReadFile(platform::HiveFile(RootKey::CurrentUser)), before);

    s.MarkLastMove = false;
    s.ComputerPause = 0;
    // ShowMatchState was not touched after the load, yet the save has to store it: a default that
    // was merely assumed until now becomes a value in the hive.
    shell::SaveSettings(s);
    EXPECT_EQ(UserValue("ShowMatchState"), "1");
    EXPECT_EQ(UserValue("MarkLastMove"), "0");
    EXPECT_EQ(UserValue("ComputerPause"), "0");
    vx::AppSettings again;
    shell::LoadSettings(again);
    EXPECT_EQ(again, s);
}

// A way of writing the hive, paired with the names expected in it. The function runs inside the
// test body, so the temporary home of the fixture is already active.
struct OrderCase {
    const char* name;
    void (*run)();
    std::vector<std::string> values;  // as the hive holds them afterwards
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class ValueOrderTest : public SettingsTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(ValueOrderTest, TheNineteenComeFirstInTheirOrderAndTheAddedOnesAfterThem) {
    GetParam().run();
    EXPECT_EQ(UserValueNames(), GetParam().values);
}

// The record is thrown away; what counts is that loading from an empty hive writes the defaults.
void Load() {
    vx::AppSettings s;
    shell::LoadSettings(s);
}

// 100 differs from the default 500, so the save has something to change. Rewriting a value that
// already exists must not move it to the end of the file.
void LoadAndSave() {
    vx::AppSettings s;
    shell::LoadSettings(s);
    s.ComputerPause = 100;
    shell::SaveSettings(s);
}

void SaveOverAnOlderVersionsHive() {
    WriteAnOlderVersionsHive();
    // The players' choice goes in before the three added settings exist in this hive. New names
    // are appended, so the two kinds end up between the nineteen and the added ones, as the last
    // OrderCase expects.
    shell::SavePlayerChoice({vx::PlayerKind::Master, vx::PlayerKind::Human});
    LoadAndSave();
}

// Saves into an empty hive without a load before it, so the order has to come from SaveSettings
// itself and not from defaults laid down earlier.
void SaveOnAFirstStart() { shell::SaveSettings(vx::DefaultAppSettings()); }

// The labels are distinct, so they can serve as test names without an index.
INSTANTIATE_TEST_SUITE_P(
    Writes, ValueOrderTest,
    ::testing::Values(OrderCase{"FirstStart", &Load, Concat(kNineteen, kAdded)},
                      OrderCase{"SaveAfterAFirstStart", &LoadAndSave, Concat(kNineteen, kAdded)},
                      OrderCase{"SaveWithoutALoad", &SaveOnAFirstStart, Concat(kNineteen, kAdded)},
                      OrderCase{"SaveOverAnOlderVersionsHive", &SaveOverAnOlderVersionsHive,
                                Concat(Concat(kNineteen, {"Player1Kind", "Player2Kind"}), kAdded)}),
    [](const auto& p) { return std::string(p.param.name); });

// --- the players' choice ---

TEST_F(SettingsTest, ThePlayersChoiceIsStoredAfterTheNineteenSettingsAndReadBack) {
    vx::AppSettings s;
    shell::LoadSettings(s);
    const auto firstStart = ReadFile(platform::HiveFile(RootKey::CurrentUser));
    EXPECT_EQ(shell::LoadPlayerChoice(), vx::PlayerChoice{});  // nothing stored: two people
    EXPECT_EQ(ReadFile(platform::HiveFile(RootKey::CurrentUser)), firstStart);  // reading writes nothing

    shell::SavePlayerChoice({vx::PlayerKind::Master, vx::PlayerKind::Human});
    // The kinds are stored as their numbers, Master as 3 and Human as 0. Reordering the
    // enumeration would change the meaning of hives already written.
    EXPECT_EQ(UserValue("Player1Kind"), "3");
    EXPECT_EQ(UserValue("Player2Kind"), "0");
    EXPECT_EQ(shell::LoadPlayerChoice(), (vx::PlayerChoice{vx::PlayerKind::Master, vx::PlayerKind::Human}));
    // The second choice overwrites stored values, and the two kinds differ from each other and
    // from the first pair, so a swapped or stale value would be noticed.
    shell::SavePlayerChoice({vx::PlayerKind::Beginner, vx::PlayerKind::Advanced});
    EXPECT_EQ(shell::LoadPlayerChoice(), (vx::PlayerChoice{vx::PlayerKind::Beginner, vx::PlayerKind::Advanced}));

    // Saving the settings keeps both, and the nineteen keep their order before them.
    s.Music = false;
    shell::SaveSettings(s);
    vx::AppSettings again;
    shell::LoadSettings(again);
    EXPECT_EQ(again, s);
    EXPECT_EQ(shell::LoadPlayerChoice(), (vx::PlayerChoice{vx::PlayerKind::Beginner, vx::PlayerKind::Advanced}));
    const std::string hive = ReadFile(platform::HiveFile(RootKey::CurrentUser)).value_or("");
    std::size_t last = 0;
    for (const char* name : {"Music", "Sound", "Animation", "SoundStyle", "KeyControl", "KeyUp", "KeyLeftUp",
                             "KeyLeft", "KeyLeftDown", "KeyDown", "KeyRightDown", "KeyRight", "KeyRightUp",
                             "MusicVolume", "SoundVolume", "SpeechVolume", "Speech", "LoadData", "AutoSaveConfig",
                             "Player1Kind", "Player2Kind"}) {
        // The leading newline and the trailing quote with the equals sign force a match on the
        // whole name: Sound does not find SoundStyle, and Speech does not find SpeechVolume. The
        // search starts at the top of the file for each name, so one that stands too early gives a
        // smaller position and fails the comparison with last.
        std::size_t at = hive.find("\n\"" + std::string(name) + "\"=");
        ASSERT_NE(at, std::string::npos) << name;
        EXPECT_GT(at, last) << name;
        last = at;
    }
}

struct StoredKindCase {
    const char* text;
    vx::PlayerKind expected;
};

class StoredKindTest : public SettingsTest, public ::testing::WithParamInterface<StoredKindCase> {};

TEST_P(StoredKindTest, ReadsAsStoredOrAsAPerson) {
    // The second player has a fixed readable value, so the test also shows that unreadable text
    // for the first one does not spoil the other.
    WriteUserValues({{"Player1Kind", GetParam().text}, {"Player2Kind", "1"}});
    vx::PlayerChoice choice = shell::LoadPlayerChoice();
    EXPECT_EQ(choice.Player1, GetParam().expected);
    EXPECT_EQ(choice.Player2, vx::PlayerKind::Beginner);
}

// Numbers are read as for the settings, including hexadecimal: "0x3" is Master. A number outside
// the known kinds, such as 6 or -1, is not clamped to the nearest kind but falls back to Human, as
// do words and empty text.
INSTANTIATE_TEST_SUITE_P(Encodings, StoredKindTest,
                         ::testing::Values(StoredKindCase{"0", vx::PlayerKind::Human},
                                           StoredKindCase{"2", vx::PlayerKind::Advanced},
                                           StoredKindCase{"0x3", vx::PlayerKind::Master},
                                           StoredKindCase{"4", vx::PlayerKind::Intermediate},
                                           StoredKindCase{"6", vx::PlayerKind::Human},
                                           StoredKindCase{"-1", vx::PlayerKind::Human},
                                           StoredKindCase{"mistr", vx::PlayerKind::Human},
                                           StoredKindCase{"", vx::PlayerKind::Human}),
                         [](const auto& p) { return "Text" + std::to_string(p.index); });

// _exit ends the process at once, without destructors or exit handlers, which comes close to a
// crash. The status 3 lets the parent see that the hook was reached.
void ExitNow() { _exit(3); }

TEST_F(SettingsTest, ACrashBeforeTheRenameLeavesTheOldHiveReadable) {
    vx::AppSettings s;
    shell::LoadSettings(s);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set after the fork, so the hook exists in the child's copy of the memory and the
        // parent's own saves are unaffected.
        platform::AtomicFile::SetBeforeCommitHookForTesting(&ExitNow);
        vx::AppSettings changed = s;
        changed.Music = false;
        shell::SaveSettings(changed);
        // Reached if the save returned without calling the hook. Status 0 then fails the parent's
        // check for 3. Leaving by _exit also keeps the child from running on into the remaining
        // tests.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    vx::AppSettings after;
    shell::LoadSettings(after);
    EXPECT_EQ(after, s);
}

// Two complete records that differ in every value.
vx::AppSettings OtherSettings() {
    // Starts from the defaults and overrides them field by field. A new setting needs a line here
    // as well; otherwise both records agree in it and the crash tests cannot notice when it is
    // mixed up.
    vx::AppSettings s = vx::DefaultAppSettings();
    s.Music = s.Sound = s.Animation = s.KeyControl = s.Speech = s.LoadData = s.AutoSaveConfig = false;
    s.ShowMatchState = s.MarkLastMove = false;
    s.ComputerPause = 1200;
    s.SoundStyle = 1;
    s.KeyUp = 1, s.KeyLeftUp = 2, s.KeyLeft = 3, s.KeyLeftDown = 4;
    s.KeyDown = 5, s.KeyRightDown = 6, s.KeyRight = 7, s.KeyRightUp = 8;
    s.MusicVolume = 10, s.SoundVolume = 20, s.SpeechVolume = 30;
    return s;
}

int g_commits = 0;
void ExitAtTheSecondCommit() {
    // Lets the first commit through and stops before the second. The counter is raised in the
    // forked child, so it starts from 0 there and stays 0 in the parent.
    if (++g_commits == 2) _exit(4);
}

TEST_F(SettingsTest, ASaveIsOneWriteSoACrashCannotMixOldAndNew) {
    vx::AppSettings old;
    shell::LoadSettings(old);
    const vx::AppSettings changed = OtherSettings();
    const auto before = platform::HiveFileCountsForTesting(RootKey::CurrentUser);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Values written one rewrite each would stop after the first.
        platform::AtomicFile::SetBeforeCommitHookForTesting(&ExitAtTheSecondCommit);
        shell::SaveSettings(changed);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Status 0 means there was at most one commit. Together with the changed values read back
    // below, it means exactly one.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    vx::AppSettings after;
    shell::LoadSettings(after);
    EXPECT_EQ(after, changed);
    EXPECT_EQ(platform::HiveFileCountsForTesting(RootKey::CurrentUser).writes, before.writes);  // none in this process
}

// Complements the hook tests with kills at arbitrary moments. Atomic replacement of the file is
// what makes the two complete records the possible outcomes.
TEST_F(SettingsTest, KilledInTheMiddleOfSavesTheSettingsAreAllOldOrAllNew) {
    const vx::AppSettings a = vx::DefaultAppSettings();
    const vx::AppSettings b = OtherSettings();
    vx::AppSettings loaded;
    shell::LoadSettings(loaded);  // writes a
    // The fixed seed repeats the same delays in each run, though where in a save the signal lands
    // still depends on the scheduler.
    std::mt19937 random(20261218);
    int mixed = 0, sawA = 0, sawB = 0;
    for (int round = 0; round < 30; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Runs until it is killed. It begins with b, since i is 0, and then alternates, so
            // successive saves change every value and a partial one would be visible.
            for (int i = 0;; ++i) shell::SaveSettings(i % 2 ? a : b);
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(200, 6000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waiting before the load makes sure the child is gone and no longer writes while the
        // parent reads. The signal check then rules out a child that ended by itself.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        vx::AppSettings after;
        // The hive is not reset between rounds, so the next round starts from whichever record
        // this one left behind.
        shell::LoadSettings(after);
        if (after == a)
            ++sawA;
        else if (after == b)
            ++sawB;
        else
            ++mixed;
    }
    // The counts of old and new are only printed: how they divide depends on timing, so neither is
    // required to occur.
    EXPECT_EQ(mixed, 0) << sawA << " old, " << sawB << " new";
}

TEST_F(SettingsTest, AStartReadsTheUserHiveOnceAndASaveWritesItOnce) {
    struct Step {
        const char* label;
        void (*run)(vx::AppSettings&);
        std::uint64_t reads, writes;
    };
    // The steps share one record and one hive, so their order is part of the test: the first
    // creates the file that the second reads. A save costs no read because the content from the
    // preceding load is reused.
    const Step steps[] = {
        {"first start", [](vx::AppSettings& s) { shell::LoadSettings(s); }, 0, 1},  // no file yet
        {"later start", [](vx::AppSettings& s) { shell::LoadSettings(s); }, 1, 0},
        {"save", [](vx::AppSettings& s) { s.Music = !s.Music; shell::SaveSettings(s); }, 0, 1},
        {"start after the save", [](vx::AppSettings& s) { shell::LoadSettings(s); }, 1, 0},
    };
    vx::AppSettings s;
    for (const Step& step : steps) {
        ::usleep(50'000);  // past the clock tick of the last write
        // The counters run on through the life of the process, so a step is judged by the
        // difference before and after it.
        const auto before = platform::HiveFileCountsForTesting(RootKey::CurrentUser);
        step.run(s);
        const auto after = platform::HiveFileCountsForTesting(RootKey::CurrentUser);
        EXPECT_EQ(after.reads - before.reads, step.reads) << step.label;
        EXPECT_EQ(after.writes - before.writes, step.writes) << step.label;
    }
}

class AplDirTest : public SettingsTest {
protected:
    AplDirTest() : cwd(start.path()) { vx::SetAplDir(start.str()); }
    ~AplDirTest() override { vx::SetAplDir(platform::CurrentDirectory()); }

    // AplDir is kept under the machine root, in a different hive from the settings that UserValue
    // reads.
    std::optional<std::string> Registered() {
        Registry reg(RootKey::LocalMachine);
        if (!reg.OpenKey(kUserKey, false)) return std::nullopt;
        return reg.ReadString("AplDir");
    }
    void Register(const std::string& dir) {
        Registry reg(RootKey::LocalMachine);
        ASSERT_TRUE(reg.OpenKey(kUserKey, true));
        ASSERT_TRUE(reg.WriteString("AplDir", dir));
    }

    // The declaration order matters: cwd is built from start and must follow it. Destruction goes
    // the other way, so the current directory is restored before the temporary one is removed.
    testsupport::TempDir start, other;
    testsupport::ScopedCurrentDir cwd;
};

TEST_F(AplDirTest, AFirstStartRegistersTheStartDirectory) {
    shell::ResolveAplDir();
    EXPECT_EQ(vx::AplDir(), start.str());
    EXPECT_EQ(Registered(), start.str());
}

TEST_F(AplDirTest, ARegisteredDirectoryHoldingTheGraphicsArchiveWins) {
    // The content is a single letter, so the presence of the file decides and not whether it is a
    // usable archive.
    other.Write("Kvr2.vxk", "x");
    Register(other.str());
    shell::ResolveAplDir();
    EXPECT_EQ(vx::AplDir(), other.str());
}

TEST_F(AplDirTest, ARegisteredDirectoryWithoutItIsReplacedByTheCurrentOne) {
    Register(other.str());
    shell::ResolveAplDir();
    EXPECT_EQ(vx::AplDir(), start.str());
    // The stale entry is overwritten too, so the next start finds the directory in use now. The
    // start directory holds no archive here either and is taken all the same.
    EXPECT_EQ(Registered(), start.str());
}

TEST_F(AplDirTest, AnUnwritableMachineHiveKeepsTheDirectory) {
    // The hive folder cannot be created: its parent is a regular file.
    std::string blocker = other.Write("file", "x").string();
    // The machine hive lives below this directory, so the attempt to register fails. The start
    // must go on with the directory it found.
    setenv("XDG_DATA_HOME", blocker.c_str(), 1);
    shell::ResolveAplDir();
    EXPECT_EQ(vx::AplDir(), start.str());
}

}  // namespace
