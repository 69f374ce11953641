// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the proving commands of kvr_solve share: square names, the results
// file's words, reading strategies off a search and writing a certificate
// that is checked before anything is claimed.

#include <atomic>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/position.h"
#include "engine/search.h"
#include "engine/transposition.h"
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
// Positions read off, with the budget each was read off at.
using Done = std::map<std::pair<engine::Bits, int>, int>;

// Builder strategy within budget walls from board, recorded move by move.
// Each position's wall is read off at the smallest budget that traps when
// that is at most exactUpTo, and at the budget it comes with otherwise;
// used gets the root's. With later, the positions depth walls below are put
// there instead of being read off.
bool Extract(engine::Searcher& s, const engine::Board& board, int budget, Certificate& c, Done& done,
             int* used = nullptr, Subtrees* later = nullptr, int depth = 0,
             int exactUpTo = std::numeric_limits<int>::max());

// The builder's strategy on threads: the top two walls by this thread, the
// subtrees below them by workers, each with a searcher of its own on the
// shared table. Each position is read off at a budget that depends on the
// position alone (see Extract), so where two workers meet they agree on the
// budget and either's wall serves.
bool ExtractOnThreads(engine::TranspositionTable& table, const std::atomic<const engine::WindowTable*>* windows,
                      const engine::LargeWindowTable* large, int threads, const engine::Board& root, int budget,
                      int exactUpTo, Certificate& c, int* used);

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
