// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The statistics of matches: what a match adds, what is read from the hive,
// the reset, and the window that shows them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "common/app_settings.h"
#include "platform/registry.h"
#include "shell/settings.h"
#include "shell/statistics.h"
#include "shell/statistics_form.h"
#include "tests/support/modal_script.h"
#include "tests/support/report_recorder.h"
#include "tests/support/temp_dirs.h"

namespace shell {

// GoogleTest finds this overload by the namespace of its argument, so it must stay in shell. An
// item that isn't set prints as "-", which keeps it apart from a recorded 0: a single win prints
// as {1/0/0 build 7 king 12}, an empty row as {-/-/- build - king -}.
void PrintTo(const OpponentStatistics& s, std::ostream* os) {
    auto item = [os](const std::optional<std::int32_t>& v) { *os << (v ? std::to_string(*v) : "-"); };
    *os << "{";
    item(s.wins);
    *os << "/";
    item(s.losses);
    *os << "/";
    item(s.draws);
    *os << " build ";
    item(s.bestBuild);
    *os << " king ";
    item(s.longestKing);
    *os << "}";
}

// Puts each level's key before its row, taking kComputerLevels[i] and levels[i] as a pair. The two
// must keep the same order, or a failure message would name the wrong level.
void PrintTo(const Statistics& s, std::ostream* os) {
    for (std::size_t i = 0; i < kComputerLevelCount; ++i) {
        *os << kComputerLevels[i].key << " ";
        PrintTo(s.levels[i], os);
        *os << " ";
    }
    *os << "TwoPeople ";
    PrintTo(s.twoPeople, os);
}

}  // namespace shell

