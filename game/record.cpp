// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace game {

namespace {

// Writes a match as text and reads it back, replaying each move against the rules. Reading goes
// from ReadRecordFile, which bounds the file, through ReadRecord to a Reader that takes one line
// at a time and keeps the current round, the headers seen and one board per round.
// RoundBoard::Apply judges the moves both for the Reader and for RoundPositions. Results claimed
// in headers are held back until the moves are in, then compared with the boards. The first fault
// stops the reading and comes back as a RecordError in English and Czech. WriteRecord works the
// results out from the moves.
constexpr int kSize = 8;

// The one table of kind words; a new level is one line here.
struct KindName {
    vx::PlayerKind kind;
    std::string_view word;
};
constexpr KindName kKindWords[] = {
    {vx::PlayerKind::Human, "human"},
    {vx::PlayerKind::Beginner, "beginner"},
    {vx::PlayerKind::Intermediate, "intermediate"},
    {vx::PlayerKind::Advanced, "advanced"},
    {vx::PlayerKind::Expert, "expert"},
    {vx::PlayerKind::Master, "master"},
};
// This compares counts only; that each kind has its own line is up to whoever edits the table.
static_assert(std::size(kKindWords) == vx::kPlayerKindCount, "every player kind needs a word");

// Cell 47 is column 4, row 7. One decimal digit is enough for the row because the board has eight.
engine::Square SquareOfCell(int cell) { return {cell / 10, cell % 10}; }
bool OnField(engine::Square s) { return s.column >= 1 && s.column <= kSize && s.row >= 1 && s.row <= kSize; }
std::string Name(engine::Square s) { return std::to_string(s.column) + "," + std::to_string(s.row); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text, so it lives no longer than that text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Decodes one UTF-8 sequence at s[i]; -1 when it is not valid (overlong,
// surrogate, beyond U+10FFFF, cut short).
int DecodeAt(std::string_view s, std::size_t& i) {
    // Without the unsigned cast, bytes from 0x80 up could turn negative where char is signed, and
    // the mask and range tests would go wrong.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return static_cast<int>(lead);
    }
    int extra = 0;
    // least is the smallest code that needs this many bytes. C0 80 decodes to 0, which is below
    // 0x80, so it is refused as overlong.
    unsigned code = 0, least = 0;
    if ((lead & 0xE0) == 0xC0)
        extra = 1, code = lead & 0x1F, least = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        extra = 2, code = lead & 0x0F, least = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        extra = 3, code = lead & 0x07, least = 0x10000;
    else
        return -1;
    // The last byte of the sequence is at i + extra and must lie inside the text: a lone C3 at the
    // end fails here before anything past it is read.
    if (i + static_cast<std::size_t>(extra) >= s.size()) return -1;
    for (int k = 1; k <= extra; ++k) {
        const unsigned next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) return -1;
        // Each continuation byte adds six bits: C3 A1 starts with 3, and (3 << 6) | 0x21 gives
        // 0xE1.
        code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
    // The index moves only on success. A caller that wants to go on after -1 has to step over the
    // bad byte itself, as EncodeValue does.
    i += static_cast<std::size_t>(extra) + 1;
    return static_cast<int>(code);
}

// Covers 0x00 to 0x1F, DEL and 0x80 to 0x9F. Tab is among them, so Line makes its own exception
// for it.
bool IsControl(int code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

// The reverse of DecodeAt; it expects a code that is not negative and does not check it. 0xFFFD
// comes out as EF BF BD.
void AppendUtf8(std::string& out, int code) {
    const auto c = static_cast<unsigned>(code);
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Text of the record quoted in a message: at most 40 bytes, cut at a character.
std::string Shown(std::string_view s) {
    if (s.size() <= 40) return std::string(s);
    // s[end] is the first byte left out. If it is a continuation byte, its character straddles the
    // cut, so the loop backs up to that character's lead byte: a two-byte character at 39 and 40
    // makes end 39.
    std::size_t end = 40;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return std::string(s.substr(0, end)) + "...";
}

// "human, beginner, advanced or master"
std::string KindList(std::string_view lastJoint) {
    std::string out;
    for (std::size_t w = 0; w < std::size(kKindWords); ++w) {
        // The joint goes before the last word only, so the caller picks the language with " or "
        // or " nebo ".
        if (w > 0) out += w + 1 == std::size(kKindWords) ? lastJoint : ", ";
        out += kKindWords[w].word;
    }
    return out;
}

std::string En(std::string_view s) { return "\"" + Shown(s) + "\""; }
std::string Cs(std::string_view s) { return "„" + Shown(s) + "“"; }

// A round's board as the record's moves change it.
class RoundBoard {
public:
    RoundBoard() = default;
    explicit RoundBoard(const engine::Position& start) : position_(start) {}

    enum class Fault { None, WrongSide, WallOnKing, WallOnWall, KingOntoWall, KingTooFar };

    const engine::Position& position() const { return position_; }
    int walls() const { return walls_; }

    // A refused move leaves the walls, the king, the count and the turn untouched, so the board
    // still shows the last legal position.
    Fault Apply(const Move& move) {
        const engine::Square s = SquareOfCell(move.cell);
        // A square off the field gets the same fault as a move out of turn. MoveLine lets only
        // squares 1 to 8 through, so there the fault can only mean the turn.
        if (!OnField(s) || (move.kind == Move::Kind::Wall) != position_.builderToMove) return Fault::WrongSide;
        if (move.kind == Move::Kind::Wall) {
            if (s == position_.king) return Fault::WallOnKing;
            if (position_.HasWall(s)) return Fault::WallOnWall;
            position_.AddWall(s);
            ++walls_;
        } else {
            const int dc = s.column - position_.king.column, dr = s.row - position_.king.row;
            // The king steps to one of the eight neighbours; standing still is refused too. From
            // 4,4 the step to 5,5 passes with dc = dr = 1, and 6,4 fails with dc = 2.
            if (dc < -1 || dc > 1 || dr < -1 || dr > 1 || (dc == 0 && dr == 0)) return Fault::KingTooFar;
            if (position_.HasWall(s)) return Fault::KingOntoWall;
            position_.king = s;
        }
        position_.builderToMove = !position_.builderToMove;
        return Fault::None;
    }

private:
    engine::Position position_ = engine::StartPosition(kSize);
    // Counts the walls placed by Apply, not those already standing in a start position passed to
    // the constructor.
    int walls_ = 0;
};

RecordError Fault(int line, const std::string& english, const std::string& czech) {
    if (line == 0) return {0, english, czech};
    return {line, "line " + std::to_string(line) + ": " + english, "Řádek " + std::to_string(line) + ": " + czech};
}

// A value as written: quoted when reading it plain would change it.
std::string EncodeValue(std::string_view key, std::string_view value) {
    // Control characters become spaces, broken UTF-8 U+FFFD.
    std::string clean;
    for (std::size_t i = 0; i < value.size();) {
        const int code = DecodeAt(value, i);
        if (code < 0) {
            // Only one byte is skipped, so decoding resumes at the very next one and a valid
            // character after a broken byte survives.
            ++i;
            AppendUtf8(clean, 0xFFFD);
        } else {
            // A tab becomes a space as well, because Value refuses a tab inside a value.
            AppendUtf8(clean, IsControl(code) ? ' ' : code);
        }
    }
    // Cut at a character.
    if (clean.size() > MatchRecord::kMaxValueBytes) {
        // The cap comes after the cleaning because the cleaning can lengthen the text: one broken
        // byte turns into the three bytes of U+FFFD.
        std::size_t end = MatchRecord::kMaxValueBytes;
        while ((static_cast<unsigned char>(clean[end]) & 0xC0) == 0x80) --end;
        clean.resize(end);
    }
    // Read plain, outer spaces would be trimmed, a leading quote would open a quoted value and "#"
    // would start a comment. Quotes or backslashes further inside need no quoting, since a plain
    // value knows no escapes.
    const bool quoted = !clean.empty() && (clean.front() == ' ' || clean.back() == ' ' || clean.front() == '"' ||
                                           clean.find('#') != std::string::npos);
    std::string line(key);
    line += ':';
    if (clean.empty()) return line;
    line += ' ';
    if (!quoted) return line + clean;
    line += '"';
    for (char c : clean) {
        // Value undoes exactly these two escapes and refuses any other, so nothing else may get a
        // backslash.
        if (c == '"' || c == '\\') line += '\\';
        line += c;
    }
    return line + '"';
}

// The header keys, in the order they are written.
enum Key {
    kKeyFormat,
    kKeyDate,
    kKeyPlayer1,
    kKeyPlayer1Kind,
    kKeyPlayer2,
    kKeyPlayer2Kind,
    kKeyRound1,
    kKeyRound2,
    kKeyCount
};
// Indexed by Key: Header uses the position of the matching word as the case of its switch and as
// the index into seen_. The enum and this list have to change together.
constexpr std::string_view kKeys[kKeyCount] = {"format",  "date",         "player1", "player1-kind",
                                               "player2", "player2-kind", "round1",  "round2"};

// Good for one text only: the fields gather state from line to line, and Read moves the record out
// at the end.
class Reader {
public:
    std::variant<MatchRecord, RecordError> Read(std::string_view text) {
        if (text.size() > MatchRecord::kMaxBytes)
            return Fault(0, "the record is longer than " + std::to_string(MatchRecord::kMaxBytes) + " bytes",
                         "Záznam je delší než " + std::to_string(MatchRecord::kMaxBytes) + " bajtů");
        // A UTF-8 byte order mark at the start is dropped; otherwise it would become part of the
        // first word.
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        int number = 0;
        while (!text.empty()) {
            ++number;
            const std::size_t end = text.find('\n');
            // Without a newline, find gives npos and substr takes the rest, so the last line needs
            // no line end.
            std::string_view line = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            // Lets CRLF files through; Line would refuse the carriage return as a control
            // character.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (!Line(number, line)) return error_;
        }
        // The result headers, in the order of their lines.
        const bool second = results_[1].line && (!results_[0].line || results_[1].line < results_[0].line);
        for (int round : {second ? 2 : 1, second ? 1 : 2}) {
            const Claim& claim = results_[round - 1];
            if (!claim.line) continue;
            const std::string key = "round" + std::to_string(round), r = std::to_string(round);
            if (!Ended(round))
                return Fault(claim.line, En(key) + " gives a result, but round " + r + " did not end",
                             Cs(key) + " uvádí výsledek, ale kolo " + r + " neskončilo");
            const int result = boards_[round - 1].walls();
            if (result != claim.walls)
                return Fault(claim.line,
                             En(key) + " says " + std::to_string(claim.walls) + " walls, but round " + r +
                                 " ended with " + std::to_string(result),
                             Cs(key) + " uvádí počet zdí " + std::to_string(claim.walls) + ", kolo " + r +
                                 " však skončilo s počtem " + std::to_string(result));
        }
        return std::move(record_);
    }

private:
    struct Claim {
        // 0 means that the header was not given, since lines are numbered from 1.
        int line = 0;
        int walls = 0;
    };

    // Returns false so that a parsing method can store the error and leave in one statement; Read
    // then hands out error_.
    bool Fail(int line, const std::string& english, const std::string& czech) {
        error_ = Fault(line, english, czech);
        return false;
    }

    // The round must be 1 or 2. The board is enclosed only after a wall, so a king's step never
    // ends a round. Moves and board agree because MoveLine adds a move only after the board has
    // taken it.
    bool Ended(int round) const {
        const RoundMoves& moves = record_.rounds[round - 1];
        return !moves.empty() && moves.back().kind == Move::Kind::Wall && WalledIn(boards_[round - 1].position());
    }

    bool Line(int n, std::string_view line) {
        if (line.size() > MatchRecord::kMaxLineBytes)
            return Fail(n, "the line is longer than " + std::to_string(MatchRecord::kMaxLineBytes) + " bytes",
                        "řádek je delší než " + std::to_string(MatchRecord::kMaxLineBytes) + " bajtů");
        // The check runs over the whole line before it is split, so a broken byte inside a comment
        // is refused as well.
        for (std::size_t i = 0; i < line.size();) {
            const int code = DecodeAt(line, i);
            if (code < 0) return Fail(n, "the text is not valid UTF-8", "text není platné UTF-8");
            if (IsControl(code) && code != '\t')
                return Fail(n, "the line holds a control character", "řádek obsahuje řídicí znak");
        }
        std::size_t pos = 0;
        while (pos < line.size() && IsBlank(line[pos])) ++pos;
        if (pos == line.size() || line[pos] == '#') return true;
        std::size_t wordEnd = pos;
        // A header's colon has to touch its word: "format : 1" stops at the blank and ends up as
        // an unknown line.
        while (wordEnd < line.size() && !IsBlank(line[wordEnd]) && line[wordEnd] != ':' && line[wordEnd] != '#')
            ++wordEnd;
        const std::string_view word = line.substr(pos, wordEnd - pos);
        // The text goes on with its "#" still in it, because inside quotes that character belongs
        // to the value; Value cuts the comment itself.
        if (wordEnd < line.size() && line[wordEnd] == ':') return Header(n, word, line.substr(wordEnd + 1));
        std::string_view rest = line.substr(wordEnd);
        rest = Trim(rest.substr(0, rest.find('#')));
        if (word == "round") return RoundLine(n, rest);
        if (word == "wall") return MoveLine(n, Move::Kind::Wall, word, rest);
        if (word == "king") return MoveLine(n, Move::Kind::King, word, rest);
        return Fail(n, "unknown line " + En(word), "neznámý řádek " + Cs(word));
    }

    // The value after "key:": plain up to a "#", or in quotes.
    bool Value(int n, std::string_view key, std::string_view text, std::string& out) {
        std::size_t i = 0;
        while (i < text.size() && IsBlank(text[i])) ++i;
        if (i < text.size() && text[i] == '"') {
            out.clear();
            // The loop has no end condition of its own: it leaves at the closing quote or fails
            // when the text runs out.
            for (++i;; ++i) {
                if (i >= text.size()) return Fail(n, "the closing quote is missing", "chybí uzavírací uvozovky");
                const char c = text[i];
                if (c == '"') break;
                if (c == '\\') {
                    if (i + 1 >= text.size() || (text[i + 1] != '"' && text[i + 1] != '\\'))
                        return Fail(n, "only \\\" and \\\\ may follow a backslash in quotes",
                                    "za zpětným lomítkem v uvozovkách smí být jen \\\" nebo \\\\");
                    // Steps onto the escaped character, which is then added like any other: the
                    // text a\"b in quotes is read as a"b.
                    ++i;
                }
                out += text[i];
            }
            std::string_view after = text.substr(i + 1);
            after = Trim(after.substr(0, after.find('#')));
            if (!after.empty()) return Fail(n, "text after the closing quote", "text za uzavíracími uvozovkami");
        } else {
            // Without a "#", npos - i is still far larger than the text, so substr takes
            // everything that is left. An empty value is allowed here.
            out = std::string(Trim(text.substr(i, text.find('#', i) - i)));
        }
        // The limit applies to the decoded value, so the backslashes of escapes do not count.
        if (out.size() > MatchRecord::kMaxValueBytes)
            return Fail(
                n,
                "the value of " + En(key) + " is longer than " + std::to_string(MatchRecord::kMaxValueBytes) + " bytes",
                "hodnota " + Cs(key) + " je delší než " + std::to_string(MatchRecord::kMaxValueBytes) + " bajtů");
        if (out.find('\t') != std::string::npos)
            return Fail(n, "the value of " + En(key) + " holds a tab", "hodnota " + Cs(key) + " obsahuje tabulátor");
        return true;
    }

    static std::optional<int> Number(std::string_view s) {
        // Three digits at most keep the value at 999 or below, so the sum cannot overflow. Signs
        // and inner blanks are refused; leading zeros pass, so "012" is 12.
        if (s.empty() || s.size() > 3) return std::nullopt;
        int v = 0;
        for (char c : s) {
            if (c < '0' || c > '9') return std::nullopt;
            v = v * 10 + (c - '0');
        }
        return v;
    }

    bool Header(int n, std::string_view key, std::string_view text) {
        int k = 0;
        while (k < kKeyCount && kKeys[k] != key) ++k;
        if (k == kKeyCount) return Fail(n, "unknown header " + En(key), "neznámá hlavička " + Cs(key));
        // round_ stays 0 until the first round line has been accepted, which makes it the mark for
        // the end of the headers.
        if (round_ > 0)
            return Fail(n, "the header " + En(key) + " comes after the first round line",
                        "hlavička " + Cs(key) + " je až za prvním řádkem kola");
        if (seen_[k])
            return Fail(n, "the header " + En(key) + " is given twice", "hlavička " + Cs(key) + " je uvedena dvakrát");
        seen_[k] = true;
        std::string value;
        if (!Value(n, key, text, value)) return false;
        switch (k) {
            case kKeyFormat: {
                const std::optional<int> format = Number(value);
                if (!format)
                    return Fail(n, "the format must be a number, not " + En(value),
                                "formát musí být číslo, ne " + Cs(value));
                if (*format != MatchRecord::kFormat)
                    return Fail(n, "format " + value + " is not known; this program reads format 1",
                                "formát " + value + " není známý; program čte formát 1");
                return true;
            }
            case kKeyDate: record_.date = std::move(value); return true;
            case kKeyPlayer1: record_.names[0] = std::move(value); return true;
            case kKeyPlayer2: record_.names[1] = std::move(value); return true;
            case kKeyPlayer1Kind:
            case kKeyPlayer2Kind: {
                const std::optional<vx::PlayerKind> kind = KindFromWord(value);
                if (!kind)
                    return Fail(n, "unknown player kind " + En(value) + " (" + KindList(" or ") + ")",
                                "neznámý druh hráče " + Cs(value) + " (" + KindList(" nebo ") + ")");
                record_.kinds[k == kKeyPlayer1Kind ? 0 : 1] = kind;
                return true;
            }
            // Only the two round results get here. The claim is kept with its line number, because
            // the moves it speaks of have not been read yet.
            default: {
                const std::optional<int> walls = Number(value);
                if (!walls)
                    return Fail(n, En(key) + " must be a number of walls, not " + En(value),
                                Cs(key) + " musí být počet zdí, ne " + Cs(value));
                results_[k == kKeyRound1 ? 0 : 1] = {n, *walls};
                return true;
            }
        }
    }

    // The checks let round_ go only from 0 to 1 and from 1 to 2, the second step only after round
    // 1 has ended. The last round in the text may stay unfinished, as long as no header claims a
    // result for it.
    bool RoundLine(int n, std::string_view arg) {
        if (arg != "1" && arg != "2") {
            const std::string line = arg.empty() ? std::string("round") : "round " + std::string(arg);
            return Fail(n, "expected \"round 1\" or \"round 2\", not " + En(line),
                        "má být „round 1“ nebo „round 2“, ne " + Cs(line));
        }
        const int round = arg == "1" ? 1 : 2;
        if (round == round_) {
            const std::string line = "round " + std::to_string(round);
            return Fail(n, En(line) + " is given twice", Cs(line) + " je uvedeno dvakrát");
        }
        if (round == 1 && round_ == 2)
            return Fail(n, "\"round 1\" comes after \"round 2\"", "„round 1“ je až za „round 2“");
        if (round == 2 && round_ == 0)
            return Fail(n, "\"round 2\" comes before \"round 1\"", "„round 2“ je před „round 1“");
        if (round == 2 && !Ended(1))
            return Fail(n, "\"round 2\" comes before round 1 has ended",
                        "„round 2“ přichází dřív, než kolo 1 skončilo");
        round_ = round;
        return true;
    }

    bool MoveLine(int n, Move::Kind kind, std::string_view word, std::string_view arg) {
        // Exactly three bytes, so "4, 7" with a blank is refused. The digit checks also keep the
        // square on the field for the board.
        if (arg.size() != 3 || arg[0] < '1' || arg[0] > '8' || arg[1] != ',' || arg[2] < '1' || arg[2] > '8')
            return Fail(n, En(word) + " needs a square C,R with column and row 1 to 8, not " + En(arg),
                        Cs(word) + " potřebuje pole C,R se sloupcem a řádkem 1 až 8, ne " + Cs(arg));
        const engine::Square s{arg[0] - '0', arg[2] - '0'};
        // Has to come before the array accesses below, where round_ - 1 would be -1.
        if (round_ == 0) return Fail(n, "a move before the \"round 1\" line", "tah před řádkem „round 1“");
        RoundMoves& moves = record_.rounds[round_ - 1];
        if (Ended(round_)) {
            const std::string r = std::to_string(round_), last = Name(SquareOfCell(moves.back().cell));
            return Fail(n, "a move after round " + r + " ended with the wall on " + last,
                        "tah po konci kola " + r + ", které skončilo zdí na " + last);
        }
        // "4,7" is stored as cell 47.
        const Move move{kind, s.column * 10 + s.row};
        RoundBoard& board = boards_[round_ - 1];
        const engine::Square king = board.position().king;
        std::string en, cs;
        switch (board.Apply(move)) {
            // Adding the move only once the board has accepted it keeps both in step, which Ended
            // relies on.
            case RoundBoard::Fault::None: moves.push_back(move); return true;
            case RoundBoard::Fault::WrongSide:
                if (kind == Move::Kind::Wall)
                    en = "the king is to move, not the builder", cs = "na tahu je král, ne stavitel";
                else
                    en = "the builder is to move, not the king", cs = "na tahu je stavitel, ne král";
                break;
            case RoundBoard::Fault::WallOnKing:
                en = "the wall on " + Name(s) + " stands on the king", cs = "zeď na " + Name(s) + " stojí na králi";
                break;
            case RoundBoard::Fault::WallOnWall:
                en = Name(s) + " already holds a wall", cs = "na " + Name(s) + " už zeď stojí";
                break;
            case RoundBoard::Fault::KingOntoWall:
                en = "the king cannot step onto the wall on " + Name(s),
                cs = "král nemůže vstoupit na zeď na " + Name(s);
                break;
            case RoundBoard::Fault::KingTooFar:
                en = "the king on " + Name(king) + " cannot step to " + Name(s),
                cs = "král z " + Name(king) + " nedojde jedním krokem na " + Name(s);
                break;
        }
        return Fail(n, "illegal move: " + en, "tah není podle pravidel: " + cs);
    }

    MatchRecord record_;
    std::array<RoundBoard, 2> boards_;
    std::array<Claim, 2> results_;
    std::array<bool, kKeyCount> seen_{};
    int round_ = 0;  // the round whose moves come
    RecordError error_;
};

}  // namespace

// A kind outside the table gives an empty view, which WriteRecord takes as a reason to leave the
// kind line out.
std::string_view KindWord(vx::PlayerKind kind) {
    for (const KindName& k : kKindWords)
        if (k.kind == kind) return k.word;
    return {};
}

// The match is exact, letter case included: "Human" is not found.
std::optional<vx::PlayerKind> KindFromWord(std::string_view word) {
    for (const KindName& k : kKindWords)
        if (k.word == word) return k.kind;
    return std::nullopt;
}

// Squares beyond the edge count as closed, so a king in a corner is shut in by three walls and one
// in the middle by eight. The king's own square is skipped.
bool WalledIn(const engine::Position& p) {
    for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
            const engine::Square n{p.king.column + dc, p.king.row + dr};
            if ((dc || dr) && n.column >= 1 && n.column <= p.size && n.row >= 1 && n.row <= p.size && !p.HasWall(n))
                return false;
        }
    return true;
}

// The first entry is the start and entry k is the board after k moves. It stops at the first
// illegal move or at one after the king is walled in, so fewer than moves + 1 entries tell the
// caller that the list did not play through: a fault in the third move leaves three.
std::vector<engine::Position> RoundPositions(const RoundMoves& moves, const engine::Position& start) {
    RoundBoard board(start);
    std::vector<engine::Position> out{board.position()};
    for (const Move& m : moves) {
        if (WalledIn(board.position()) || board.Apply(m) != RoundBoard::Fault::None) break;
        out.push_back(board.position());
    }
    return out;
}

std::optional<int> MatchRecord::Result(int round) const {
    if (round != 1 && round != 2) return std::nullopt;
    const RoundMoves& moves = rounds[round - 1];
    const std::vector<engine::Position> positions = RoundPositions(moves);
    // The size test proves that each move was legal and none came after the end. The other tests
    // ask that the last one was a wall that closed the king in.
    if (moves.empty() || positions.size() != moves.size() + 1 || moves.back().kind != Move::Kind::Wall ||
        !WalledIn(positions.back()))
        return std::nullopt;
    return static_cast<int>(
        std::count_if(moves.begin(), moves.end(), [](const Move& m) { return m.kind == Move::Kind::Wall; }));
}

std::string WriteRecord(const MatchRecord& record) {
    std::string out = "# Kvarelo match record\n";
    out += "format: " + std::to_string(MatchRecord::kFormat) + "\n";
    // An empty date gets no line, while the player names are written even when empty, as a bare
    // "player1:".
    if (!record.date.empty()) out += EncodeValue("date", record.date) + "\n";
    for (int p = 0; p < 2; ++p) {
        const std::string key = "player" + std::to_string(p + 1);
        out += EncodeValue(key, record.names[p]) + "\n";
        if (record.kinds[p] && !KindWord(*record.kinds[p]).empty())
            out += key + "-kind: " + std::string(KindWord(*record.kinds[p])) + "\n";
    }
    // An unfinished round gets no result line; Read would refuse a claim for a round that did not
    // end.
    for (int round = 1; round <= 2; ++round)
        if (std::optional<int> walls = record.Result(round))
            out += "round" + std::to_string(round) + ": " + std::to_string(*walls) + "\n";
    for (int round = 1; round <= 2; ++round) {
        const RoundMoves& moves = record.rounds[round - 1];
        // After a finished round 1 the "round 2" line is written even without moves. If round 1 is
        // unfinished and round 2 is empty, the line is left out, because RoundLine refuses it
        // before round 1 has ended.
        if (round == 2 && !record.Result(1) && moves.empty()) break;
        out += "round " + std::to_string(round) + "\n";
        for (const Move& m : moves)
            out += std::string(m.kind == Move::Kind::Wall ? "wall " : "king ") + Name(SquareOfCell(m.cell)) + "\n";
    }
    return out;
}

std::variant<MatchRecord, RecordError> ReadRecord(std::string_view text) { return Reader().Read(text); }

std::variant<MatchRecord, RecordError> ReadRecordFile(const std::string& path) {
    const std::string tooLong = "the record is longer than " + std::to_string(MatchRecord::kMaxBytes) + " bytes";
    const std::string tooLongCs = "Záznam je delší než " + std::to_string(MatchRecord::kMaxBytes) + " bajtů";
    // O_NOFOLLOW makes a symbolic link in the last part of the path fail with ELOOP. O_NONBLOCK
    // keeps the open from waiting for a writer on a named pipe, O_NOCTTY keeps a terminal from
    // becoming the controlling one, and O_CLOEXEC closes the descriptor on exec.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because later library calls may change errno.
        const int e = errno;
        if (e == ENOENT) return Fault(0, "the file does not exist", "Soubor neexistuje");
        if (e == ELOOP)
            return Fault(0, "the file is a symbolic link, which is not followed",
                         "Soubor je symbolický odkaz, ten se nenásleduje");
        return Fault(0, std::string("the file cannot be opened: ") + std::strerror(e), "Soubor nelze otevřít");
    }
    // Closes the descriptor on every return below, the error paths included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    // Asking the open descriptor rather than the path makes sure that the file checked is the one
    // that is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return Fault(0, "not a regular file", "Není to obyčejný soubor");
    if (static_cast<unsigned long long>(st.st_size) > MatchRecord::kMaxBytes) return Fault(0, tooLong, tooLongCs);
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal may interrupt the read before any data has come; that is no failure, so the
        // read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            return Fault(0, std::string("the file cannot be read: ") + std::strerror(errno), "Soubor nelze přečíst");
        if (n == 0) break;
        // The file may grow while it is read.
        if (text.size() + static_cast<std::size_t>(n) > MatchRecord::kMaxBytes) return Fault(0, tooLong, tooLongCs);
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return ReadRecord(text);
}

}  // namespace game
