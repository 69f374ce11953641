// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads any bytes as a match record and checks what the game relies on:
// a record taken is one of legal moves, it writes to a text that reads back
// to the same record and writes again to the same text; a record refused
// names a line of the text in both languages; and the same bytes in a file
// read to the same answer.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "game/record.h"

namespace {

void Check(bool ok, const char* what) { fuzzsupport::Require(ok, "record", what); }

bool Same(const std::variant<game::MatchRecord, game::RecordError>& a,
          const std::variant<game::MatchRecord, game::RecordError>& b) {
    if (a.index() != b.index()) return false;
    if (auto* r = std::get_if<game::MatchRecord>(&a)) return *r == std::get<game::MatchRecord>(b);
    const auto& x = std::get<game::RecordError>(a);
    const auto& y = std::get<game::RecordError>(b);
    return x.line == y.line && x.message == y.message && x.czech == y.czech;
}

void CheckRecord(const game::MatchRecord& record) {
    for (int r = 0; r < 2; ++r)
        Check(game::RoundPositions(record.rounds[r]).size() == record.rounds[r].size() + 1,
              "a move taken is not legal");
    Check(record.rounds[1].empty() || record.Result(1).has_value(), "round 2 has moves before round 1 ended");
    const std::string written = game::WriteRecord(record);
    Check(written.size() <= game::MatchRecord::kMaxBytes, "the written record is too long to read");
    auto again = game::ReadRecord(written);
    Check(std::holds_alternative<game::MatchRecord>(again), "the written record is refused");
    Check(std::get<game::MatchRecord>(again) == record, "the written record reads back to another one");
    Check(game::WriteRecord(std::get<game::MatchRecord>(again)) == written, "writing the read-back record changed it");
}

void CheckError(const game::RecordError& error, std::string_view text) {
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    Check(error.line >= 0 && static_cast<std::size_t>(error.line) <= lines + 1, "the fault is on no line of the text");
    if (error.line > 0) {
        const std::string n = std::to_string(error.line);
        Check(error.message.rfind("line " + n + ": ", 0) == 0, "the message does not name its line");
        Check(error.czech.rfind("Řádek " + n + ": ", 0) == 0, "the Czech message does not name its line");
    }
    Check(error.message.size() > 8 && error.czech.size() > 8, "a fault without words");
}

const fuzzsupport::ScratchFile& File() {
    static const fuzzsupport::ScratchFile file{"kvr-record-fuzz", "match.kvr"};
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto result = game::ReadRecord(text);
    if (auto* record = std::get_if<game::MatchRecord>(&result))
        CheckRecord(*record);
    else
        CheckError(std::get<game::RecordError>(result), text);

    File().Write(text);
    Check(Same(game::ReadRecordFile(File().path), result), "the file reads to another answer than its bytes");
    return 0;
}