namespace {

using platform::Registry;
using platform::RootKey;
using shell::MatchOutcome;
using shell::OpponentStatistics;
using shell::Statistics;
using shell::TStatisticsForm;
using testsupport::ReadFile;
using vx::PlayerKind;

constexpr PlayerKind H = PlayerKind::Human;
constexpr PlayerKind Beginner = PlayerKind::Beginner;
constexpr PlayerKind Advanced = PlayerKind::Advanced;
constexpr PlayerKind Master = PlayerKind::Master;

// Has no backslash in front; the helpers below append a backslash and the row's name to reach one
// opponent's key.
const std::string kStatisticsKey = "Software\\ZANTO Software\\Kvarelo v2.10\\Statistics";

// The rounds are given in playing order, not from the person's side. In Match(H, Beginner, 12, 7)
// the person holds out as king for 12 in round 1 and builds with 7 in round 2, and wins as 12 is
// more than 7. With the person as player 2 the same result is Match(Beginner, H, 7, 12).
MatchOutcome Match(PlayerKind p1, PlayerKind p2, std::int32_t round1, std::int32_t round2) {
    return MatchOutcome{{p1, p2}, round1, round2};
}

// Sets all five items, because the first match of a row stores zeros for the counts it doesn't
// raise. An expected row therefore has 0 there, never an unset item.
OpponentStatistics Row(std::int32_t wins, std::int32_t losses, std::int32_t draws, std::int32_t build,
                       std::int32_t king) {
    return OpponentStatistics{wins, losses, draws, build, king};
}

// The row of a level in the window and in Statistics::levels.
int RowOf(PlayerKind kind) {
    // Searches by kind instead of converting the enum value, so the row follows the order of
    // kComputerLevels.
    for (std::size_t i = 0; i < shell::kComputerLevelCount; ++i)
        if (shell::kComputerLevels[i].kind == kind) return static_cast<int>(i);
    // Reached by every kind that isn't in the table, the person among them. The result is the
    // window's last row; it isn't an index for Statistics::levels, which is why With handles H
    // before it calls this.
    return static_cast<int>(shell::kComputerLevelCount);  // two people
}

// Statistics with these rows; a person's row is that of two people.
Statistics With(std::initializer_list<std::pair<PlayerKind, OpponentStatistics>> rows) {
    // Rows that aren't listed stay unset, so a comparison with the result also fails when a match
    // has leaked into another opponent's row.
    Statistics s;
    for (const auto& [kind, row] : rows) {
        if (kind == H)
            s.twoPeople = row;
        else
            s.levels[static_cast<std::size_t>(RowOf(kind))] = row;
    }
    return s;
}

// Records in the given order, which matters for the records: each match is compared with what the
// ones before it have left in the store.
void Record(const std::vector<MatchOutcome>& matches) {
    for (const MatchOutcome& m : matches) shell::RecordMatch(m);
}

// Puts raw text under a row, past the checks of RecordMatch, so that a test can store what the
// program itself would not write. The ASSERT macros need a void function and leave only this
// helper; the calling test goes on after a failure.
void WriteStored(const std::string& row, const char* name, const std::string& text) {
    Registry reg(RootKey::CurrentUser);
    // The second argument is true because the row's key doesn't exist yet in a fresh registry.
    ASSERT_TRUE(reg.OpenKey(kStatisticsKey + "\\" + row, true));
    ASSERT_TRUE(reg.WriteString(name, text));
}

// Opens without creating, so looking at a value can't change the hive whose writes the tests
// count. A row without a key gives nullopt.
std::optional<std::string> Stored(const std::string& row, const char* name) {
    Registry reg(RootKey::CurrentUser);
    if (!reg.OpenKey(kStatisticsKey + "\\" + row, false)) return std::nullopt;
    return reg.ReadString(name);
}

// Used only as a difference: a test keeps the number from before a step and expects it to grow by
// 0 or 1, whatever was counted earlier.
std::uint64_t HiveWrites() { return platform::HiveFileCountsForTesting(RootKey::CurrentUser).writes; }

class StatisticsTest : public ::testing::Test {
protected:
    // Declared first, so the home directory is in place before the recorder and before the form of
    // the derived fixtures, and goes away after them. Each test gets its own fixture and so starts
    // with nothing recorded.
    testsupport::ScopedXdgHome home;
    testsupport::ReportRecorder rec;
};

// --- what matches add ---

struct OutcomeCase {
    const char* name;
    std::vector<MatchOutcome> matches;
    // The whole statistics, not just the row played, so rows that should stay untouched are
    // checked as well.
    Statistics expected;
};

// Without it GoogleTest would show the case as raw bytes; the name is enough to find it in the
// list.
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class OutcomeTest : public StatisticsTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(OutcomeTest, MatchesAddUpToTheirStatistics) {
    // The result is read back from the store, so each case covers adding, writing and reading
    // together. In RecordsChangeOnlyWhenBeaten the best build goes 7, 7, 7, 5, 5 and the longest
    // king 12, 12, 12, 20, 20. The last match has the person as king for 4 and building with 9,
    // which is the one loss beside four wins.
    Record(GetParam().matches);
    EXPECT_EQ(shell::LoadStatistics(), GetParam().expected);
}

// Round 1's count is player 2's as builder, round 2's player 1's.
INSTANTIATE_TEST_SUITE_P(
    Matches, OutcomeTest,
    ::testing::Values(
        OutcomeCase{"PersonAsPlayer1Wins", {Match(H, Beginner, 12, 7)}, With({{Beginner, Row(1, 0, 0, 7, 12)}})},
        OutcomeCase{"PersonAsPlayer2Wins", {Match(Beginner, H, 7, 12)}, With({{Beginner, Row(1, 0, 0, 7, 12)}})},
        OutcomeCase{"PersonAsPlayer1Loses", {Match(H, Master, 6, 9)}, With({{Master, Row(0, 1, 0, 9, 6)}})},
        OutcomeCase{"PersonAsPlayer2Loses", {Match(Advanced, H, 9, 6)}, With({{Advanced, Row(0, 1, 0, 9, 6)}})},
        OutcomeCase{"Draw", {Match(H, Advanced, 10, 10)}, With({{Advanced, Row(0, 0, 1, 10, 10)}})},
        OutcomeCase{"EachLevelHasItsRow",
                    {Match(H, Beginner, 12, 7), Match(Advanced, H, 8, 8), Match(H, Master, 5, 20),
                     Match(Master, H, 11, 14)},
                    With({{Beginner, Row(1, 0, 0, 7, 12)},
                          {Advanced, Row(0, 0, 1, 8, 8)},
                          {Master, Row(1, 1, 0, 11, 14)}})},
        OutcomeCase{"RecordsChangeOnlyWhenBeaten",
                    {Match(H, Beginner, 12, 7),    // best 7, longest 12
                     Match(Beginner, H, 8, 10),    // a win that beats neither
                     Match(H, Beginner, 12, 7),    // equal to both
                     Match(Beginner, H, 5, 20),    // beats both
                     Match(H, Beginner, 4, 9)},    // a loss that beats neither
                    With({{Beginner, Row(4, 1, 0, 5, 20)}})},
        OutcomeCase{"TheRangeOfRounds", {Match(H, Beginner, 63, 1), Match(Beginner, H, 1, 63)},
                    With({{Beginner, Row(2, 0, 0, 1, 63)}})},
        // For two people the wins are player 1's, the losses player 2's wins.
        OutcomeCase{"TwoPeople",
                    {Match(H, H, 8, 11),  // player 2 wins; best 8, longest 11
                     Match(H, H, 12, 9),  // player 1 wins; longest 12
                     Match(H, H, 7, 7)},  // a draw; best 7
                    With({{H, Row(1, 1, 1, 7, 12)}})},
        OutcomeCase{"ADemonstrationIsNotCounted",
                    {Match(Beginner, Master, 10, 12), Match(Master, Master, 9, 9)},
                    Statistics{}},
        OutcomeCase{"AnImpossibleMatchIsNotCounted",
                    {Match(H, Beginner, 0, 7), Match(H, Beginner, 12, -1), Match(Beginner, H, 64, 7),
                     Match(H, H, 12, std::numeric_limits<std::int32_t>::max()),
                     Match(H, H, std::numeric_limits<std::int32_t>::min(), 5),
                     Match(H, static_cast<PlayerKind>(vx::kPlayerKindCount), 12, 7),
                     Match(static_cast<PlayerKind>(-1), H, 12, 7)},
                    Statistics{}}),
    [](const auto& p) { return std::string(p.param.name); });

// Counts writes of the hive file around each step. Five values written one at a time would raise
// the counter by five, and a run that stopped between them could leave half a row.
TEST_F(StatisticsTest, AMatchIsOneWriteOfItsWholeRowAndReadingWritesNothing) {
    const std::uint64_t writes = HiveWrites();
    EXPECT_EQ(shell::LoadStatistics(), Statistics{});
    // The key is checked after LoadStatistics, since opening it for creation would leave an empty
    // key behind even if all items read as unset.
    EXPECT_FALSE(Registry(RootKey::CurrentUser).KeyExists("\\" + kStatisticsKey));  // reading creates nothing
    EXPECT_EQ(HiveWrites(), writes);

    // The person is player 2 here: builds with 9 in round 1 and holds out for 14 in round 2, hence
    // a win with BestBuild 9 and LongestKing 14.
    shell::RecordMatch(Match(Master, H, 9, 14));
    EXPECT_EQ(HiveWrites(), writes + 1);
    const std::pair<const char*, const char*> stored[] = {
        {"Wins", "1"}, {"Losses", "0"}, {"Draws", "0"}, {"BestBuild", "9"}, {"LongestKing", "14"}};
    // Zeros are stored too, so after one match the row has all five values.
    for (auto [name, text] : stored) EXPECT_EQ(Stored("Master", name), text) << name;

    // Both the bytes and the counter are compared below: writing the same content again would
    // leave the bytes equal and show only in the counter.
    const auto hive = ReadFile(platform::HiveFile(RootKey::CurrentUser));
    shell::LoadStatistics();
    // Two computers play, so there is no person whose result could be counted, and the hive must
    // not be written at all.
    shell::RecordMatch(Match(Beginner, Advanced, 9, 14));
    EXPECT_EQ(HiveWrites(), writes + 1);
    EXPECT_EQ(ReadFile(platform::HiveFile(RootKey::CurrentUser)), hive);
}

TEST_F(StatisticsTest, TheStatisticsSurviveARestart) {
    shell::RecordMatch(Match(H, Beginner, 12, 7));
    // Also makes this process read the hive before the child changes it. If the first reading were
    // kept in memory, the last check of the test would still see one win.
    ASSERT_EQ(shell::LoadStatistics(), With({{Beginner, Row(1, 0, 0, 7, 12)}}));
    // Another run of the program adds matches; this one knows them only from the file.
    const pid_t child = fork();
    // Must come before the test for 0: a failed fork returns -1, and there would be no child to
    // wait for.
    ASSERT_GE(child, 0);
    if (child == 0) {
        shell::RecordMatch(Match(Beginner, H, 6, 9));
        shell::RecordMatch(Match(H, H, 10, 11));
        // Ends the child without running exit handlers or the rest of the test, which would
        // otherwise report its results twice. What RecordMatch has stored must therefore be in the
        // file by the time it returns.
        _exit(0);
    }
    int status = 0;
    // The file may only be read once the child has finished both matches.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // The child's win with 6 and 9 lowers the best build from 7 to 6 and leaves the longest king
    // at 12. Its match of two people, 10 against 11, goes to player 2 and so counts as a loss.
    EXPECT_EQ(shell::LoadStatistics(), With({{Beginner, Row(2, 0, 0, 6, 12)}, {H, Row(0, 1, 0, 10, 11)}}));
}

TEST_F(StatisticsTest, AResetEmptiesEveryRowInOneWriteAndKeepsTheSettings) {
    // Settings are saved to the same hive before the matches, so a reset that removed more than
    // the statistics would be noticed when they are loaded again.
    vx::AppSettings settings;
    shell::LoadSettings(settings);
    settings.Music = false;
    settings.ComputerPause = 1200;
    shell::SaveSettings(settings);
    Record({Match(H, Beginner, 12, 7), Match(Master, H, 9, 14), Match(H, H, 8, 8)});
    // Taken after the settings and the three matches, so that only the reset's own write is
    // counted.
    const std::uint64_t writes = HiveWrites();

    shell::ResetStatistics();
    // Three rows have values, yet one write is expected, so they must be cleared together before
    // the hive is saved.
    EXPECT_EQ(HiveWrites(), writes + 1);
    EXPECT_EQ(shell::LoadStatistics(), Statistics{});
    vx::AppSettings again;
    shell::LoadSettings(again);
    EXPECT_EQ(again, settings);

    // Counting starts again from nothing.
    shell::RecordMatch(Match(H, Beginner, 10, 11));
    // Shows that the old records are gone as well as the counts. Had they survived, the row would
    // still have 7 and 12, as neither 11 as builder nor 10 as king beats them.
    EXPECT_EQ(shell::LoadStatistics(), With({{Beginner, Row(0, 1, 0, 11, 10)}}));
}

// With no row to clear, the reset must not touch the file; a write here would store a hive with
// nothing new in it.
TEST_F(StatisticsTest, AResetWithNothingRecordedWritesNothing) {
    const std::uint64_t writes = HiveWrites();
    shell::ResetStatistics();
    EXPECT_EQ(HiveWrites(), writes);
    EXPECT_EQ(shell::LoadStatistics(), Statistics{});
}

// --- stored values ---

struct StoredCase {
    // Both the name of the stored value and the start of the test's name. Names repeat between
    // cases, so the index is added to keep the test names unique.
    const char* name;
    const char* text;
    // Unset where the text must count as nothing recorded, be it no number at all or a number out
    // of range.
    std::optional<std::int32_t> read;
    // A value that couldn't be read is replaced as if the match were the row's first: "abc" as
    // Wins becomes 1, "64" as BestBuild becomes 7.
    std::optional<std::int32_t> afterAWin;  // after a win of 7 walls as builder and 12 as king
};

// Prints the text in quotes so that an empty text or a leading space can be seen.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name << "=\"" << c.text << '"'; }

class StoredValueTest : public StatisticsTest, public ::testing::WithParamInterface<StoredCase> {};

// Maps the name of a stored value to its field. An unknown name fails the test at once instead of
// passing for an unset item.
std::optional<std::int32_t> Item(const OpponentStatistics& s, const std::string& name) {
    const std::pair<const char*, std::optional<std::int32_t>> items[] = {
        {"Wins", s.wins}, {"Losses", s.losses}, {"Draws", s.draws}, {"BestBuild", s.bestBuild},
        {"LongestKing", s.longestKing}};
    for (auto [item, value] : items)
        if (name == item) return value;
    ADD_FAILURE() << "no item " << name;
    return std::nullopt;
}

// Follows one stored text through a reading and then through a match. Wins "0x10" reads as 16 and
// becomes 17; "100000" is beyond the greatest count, reads as unset and becomes 1; "99999" is the
// greatest count and stays.
TEST_P(StoredValueTest, ReadsAsStoredOrAsNothingRecorded) {
    const StoredCase& c = GetParam();
    WriteStored("Beginner", c.name, c.text);
    const Statistics read = shell::LoadStatistics();
    EXPECT_EQ(Item(read.levels[0], c.name), c.read);
    // The other four values were never written. They must read as unset on their own, without
    // zeros filled in because the row's key exists.
    for (const char* other : {"Wins", "Losses", "Draws", "BestBuild", "LongestKing"}) {
        // Turned into a std::string because comparing two char pointers would compare addresses,
        // not letters.
        if (std::string(other) != c.name) {
            EXPECT_EQ(Item(read.levels[0], other), std::nullopt) << other;
        }
    }

    // A win with 7 as builder and 12 as king. A stored BestBuild of 9 gives way to 7 while 3
    // stays; a stored LongestKing of 11 gives way to 12 while 20 stays.
    shell::RecordMatch(Match(H, Beginner, 12, 7));
    EXPECT_EQ(Item(shell::LoadStatistics().levels[0], c.name), c.afterAWin);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, StoredValueTest,
    ::testing::Values(StoredCase{"Wins", "5", 5, 6}, StoredCase{"Wins", "0x10", 16, 17},
                      StoredCase{"Wins", "0", 0, 1}, StoredCase{"Wins", "", std::nullopt, 1},
                      StoredCase{"Wins", "abc", std::nullopt, 1}, StoredCase{"Wins", " 5", std::nullopt, 1},
                      StoredCase{"Wins", "-1", std::nullopt, 1}, StoredCase{"Wins", "0xFFFFFFFF", std::nullopt, 1},
                      StoredCase{"Wins", "2147483647", std::nullopt, 1},
                      StoredCase{"Wins", "99999999999", std::nullopt, 1},
                      StoredCase{"Wins", "100000", std::nullopt, 1},
                      // The greatest count stays where it is.
                      StoredCase{"Wins", "99999", 99999, 99999},
                      StoredCase{"Losses", "-2147483648", std::nullopt, 0},
                      StoredCase{"Losses", "99999", 99999, 99999},
                      StoredCase{"Draws", "1.5", std::nullopt, 0}, StoredCase{"Draws", "3", 3, 3},
                      StoredCase{"BestBuild", "3", 3, 3}, StoredCase{"BestBuild", "9", 9, 7},
                      StoredCase{"BestBuild", "63", 63, 7}, StoredCase{"BestBuild", "0", std::nullopt, 7},
                      StoredCase{"BestBuild", "64", std::nullopt, 7}, StoredCase{"BestBuild", "-7", std::nullopt, 7},
                      StoredCase{"LongestKing", "20", 20, 20}, StoredCase{"LongestKing", "11", 11, 12},
                      StoredCase{"LongestKing", "1", 1, 12}, StoredCase{"LongestKing", "64", std::nullopt, 12},
                      StoredCase{"LongestKing", "2147483647", std::nullopt, 12},
                      StoredCase{"LongestKing", "xyz", std::nullopt, 12}),
    [](const auto& p) { return std::string(p.param.name) + "_" + std::to_string(p.index); });

// --- the window ---

class StatisticsWindowTest : public StatisticsTest {
protected:
    // The texts of a row, from the opponent's name on.
    QStringList RowTexts(int row) const {
        QStringList texts;
        // Reads through the item without checking it, so the form must have an item in every cell,
        // including those it shows empty.
        for (int c = 0; c < shell::kStatisticsColumnCount; ++c) texts << form.Table->item(row, c)->text();
        return texts;
    }

