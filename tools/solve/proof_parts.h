// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the proving commands of kvr_solve share: square names, the results
// file's words, reading strategies off a search and writing a certificate
// that is checked before anything is claimed.

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/position.h"
#include "engine/search.h"
#include "tools/solve/certificate.h"
#include "tools/solve/options.h"
#include "tools/solve/results_file.h"

namespace solve {

// "C,R" of an internal square.
inline std::string Name(int sq) { return std::to_string(sq % 8 + 1) + "," + std::to_string(sq / 8 + 1); }

inline std::string Hex(engine::Bits v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// An internal square as a certificate's bit, and a board as its key.
inline int External(int size, int sq) { return (sq / 8) * size + sq % 8; }
inline PositionKey Key(const engine::Board& board) {
    return {engine::ToExternalWalls(board.size, board.walls), External(board.size, board.king)};
}

// Positions left to workers: the builder's, with their budgets.
using Subtrees = std::vector<std::pair<engine::Board, int>>;
// Positions read off, with the smallest budget that traps from each.
using Done = std::map<std::pair<engine::Bits, int>, int>;

// Builder strategy within budget walls from board, recorded move by move;
// used gets the smallest budget that traps from board. With later, the
// positions depth walls below are put there instead of being read off.
bool Extract(engine::Searcher& s, const engine::Board& board, int budget, Certificate& c, Done& done,
             int* used = nullptr, Subtrees* later = nullptr, int depth = 0);

// The folder of path accepts a new file and path is not a folder.
bool CanCreate(const std::string& path);
// "kvr_solve: message" on standard error; returns code.
int Refuse(const std::string& message, int code = 2);

// The files of a proof run, by the options or by default.
struct ProofFiles {
    std::string results, certificate;
    Progress progress;                 // what the results file held
    std::unique_ptr<ResultsFile> log;  // the results file, open for appending
};
// Refuses a certificate path that cannot be written or that is the results
// file; reads the results file, when there is one, and opens it for
// appending (a new file gets its header). 0, or the exit code after saying why.
int OpenProofFiles(const Options& options, ProofFiles& files);

// Writes the certificate atomically and checks the file written: 0, or
// the exit code after saying why (2: not written, 1: it does not prove the
// upper bound it states). Drops the king's strategy when memory runs out.
int WriteCheckedCertificate(const std::string& path, Certificate& c, CheckReport& check);

}  // namespace solve
