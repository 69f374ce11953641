// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/record.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dirs.h"

namespace {

namespace fs = std::filesystem;
using game::MatchRecord;
using game::Move;
using game::RecordError;
using game::RoundMoves;

// "W71 K63": walls and king steps by column and row.
RoundMoves Moves(const std::string& text) {
    // Each move takes four characters: kind letter, column digit, row digit and a space. "W71 K63"
    // has 7 characters, so the loop runs at i = 0 and i = 4 and stops at 8. The last move needs no
    // trailing space, and an empty text gives no moves.
    RoundMoves out;
    // The bound is written as i + 2 < size, since size - 2 would wrap round to a huge unsigned
    // number for an empty text. The cell packs column and row as column * 10 + row, so W71 becomes
    // a wall on cell 71.
    for (std::size_t i = 0; i + 2 < text.size(); i += 4)
        out.push_back(
            {text[i] == 'W' ? Move::Kind::Wall : Move::Kind::King, (text[i + 1] - '0') * 10 + (text[i + 2] - '0')});
    return out;
}

// The king walks to the corner 8,1 and is walled in there with 4 walls.
const RoundMoves kRound1 = Moves("W71 K63 W82 K72 W11 K81 W72");
// And to 1,8, walled in with 5 walls.
const RoundMoves kRound2 = Moves("W17 K45 W28 K36 W88 K27 W87 K18 W27");

// Turns moves back into the text form that the reader takes, one line per move, by splitting the
// packed cell: 71 / 10 = 7 and 71 % 10 = 1 give "wall 7,1". With one-digit squares each line is 9
// bytes including its line feed, which the layout test relies on when it cuts a line to 8.
std::string Lines(const RoundMoves& moves) {
    std::string out;
    for (const Move& m : moves)
        out += std::string(m.kind == Move::Kind::Wall ? "wall " : "king ") + std::to_string(m.cell / 10) + "," +
               std::to_string(m.cell % 10) + "\n";
    return out;
}

const std::string kRound1Text = "round 1\n" + Lines(kRound1);  // lines 1 to 8

// Unwraps a result that should be a record. A refusal is reported with its message and the
// offending text, and the test goes on with an empty record. ADD_FAILURE is used because the
// ASSERT macros return without a value and so cannot stand in a function that returns one.
MatchRecord Read(const std::string& text) {
    auto result = game::ReadRecord(text);
    if (auto* e = std::get_if<RecordError>(&result)) {
        ADD_FAILURE() << "refused: " << e->message << "\n" << text;
        return {};
    }
    return std::get<MatchRecord>(result);
}

// The counterpart of Read for texts that must be refused. If the text is accepted after all, the
// failure is noted and a default error is returned, so a loop over many cases still reaches the
// rest.
RecordError Refused(const std::string& text) {
    auto result = game::ReadRecord(text);
    if (auto* e = std::get_if<RecordError>(&result)) return *e;
    ADD_FAILURE() << "accepted:\n" << text;
    return {};
}

// The common starting point: a record with two complete rounds, which tests then shorten or alter.
// The second name is left empty on purpose, so that an unnamed player is covered too.
MatchRecord Finished() {
    MatchRecord r;
    r.date = "2026-12-19";
    r.names = {"Eva", ""};
    r.kinds = {vx::PlayerKind::Human, vx::PlayerKind::Master};
    r.rounds = {kRound1, kRound2};
    return r;
}

// The expected results are the numbers of walls in the moves: 4 of the 7 moves in round 1 and 5 of
// the 9 in round 2.
TEST(MatchRecord, ResultsComeFromTheMoves) {
    MatchRecord r = Finished();
    EXPECT_EQ(r.Result(1), 4);
    EXPECT_EQ(r.Result(2), 5);
    EXPECT_TRUE(r.Finished());
    // Without the closing wall on 2,7 the king on 1,8 still has a way out, so the round has no
    // result and the match is not finished, although round 1 still is.
    r.rounds[1].pop_back();
    EXPECT_EQ(r.Result(2), std::nullopt);
    EXPECT_FALSE(r.Finished());
    r.rounds[1].clear();
    EXPECT_EQ(r.Result(2), std::nullopt);
    // Rounds are numbered from 1 here while the rounds array is indexed from 0. Numbers outside 1
    // and 2 must give no result instead of reaching past the array.
    EXPECT_EQ(r.Result(0), std::nullopt);
    EXPECT_EQ(r.Result(3), std::nullopt);
}

// Collects records in different stages of play and with awkward texts, then checks that writing
// and reading give back an equal record. Comparing whole records means that a field which takes
// part in the comparison cannot get lost unnoticed.
TEST(MatchRecord, WrittenRecordsReadBackTheSame) {
    std::vector<MatchRecord> records;
    records.push_back(Finished());
    MatchRecord secondUnderway = Finished();
    // Keeps W17 K45 W28 K36, so the round stops after a king step with the builder to move.
    secondUnderway.rounds[1].resize(4);
    records.push_back(secondUnderway);
    MatchRecord firstUnderway = Finished();
    // Keeps W71 K63 W82 K72 W11, so this round stops after a wall, with the king to move. Round 2
    // has to be emptied as well, since the reader refuses a second round before the first has
    // ended.
    firstUnderway.rounds[0].resize(5);
    firstUnderway.rounds[1].clear();
    // One kind is left unset, which must come back as unset and not as some default kind.
    firstUnderway.kinds = {std::nullopt, vx::PlayerKind::Beginner};
    records.push_back(firstUnderway);
    MatchRecord secondNotBegun = Finished();
    secondNotBegun.rounds[1].clear();
    secondNotBegun.date.clear();
    records.push_back(secondNotBegun);
    // The empty record must survive too: no date, names, kinds or moves.
    records.push_back(MatchRecord{});
    // These values look like the format's own syntax: outer spaces that trimming would eat,
    // comment signs, quotes, backslashes, and words that resemble round or header lines. The rest
    // checks letters of two to four bytes.
    for (const std::string name :
         {"", " ", "  Eva  ", "#", "Eva # 2", "\"", "\"Eva\"", "Eva \"Evička\" Nová", "a\\b", "\\\"",
          "Příliš žluťoučký kůň", "日本語", "🙂", "round 1", "player2: x", "#\"\\ "}) {
        // The value is placed in three fields. The "x" in front of the second name moves any
        // special first character into the middle, where a writer that looks only at the start of
        // a value would miss it.
        MatchRecord r = Finished();
        r.names = {name, "x" + name};
        r.date = name;
        records.push_back(r);
    }
    for (const MatchRecord& r : records) {
        const std::string text = game::WriteRecord(r);
        EXPECT_EQ(Read(text), r) << text;
    }
}

// The reader refuses control characters, broken UTF-8 and overlong values, so the writer has to
// repair them first or its own output could not be read back. This test goes through both and
// compares the name that arrives.
TEST(MatchRecord, WrittenValuesAreCleanedAndCut) {
    struct Case {
        std::string name;
        std::string reads;
    };
    const std::string longName(2000, 'x');
    // The odd count makes the cut fall inside a letter. With a limit of 1024 bytes, 423 remain
    // after the 601 letters: 211 two-byte letters fill 422 of them, and the next one would be
    // split. The value must therefore end at 1023 bytes, one short of the limit.
    const std::string accents(601, 'a');  // then 2-byte letters across the cut
    std::string accented = accents;
    for (int i = 0; i < 400; ++i) accented += "é";
    // Each control character becomes one space, so CR LF gives two, while the two bytes of U+0085
    // give a single one. Some literals are split because a hex escape would otherwise swallow the
    // "b" after it, and the one with a zero byte needs its length given, as a plain C string would
    // end there.
    const Case cases[] = {
        {"Eva\nNová", "Eva Nová"},
        {"Eva\r\nNová", "Eva  Nová"},
        {"a\tb", "a b"},
        {std::string("a\0b", 3), "a b"},
        {"a\x7f"
         "b",
         "a b"},
        {"a\xc2\x85"
         "b",
         "a b"},  // U+0085, a control character too
        {"a\xff"
         "b",
         "a\xef\xbf\xbd"
         "b"},  // broken UTF-8 as U+FFFD
        {"\xc3", "\xef\xbf\xbd"},
        {longName, longName.substr(0, MatchRecord::kMaxValueBytes)},
        {accented, accented.substr(0, MatchRecord::kMaxValueBytes - 1)},
    };
    // Only the first name is set, so the rest of the record is empty and the outcome depends on
    // this value alone.
    for (const Case& c : cases) {
        MatchRecord r;
        r.names[0] = c.name;
        EXPECT_EQ(Read(game::WriteRecord(r)).names[0], c.reads);
    }
}

// A complete text with headers, a finished first round and a second round cut after three moves.
// "player2:" without a value reads as an empty name, and the "round1: 4" header is accepted
// because the moves of round 1 give the same number.
TEST(MatchRecord, ReadsTheDocumentedExample) {
    const std::string text =
        "# Kvarelo match record\n"
        "format: 1\n"
        "date: 2026-12-19\n"
        "player1: Eva\n"
        "player1-kind: human\n"
        "player2:\n"
        "player2-kind: master\n"
        "round1: 4\n"
        "round 1\n" +
        Lines(kRound1) + "round 2\n" + Lines(RoundMoves(kRound2.begin(), kRound2.begin() + 3));
    MatchRecord want = Finished();
    want.rounds[1].resize(3);
    EXPECT_EQ(Read(text), want);
}

TEST(MatchRecord, LayoutDoesNotMatter) {
    // The same match is built below with the untidiest layout the reader must take, and has to
    // compare equal to this record.
    const MatchRecord plain = Finished();
    // Comments, blank lines, spaces and tabs, CR LF line ends, a byte order
    // mark, and a last line without its line feed.
    std::string text =
        "\xEF\xBB\xBF# saved by hand\r\n"
        "\r\n"
        "   format:1   # the only one\r\n"
        "\tdate:\t2026-12-19\t\r\n"
        "player1:   Eva# and a comment\r\n"
        "player1-kind: human\r\n"
        "player2:    \r\n"
        "player2-kind:master\r\n"
        "round1: 4 # four\r\n"
        "round2:5\r\n"
        "round   1\r\n";
    // Taking 8 bytes drops the line feed that Lines puts at the end, so that spaces and a comment
    // can follow on the same line. The extra line end puts a blank line between moves.
    for (const Move& m : kRound1) text += "  " + Lines({m}).substr(0, 8) + "   # move\r\n\r\n";
    // The second round ends its move lines with a bare line feed, so both kinds of line end occur
    // in one text.
    text += "\tround\t2\t\r\n" + Lines(kRound2);
    // Removes the final line feed. The closing wall must still be read, or round 2 would not end
    // and its header of 5 would be refused.
    text.pop_back();
    EXPECT_EQ(Read(text), plain);
    // A value in quotes keeps what it holds.
    EXPECT_EQ(Read("player1: \"  # \\\\ \\\" \" # comment").names[0], "  # \\ \" ");
    // Quotes and backslashes have a special meaning only when the value begins with a quote. Here
    // it begins with "a", so they are kept as they are.
    EXPECT_EQ(Read("player1: a\\b \"c\"").names[0], "a\\b \"c\"");
    // A quoted empty value is the same as no value, and no space is needed after the colon.
    EXPECT_EQ(Read("player1:\"\"").names[0], "");
}

// Headers are optional: without them the text fields are empty and the kinds unset, yet the moves
// alone make a finished match.
TEST(MatchRecord, OnlyRoundAndMoveLinesAreARecord) {
    const MatchRecord r = Read(kRound1Text + "round 2\n" + Lines(kRound2));
    EXPECT_EQ(r.date, "");
    // The outer parentheses keep the preprocessor from splitting the expression at its commas into
    // extra macro arguments.
    EXPECT_EQ(r.names, (std::array<std::string, 2>{"", ""}));
    EXPECT_EQ(r.kinds[0], std::nullopt);
    EXPECT_EQ(r.kinds[1], std::nullopt);
    EXPECT_EQ(r.rounds[0], kRound1);
    EXPECT_EQ(r.rounds[1], kRound2);
    EXPECT_TRUE(r.Finished());
    EXPECT_EQ(Read(""), MatchRecord{});
    // A round line without moves leaves nothing behind, so a round just opened and one not opened
    // compare equal.
    EXPECT_EQ(Read("round 1\n"), MatchRecord{});
}

TEST(MatchRecord, KindsGoByTheirWords) {
    // Counting up to kPlayerKindCount covers the kinds as long as their values run from 0 without
    // gaps. Converting there and back also shows that no two kinds share a word, since a shared
    // word could give back only one of them.
    for (int k = 0; k < vx::kPlayerKindCount; ++k) {
        const auto kind = static_cast<vx::PlayerKind>(k);
        const std::string_view word = game::KindWord(kind);
        EXPECT_FALSE(word.empty());
        EXPECT_EQ(game::KindFromWord(word), kind);
        EXPECT_EQ(Read("player2-kind: " + std::string(word)).kinds[1], kind);
    }
    EXPECT_EQ(game::KindWord(vx::PlayerKind::Master), "master");
    // The count itself is one past the last kind and stands for a value outside the range: it
    // gives an empty word instead of reading past a table.
    EXPECT_EQ(game::KindWord(static_cast<vx::PlayerKind>(vx::kPlayerKindCount)), "");
    // Kinds are stored as words, and their numeric values are not accepted in place of them.
    EXPECT_EQ(game::KindFromWord("3"), std::nullopt);
}

// Each bad record is refused at its first fault, in both languages.
TEST(MatchRecord, BadRecordsAreRefusedWithTheirLine) {
    // A line of 0 marks a fault of the record as a whole. The messages are given without their
    // "line N: " prefix, which the loop adds in both languages.
    struct Case {
        std::string text;
        int line;
        std::string message;
        std::string czech;
    };
    // Two bytes for the comment sign and space plus 4095 letters make 4097, against a limit of
    // 4096. Being a comment does not exempt a line from the limit.
    const std::string longLine = "# " + std::string(MatchRecord::kMaxLineBytes - 1, 'x');  // one byte too many
    // The value has 1025 bytes, but the line only 1034, well within the line limit. So it is the
    // value's own limit that refuses it.
    const std::string longValue = "player1: " + std::string(MatchRecord::kMaxValueBytes + 1, 'x');
    const Case cases[] = {
        // Moves against the rules.
        {"# comment\n\nformat: 1\nplayer1: Eva\nplayer2: Jan\nround 1\nwall 5,4\n", 7,
         "illegal move: the wall on 5,4 stands on the king", "tah není podle pravidel: zeď na 5,4 stojí na králi"},
        {"round 1\nwall 1,1\nking 5,5\nwall 1,1\n", 4, "illegal move: 1,1 already holds a wall",
         "tah není podle pravidel: na 1,1 už zeď stojí"},
        {"round 1\nking 5,5\n", 2, "illegal move: the builder is to move, not the king",
         "tah není podle pravidel: na tahu je stavitel, ne král"},
        {"round 1\nwall 1,1\nwall 2,2\n", 3, "illegal move: the king is to move, not the builder",
         "tah není podle pravidel: na tahu je král, ne stavitel"},
        {"round 1\nwall 1,1\nking 7,4\n", 3, "illegal move: the king on 5,4 cannot step to 7,4",
         "tah není podle pravidel: král z 5,4 nedojde jedním krokem na 7,4"},
        {"round 1\nwall 1,1\nking 5,4\n", 3, "illegal move: the king on 5,4 cannot step to 5,4",
         "tah není podle pravidel: král z 5,4 nedojde jedním krokem na 5,4"},
        {"round 1\nwall 5,5\nking 5,5\n", 3, "illegal move: the king cannot step onto the wall on 5,5",
         "tah není podle pravidel: král nemůže vstoupit na zeď na 5,5"},
        {"round 1\nwall 1,1\nking 6,5\nwall 2,2\nking 5,4\nwall 5,4\n", 6,
         "illegal move: the wall on 5,4 stands on the king", "tah není podle pravidel: zeď na 5,4 stojí na králi"},
        // Moves after the end, and moves outside a round.
        {kRound1Text + "king 7,1\n", 9, "a move after round 1 ended with the wall on 7,2",
         "tah po konci kola 1, které skončilo zdí na 7,2"},
        {kRound1Text + "# over\nwall 3,3\n", 10, "a move after round 1 ended with the wall on 7,2",
         "tah po konci kola 1, které skončilo zdí na 7,2"},
        {kRound1Text + "round 2\n" + Lines(kRound2) + "wall 3,3\n", 19,
         "a move after round 2 ended with the wall on 2,7", "tah po konci kola 2, které skončilo zdí na 2,7"},
        {"wall 1,1\n", 1, "a move before the \"round 1\" line", "tah před řádkem „round 1“"},
        // Rounds out of order.
        {"round 2\n", 1, "\"round 2\" comes before \"round 1\"", "„round 2“ je před „round 1“"},
        {"round 1\nround 1\n", 2, "\"round 1\" is given twice", "„round 1“ je uvedeno dvakrát"},
        {"round 1\nwall 1,1\nround 2\n", 3, "\"round 2\" comes before round 1 has ended",
         "„round 2“ přichází dřív, než kolo 1 skončilo"},
        {kRound1Text + "round 2\nround 2\n", 10, "\"round 2\" is given twice", "„round 2“ je uvedeno dvakrát"},
        {kRound1Text + "round 2\nround 1\n", 10, "\"round 1\" comes after \"round 2\"", "„round 1“ je až za „round 2“"},
        {"round 3\n", 1, "expected \"round 1\" or \"round 2\", not \"round 3\"",
         "má být „round 1“ nebo „round 2“, ne „round 3“"},
        {"round\n", 1, "expected \"round 1\" or \"round 2\", not \"round\"",
         "má být „round 1“ nebo „round 2“, ne „round“"},
        {"round 1 2\n", 1, "expected \"round 1\" or \"round 2\", not \"round 1 2\"",
         "má být „round 1“ nebo „round 2“, ne „round 1 2“"},
        // Headers twice, late, unknown.
        {"player1: Eva\nplayer1: Jan\n", 2, "the header \"player1\" is given twice",
         "hlavička „player1“ je uvedena dvakrát"},
        {"format: 1\nformat: 1\n", 2, "the header \"format\" is given twice", "hlavička „format“ je uvedena dvakrát"},
        {"round 1\nplayer1: Eva\n", 2, "the header \"player1\" comes after the first round line",
         "hlavička „player1“ je až za prvním řádkem kola"},
        {kRound1Text + "round2: 5\n", 9, "the header \"round2\" comes after the first round line",
         "hlavička „round2“ je až za prvním řádkem kola"},
        {"Player1: Eva\n", 1, "unknown header \"Player1\"", "neznámá hlavička „Player1“"},
        {"colour: red\n", 1, "unknown header \"colour\"", "neznámá hlavička „colour“"},
        {": red\n", 1, "unknown header \"\"", "neznámá hlavička „“"},
        // Results that the moves do not give.
        {"round1: 5\n" + kRound1Text, 1, "\"round1\" says 5 walls, but round 1 ended with 4",
         "„round1“ uvádí počet zdí 5, kolo 1 však skončilo s počtem 4"},
        {"round1: 1\nround 1\nwall 1,1\n", 1, "\"round1\" gives a result, but round 1 did not end",
         "„round1“ uvádí výsledek, ale kolo 1 neskončilo"},
        {"round2: 5\nround1: 4\n" + kRound1Text, 1, "\"round2\" gives a result, but round 2 did not end",
         "„round2“ uvádí výsledek, ale kolo 2 neskončilo"},
        {"round1: 4\nround2: 4\n" + kRound1Text + "round 2\n" + Lines(kRound2), 2,
         "\"round2\" says 4 walls, but round 2 ended with 5",
         "„round2“ uvádí počet zdí 4, kolo 2 však skončilo s počtem 5"},
        {"round1: four\n", 1, "\"round1\" must be a number of walls, not \"four\"",
         "„round1“ musí být počet zdí, ne „four“"},
        {"round1: -4\n", 1, "\"round1\" must be a number of walls, not \"-4\"", "„round1“ musí být počet zdí, ne „-4“"},
        {"round2:\n", 1, "\"round2\" must be a number of walls, not \"\"", "„round2“ musí být počet zdí, ne „“"},
        // Formats and kinds.
        {"format: 2\n", 1, "format 2 is not known; this program reads format 1",
         "formát 2 není známý; program čte formát 1"},
        {"format: one\n", 1, "the format must be a number, not \"one\"", "formát musí být číslo, ne „one“"},
        {"format:\n", 1, "the format must be a number, not \"\"", "formát musí být číslo, ne „“"},
        {"player1-kind: wizard\n", 1, "unknown player kind \"wizard\" (human, beginner, intermediate, advanced, expert or master)",
         "neznámý druh hráče „wizard“ (human, beginner, intermediate, advanced, expert nebo master)"},
        {"player2-kind: 3\n", 1, "unknown player kind \"3\" (human, beginner, intermediate, advanced, expert or master)",
         "neznámý druh hráče „3“ (human, beginner, intermediate, advanced, expert nebo master)"},
        {"player1-kind: Master\n", 1, "unknown player kind \"Master\" (human, beginner, intermediate, advanced, expert or master)",
         "neznámý druh hráče „Master“ (human, beginner, intermediate, advanced, expert nebo master)"},
        {"player1-kind:\n", 1, "unknown player kind \"\" (human, beginner, intermediate, advanced, expert or master)",
         "neznámý druh hráče „“ (human, beginner, intermediate, advanced, expert nebo master)"},
        // Malformed lines and values.
        {"hello\n", 1, "unknown line \"hello\"", "neznámý řádek „hello“"},
        {"Round 1\n", 1, "unknown line \"Round\"", "neznámý řádek „Round“"},
        {"round 1\nWall 1,1\n", 2, "unknown line \"Wall\"", "neznámý řádek „Wall“"},
        {"round 1\nwall\n", 2, "\"wall\" needs a square C,R with column and row 1 to 8, not \"\"",
         "„wall“ potřebuje pole C,R se sloupcem a řádkem 1 až 8, ne „“"},
        {"round 1\nwall 9,1\n", 2, "\"wall\" needs a square C,R with column and row 1 to 8, not \"9,1\"",
         "„wall“ potřebuje pole C,R se sloupcem a řádkem 1 až 8, ne „9,1“"},
        {"round 1\nwall 0,1\n", 2, "\"wall\" needs a square C,R with column and row 1 to 8, not \"0,1\"",
         "„wall“ potřebuje pole C,R se sloupcem a řádkem 1 až 8, ne „0,1“"},
        {"round 1\nwall 1, 1\n", 2, "\"wall\" needs a square C,R with column and row 1 to 8, not \"1, 1\"",
         "„wall“ potřebuje pole C,R se sloupcem a řádkem 1 až 8, ne „1, 1“"},
        {"round 1\nwall 1,1 2,2\n", 2, "\"wall\" needs a square C,R with column and row 1 to 8, not \"1,1 2,2\"",
         "„wall“ potřebuje pole C,R se sloupcem a řádkem 1 až 8, ne „1,1 2,2“"},
        {"round 1\nwall 1;1\n", 2, "\"wall\" needs a square C,R with column and row 1 to 8, not \"1;1\"",
         "„wall“ potřebuje pole C,R se sloupcem a řádkem 1 až 8, ne „1;1“"},
        {"round 1\nwall 1,1\nking 10,4\n", 3, "\"king\" needs a square C,R with column and row 1 to 8, not \"10,4\"",
         "„king“ potřebuje pole C,R se sloupcem a řádkem 1 až 8, ne „10,4“"},
        {"player1: \"Eva\n", 1, "the closing quote is missing", "chybí uzavírací uvozovky"},
        {"player1: \"Eva\\\"\n", 1, "the closing quote is missing", "chybí uzavírací uvozovky"},
        {"player1: \"Eva\" Nová\n", 1, "text after the closing quote", "text za uzavíracími uvozovkami"},
        {"player1: \"Eva\\n\"\n", 1, "only \\\" and \\\\ may follow a backslash in quotes",
         "za zpětným lomítkem v uvozovkách smí být jen \\\" nebo \\\\"},
        {"player1: Eva\tNová\n", 1, "the value of \"player1\" holds a tab", "hodnota „player1“ obsahuje tabulátor"},
        {"date: \"a\tb\"\n", 1, "the value of \"date\" holds a tab", "hodnota „date“ obsahuje tabulátor"},
        {longValue, 1, "the value of \"player1\" is longer than 1024 bytes",
         "hodnota „player1“ je delší než 1024 bajtů"},
        // Sizes, encodings, control characters and line ends.
        {std::string(MatchRecord::kMaxBytes + 1, '\n'), 0, "the record is longer than 1048576 bytes",
         "Záznam je delší než 1048576 bajtů"},
        {"round 1\n" + longLine + "\n", 2, "the line is longer than 4096 bytes", "řádek je delší než 4096 bajtů"},
        {"player1: \xc3\x28\n", 1, "the text is not valid UTF-8", "text není platné UTF-8"},
        {"player1: \xc0\xaf\n", 1, "the text is not valid UTF-8", "text není platné UTF-8"},      // overlong
        {"player1: \xed\xa0\x80\n", 1, "the text is not valid UTF-8", "text není platné UTF-8"},  // surrogate
        {"player1: \xf4\x90\x80\x80\n", 1, "the text is not valid UTF-8", "text není platné UTF-8"},
        {"round 1\n# \xff\n", 2, "the text is not valid UTF-8", "text není platné UTF-8"},
        {"player1: Eva\xe2\x82", 1, "the text is not valid UTF-8", "text není platné UTF-8"},  // cut at the end
        {"player1: a\x01"
         "b\n",
         1, "the line holds a control character", "řádek obsahuje řídicí znak"},
        {std::string("round 1\nwall 1,1\0\n", 17), 2, "the line holds a control character",
         "řádek obsahuje řídicí znak"},
        {"player1: \x1b[31mEva\n", 1, "the line holds a control character", "řádek obsahuje řídicí znak"},
        {"player1: a\x7f\n", 1, "the line holds a control character", "řádek obsahuje řídicí znak"},
        {"player1: a\xc2\x9b"
         "31m\n",
         1, "the line holds a control character", "řádek obsahuje řídicí znak"},
        {"round 1\rwall 1,1\r", 1, "the line holds a control character", "řádek obsahuje řídicí znak"},  // CR alone
        {"round 1\r\r\n", 1, "the line holds a control character", "řádek obsahuje řídicí znak"},
        {"\xEF\xBB\xBF\xEF\xBB\xBFround 1\n", 1, "unknown line \"\xEF\xBB\xBFround\"",
         "neznámý řádek „\xEF\xBB\xBFround“"},
    };
    for (const Case& c : cases) {
        const RecordError e = Refused(c.text);
        const std::string en = c.line ? "line " + std::to_string(c.line) + ": " + c.message : c.message;
        const std::string cs = c.line ? "Řádek " + std::to_string(c.line) + ": " + c.czech : c.czech;
        // The text is cut for the failure output because one of the cases is more than a megabyte
        // long.
        EXPECT_EQ(e.line, c.line) << c.text.substr(0, 200);
        EXPECT_EQ(e.message, en) << c.text.substr(0, 200);
        EXPECT_EQ(e.czech, cs) << c.text.substr(0, 200);
    }
}

// The counterpart of the refusals one byte over: the value, the line and the whole record are each
// exactly at their limit here, and all must pass in one text.
TEST(MatchRecord, SizesUpToTheirBoundsAreRead) {
    std::string text = "player1: " + std::string(MatchRecord::kMaxValueBytes, 'x') + "\n";
    // The comment sign and space take the 2 bytes subtracted, so the line has exactly 4096 bytes.
    // Its line feed is not counted.
    text += "# " + std::string(MatchRecord::kMaxLineBytes - 2, 'x') + "\n";
    text += kRound1Text;
    // Fills up with blank lines, which add size but no content. The text so far has 5202 bytes; if
    // it ever outgrew the limit, the unsigned subtraction would wrap round.
    text += std::string(MatchRecord::kMaxBytes - text.size(), '\n');
    ASSERT_EQ(text.size(), MatchRecord::kMaxBytes);
    const MatchRecord r = Read(text);
    EXPECT_EQ(r.names[0].size(), MatchRecord::kMaxValueBytes);
    EXPECT_EQ(r.Result(1), 4);
    // A quoted message stays short whatever the line holds.
    const RecordError e = Refused(std::string(3000, 'y') + "\n");
    // A quoted word is cut to 40 characters followed by three dots. The 3000 letters stay under
    // the line limit, so the unknown word is reported and not the length.
    EXPECT_EQ(e.message, "line 1: unknown line \"" + std::string(40, 'y') + "...\"");
}

// The tests on files share this fixture. The test framework builds a new object for each test, so
// no test sees files left in the directory object of another.
class RecordFile : public ::testing::Test {
protected:
    std::variant<MatchRecord, RecordError> ReadAt(const std::string& name) {
        return game::ReadRecordFile((dir.path() / name).string());
    }
    // Puts the line number, the English and the Czech message into one string, so a single
    // comparison checks the whole error. A file that is read gives "accepted", which matches no
    // expected error and shows up plainly in the failure.
    std::string FileError(const std::string& name) {
        // The result is kept in a variable because get_if returns a pointer into it, which must
        // stay valid until the string is built.
        auto result = ReadAt(name);
        auto* e = std::get_if<RecordError>(&result);
        return e ? std::to_string(e->line) + " " + e->message + " / " + e->czech : "accepted";
    }
    testsupport::TempDir dir;
};

TEST_F(RecordFile, ReadsOnlyARegularFileOfBoundedSize) {
    dir.Write("match.kvr", kRound1Text);
    auto result = ReadAt("match.kvr");
    // Stops the test here on a refusal, since the std::get below would otherwise throw.
    ASSERT_TRUE(std::holds_alternative<MatchRecord>(result));
    EXPECT_EQ(std::get<MatchRecord>(result).rounds[0], kRound1);
    // The text's faults come with their lines.
    dir.Write("bad.kvr", "round 1\nwall 5,4\n");
    EXPECT_EQ(FileError("bad.kvr"),
              "2 line 2: illegal move: the wall on 5,4 stands on the king / "
              "Řádek 2: tah není podle pravidel: zeď na 5,4 stojí na králi");

    EXPECT_EQ(FileError("missing.kvr"), "0 the file does not exist / Soubor neexistuje");
    // The link points to the file that was read successfully above, so the refusal can come only
    // from its being a link.
    fs::create_symlink(dir.path() / "match.kvr", dir.path() / "link.kvr");
    EXPECT_EQ(FileError("link.kvr"),
              "0 the file is a symbolic link, which is not followed / "
              "Soubor je symbolický odkaz, ten se nenásleduje");
    // A FIFO without a writer would hold an ordinary open for ever.
    ASSERT_EQ(::mkfifo((dir.path() / "fifo.kvr").c_str(), 0600), 0);
    EXPECT_EQ(FileError("fifo.kvr"), "0 not a regular file / Není to obyčejný soubor");
    fs::create_directory(dir.path() / "folder.kvr");
    EXPECT_EQ(FileError("folder.kvr"), "0 not a regular file / Není to obyčejný soubor");
    // One byte over the limit, with the same message as for a text passed in directly. Callers see
    // no difference between the two ways in.
    dir.Write("big.kvr", std::string(MatchRecord::kMaxBytes + 1, '\n'));
    EXPECT_EQ(FileError("big.kvr"), "0 the record is longer than 1048576 bytes / Záznam je delší než 1048576 bajtů");
    // A device that never ends is the extreme case of unbounded input. It has to be turned away by
    // its file type, before its size or content could matter.
    EXPECT_EQ(std::get<RecordError>(game::ReadRecordFile("/dev/zero")).message, "not a regular file");
}

// Checks the positions that a list of moves leads through: the start first, then one after each
// legal move.
TEST(RoundPositions, FollowTheMovesAndStopAtAnIllegalOne) {
    const std::vector<engine::Position> p = game::RoundPositions(kRound1);
    // Seven moves give eight positions, so p[i] is the position after i moves. The check is fatal
    // because the lines below index into the vector.
    ASSERT_EQ(p.size(), kRound1.size() + 1);
    EXPECT_EQ(p[0].king, (engine::Square{5, 4}));
    // The builder moves first and the sides alternate, so the king is to move at p[1], after the
    // wall on 7,1.
    EXPECT_TRUE(p[0].builderToMove);
    EXPECT_FALSE(p[1].builderToMove);
    EXPECT_TRUE(p[1].HasWall({7, 1}));
    EXPECT_EQ(p[2].king, (engine::Square{6, 3}));
    // The last wall, on 7,2, closes the only way out of the corner 8,1. One position earlier that
    // square, which the king had just left, was still open.
    EXPECT_TRUE(game::WalledIn(p.back()));
    EXPECT_FALSE(game::WalledIn(p[p.size() - 2]));
    // The third move puts a wall on 5,5, where the king stands, so only the start and two moves
    // remain.
    EXPECT_EQ(game::RoundPositions(Moves("W11 K55 W55")).size(), 3u);
    // The king may not begin, so the list stops at the start position. The wall after it is not
    // tried, although it would be legal there by itself.
    EXPECT_EQ(game::RoundPositions(Moves("K55 W11")).size(), 1u);
}

}  // namespace