    // Built before the test's body stores anything, so whatever a row shows after show() was read
    // at the opening and not in the constructor.
    TStatisticsForm form;
};

// The expected texts have Czech letters, so they are converted as UTF-8 explicitly.
QStringList Texts(std::initializer_list<const char*> texts) {
    QStringList out;
    for (const char* t : texts) out << QString::fromUtf8(t);
    return out;
}

// Every control lies inside the window, every column and row inside the
// table, and every text inside its cell, header or control.
void ExpectNothingClipped(const TStatisticsForm& form) {
    // Starts at 0, 0 because the geometry of a child is given relative to its parent, not to the
    // screen.
    const QRect client(QPoint(0, 0), form.size());
    EXPECT_TRUE(client.contains(form.Table->geometry()));
    for (QWidget* child : {static_cast<QWidget*>(form.NoteL), static_cast<QWidget*>(form.ResetBtn),
                           static_cast<QWidget*>(form.CloseBtn)}) {
        EXPECT_TRUE(client.contains(child->geometry())) << child->objectName().toStdString();
        // The size hint is what the control needs for its text in the current font and style;
        // anything narrower would cut the text off.
        EXPECT_GE(child->width(), child->sizeHint().width()) << child->objectName().toStdString();
        EXPECT_GE(child->height(), child->sizeHint().height()) << child->objectName().toStdString();
    }
    EXPECT_FALSE(form.ResetBtn->geometry().intersects(form.CloseBtn->geometry()));
    EXPECT_FALSE(form.NoteL->geometry().intersects(form.ResetBtn->geometry()));
    EXPECT_FALSE(form.NoteL->geometry().intersects(form.Table->geometry()));
    const QTableWidget& table = *form.Table;
    const QAbstractItemView& view = table;  // its size hints are public there
    // The viewport is the table without its headers and frame. If all sections fit into it, no
    // column is hidden behind a scroll bar.
    EXPECT_LE(table.horizontalHeader()->length(), table.viewport()->width());
    EXPECT_LE(table.verticalHeader()->length(), table.viewport()->height());
    for (int c = 0; c < shell::kStatisticsColumnCount; ++c) {
        // Two checks per column, since the widest text may be in a cell, such as an opponent's
        // name, or in the header above it.
        EXPECT_GE(table.columnWidth(c), view.sizeHintForColumn(c)) << "column " << c;
        EXPECT_GE(table.columnWidth(c), table.horizontalHeader()->sectionSizeHint(c)) << "column " << c;
    }
    for (int r = 0; r < shell::kStatisticsRowCount; ++r)
        EXPECT_GE(table.rowHeight(r), view.sizeHintForRow(r)) << "row " << r;
}

// An opponent without matches shows empty cells rather than zeros, in line with the unset items of
// an empty row.
TEST_F(StatisticsWindowTest, ShowsALevelPerRowWeakestFirstAndTwoPeopleLast) {
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Statistika"));
    QStringList headers;
    for (int c = 0; c < shell::kStatisticsColumnCount; ++c) headers << form.Table->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, Texts({"Soupeř", "Výhry", "Prohry", "Remízy", "Nejlepší stavba", "Nejdelší král"}));
    // One row for each player kind: the computer levels, and the person's kind standing for two
    // people. Asserted, because RowTexts would read through missing items if there were fewer
    // rows.
    ASSERT_EQ(form.Table->rowCount(), vx::kPlayerKindCount);
    EXPECT_EQ(RowTexts(0), Texts({"Počítač – začátečník", "", "", "", "", ""}));
    EXPECT_EQ(RowTexts(1), Texts({"Počítač – mírně pokročilý", "", "", "", "", ""}));
    EXPECT_EQ(RowTexts(2), Texts({"Počítač – pokročilý", "", "", "", "", ""}));
    EXPECT_EQ(RowTexts(3), Texts({"Počítač – zkušený", "", "", "", "", ""}));
    EXPECT_EQ(RowTexts(4), Texts({"Počítač – mistr", "", "", "", "", ""}));
    EXPECT_EQ(RowTexts(5), Texts({"Dva hráči", "", "", "", "", ""}));
    EXPECT_EQ(form.ResetBtn->text(), QStringLiteral("&Vynulovat"));
    EXPECT_EQ(form.CloseBtn->text(), QString::fromUtf8("&Zavřít"));
    ExpectNothingClipped(form);
}

