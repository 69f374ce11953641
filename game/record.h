// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A match as a text record, for people and other programs alike:
//
//   # Kvarelo match record
//   format: 1
//   date: 2026-12-19
//   player1: Eva
//   player1-kind: human
//   player2:
//   player2-kind: master
//   round1: 17
//   round 1
//   wall 4,3
//   king 4,5
//   ...
//   round 2
//   wall 2,2
//
// UTF-8 text; "#" starts a comment, to the end of the line; blank lines mean
// nothing; spaces and tabs around a line and between its words do not
// matter, nor does a CR before the line feed or a byte order mark at the
// start. "key: value" header lines come before the first "round" line,
// each at most once and all of them optional: format (1), date, player1
// and player2 (the names, possibly empty), player1-kind and player2-kind
// (human, or the computer's level: beginner, intermediate, advanced,
// expert, master), round1 and round2 (the walls a round ended with). Then "round 1", its moves in the
// order played, one a line, "wall C,R" (the square of a wall) or "king C,R"
// (the square the king steps to), columns and rows 1..8; then "round 2" and
// its moves. A round that ended has its trapping wall as its last move; an
// unfinished match is a valid record, and so is a record of only round and
// move lines. Keys and words are lower case.
//
// A value (a name or the date) is the rest of its line, up to a "#", without
// the spaces around it. A value in double quotes is taken as it stands,
// spaces and "#" included; inside the quotes \" is a quote and \\ a
// backslash. A value is at most kMaxValueBytes long and holds no tab; the
// text holds no other control character.
//
// Reading checks every move against the rules. A record is taken whole or
// not at all: the first fault is reported with its line number. A record
// is at most MatchRecord::kMaxBytes long, a line at most kMaxLineBytes.
//
// Plain C++: the record needs no window, and kvr_solve reads it too.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/players.h"
#include "engine/engine.h"
#include "game/move.h"

namespace game {

struct MatchRecord {
    static constexpr int kFormat = 1;
    // The bounds of a record's text.
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;
    static constexpr std::size_t kMaxLineBytes = 4096;
    static constexpr std::size_t kMaxValueBytes = 1024;

    std::string date;  // as written; empty when none
    std::array<std::string, 2> names;
    std::array<std::optional<vx::PlayerKind>, 2> kinds;
    // The moves of round 1 and round 2; round 2 is empty until round 1 has
    // ended, and stays empty in a record without a "round 2" line.
    std::array<RoundMoves, 2> rounds;

    // The walls a round ended with, from its moves; none while it runs.
    std::optional<int> Result(int round) const;
    // Both rounds have ended.
    bool Finished() const { return Result(1) && Result(2); }

    friend bool operator==(const MatchRecord&, const MatchRecord&) = default;
};

struct RecordError {
    int line = 0;         // 1-based; 0 for a fault of the whole text or file
    std::string message;  // what is wrong, in English, "line N: " first
    std::string czech;    // the same for the game's messages, "Řádek N: " first
};

// The record's text, which reads back to the same record. The moves must be
// legal where they come, as those of a record read or a match played. A
// name's or the date's control characters are written as spaces and
// invalid UTF-8 as U+FFFD; a value longer than kMaxValueBytes is cut at a
// character.
std::string WriteRecord(const MatchRecord& record);

// The record in text, or the first fault in it.
std::variant<MatchRecord, RecordError> ReadRecord(std::string_view text);

// The record in a file: a symbolic link is not followed, nothing but a
// regular file of at most MatchRecord::kMaxBytes is read, and nothing waits on it.
std::variant<MatchRecord, RecordError> ReadRecordFile(const std::string& path);

// The words of the kinds in player1-kind and player2-kind.
std::string_view KindWord(vx::PlayerKind kind);
std::optional<vx::PlayerKind> KindFromWord(std::string_view word);

// The positions of legal moves from a round's start (or another position
// of a round): the start, then the position after each move, the king to
// move after a wall. They stop before a move that is not legal.
std::vector<engine::Position> RoundPositions(const RoundMoves& moves,
                                             const engine::Position& start = engine::StartPosition(8));

// The king has no free square around it.
bool WalledIn(const engine::Position& position);

}  // namespace game