TEST_F(StatisticsWindowTest, ShowsWhatIsStoredAtEveryOpening) {
    // Advanced gets a win with 7 and 12 and then a draw at 9, which beats neither record, hence 1,
    // 0, 1, 7, 12.
    Record({Match(H, Advanced, 12, 7), Match(Advanced, H, 9, 9), Match(H, H, 8, 11)});
    // Three different numbers, so that two swapped columns would show.
    WriteStored("Master", "Wins", "123");
    WriteStored("Master", "Losses", "456");
    WriteStored("Master", "Draws", "789");
    // Not a number, so its cell must stay empty, just like that of BestBuild, which isn't stored
    // at all.
    WriteStored("Master", "LongestKing", "nic");
    form.show();
    EXPECT_EQ(RowTexts(0), Texts({"Počítač – začátečník", "", "", "", "", ""}));
    EXPECT_EQ(RowTexts(RowOf(Advanced)), Texts({"Počítač – pokročilý", "1", "0", "1", "7", "12"}));
    EXPECT_EQ(RowTexts(RowOf(Master)), Texts({"Počítač – mistr", "123", "456", "789", "", ""}));
    EXPECT_EQ(RowTexts(RowOf(H)), Texts({"Dva hráči", "0", "1", "0", "8", "11"}));
    ExpectNothingClipped(form);
    form.CloseBtn->click();
    EXPECT_FALSE(form.isVisible());

    // Recorded while the window is closed. The same form is shown again and must read the store
    // anew rather than keep its old rows.
    shell::RecordMatch(Match(Beginner, H, 5, 6));
    form.show();
    EXPECT_EQ(RowTexts(0), Texts({"Počítač – začátečník", "1", "0", "0", "5", "6"}));
}

TEST_F(StatisticsWindowTest, TheGreatestValuesFit) {
    // 99999 is the greatest count that is read and 63 the greatest record, so these are the widest
    // texts the cells have to hold.
    for (const auto& level : shell::kComputerLevels)
        for (const char* name : {"Wins", "Losses", "Draws"}) WriteStored(std::string(level.key), name, "99999");
    for (const char* name : {"BestBuild", "LongestKing"}) WriteStored("TwoPeople", name, "63");
    form.show();
    EXPECT_EQ(RowTexts(RowOf(Master)), Texts({"Počítač – mistr", "99999", "99999", "99999", "", ""}));
    ExpectNothingClipped(form);
}

struct ResetCase {
    const char* name;
    bool confirmed;
};

void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }

class ResetButtonTest : public StatisticsWindowTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetButtonTest, AsksFirst) {
    // Two rows, one of a level and one of two people, so that clearing only the levels wouldn't
    // pass.
    Record({Match(H, Beginner, 12, 7), Match(H, H, 8, 11)});
    const Statistics before = shell::LoadStatistics();
    form.show();
    const QStringList shown = RowTexts(0);
    // Queued before the click, because the confirmation is answered from here while click() is
    // still running.
    rec.answers = {GetParam().confirmed};
    form.ResetBtn->click();
    // Compares the whole list, so exactly one question may appear, and no further message after
    // either answer.
    EXPECT_EQ(rec.events, (std::vector<testsupport::ReportEvent>{
                              testsupport::ConfirmDialog("Opravdu vynulovat celou statistiku?")}));
    EXPECT_TRUE(form.isVisible());
    if (GetParam().confirmed) {
        EXPECT_EQ(shell::LoadStatistics(), Statistics{});
        // The opponent's name in column 0 must survive the reset; mid(1) leaves it out. The cells
        // are read without opening the window again, so the form has to refresh them itself.
        for (int r = 0; r < shell::kStatisticsRowCount; ++r)
            EXPECT_EQ(RowTexts(r).mid(1), Texts({"", "", "", "", ""})) << "row " << r;
    } else {
        // A refusal must leave the store as well as the displayed row as they were.
        EXPECT_EQ(shell::LoadStatistics(), before);
        EXPECT_EQ(RowTexts(0), shown);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ResetButtonTest,
                         ::testing::Values(ResetCase{"Yes", true}, ResetCase{"No", false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(StatisticsTest, TheMenuCommandOpensTheWindowModally) {
    shell::RecordMatch(Match(H, Master, 20, 9));
    TStatisticsForm form;
    QStringList shown;
    testsupport::ModalScript script;
    // Only queued here; the step runs while RunStatisticsCommand is waiting in the modal window.
    // The texts are copied out so that they can be compared after the command has returned.
    script.Then([&](QWidget* window) {
        ASSERT_EQ(window, &form);
        for (int c = 0; c < shell::kStatisticsColumnCount; ++c) shown << form.Table->item(RowOf(Master), c)->text();
        // Closing the window ends the modal loop. Without it the command would not return.
        form.CloseBtn->click();
    });
    shell::RunStatisticsCommand(form);
    // Guards against a command that returns without opening a window, in which case the step would
    // never have run.
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(shown, Texts({"Počítač – mistr", "1", "0", "0", "9", "20"}));
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
