// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// --prove on an MPI job. Rank 0 walks the wall budgets as ProveCommand does;
// a unit is a first wall with one king reply, "can the builder trap the king
// from there within budget - 1 walls?", searched on one rank with its walls
// shared out over the rank's threads. Rank 0 writes a fact only from units
// their rank finished; once a budget is won, ProveCommand finishes that
// budget itself on rank 0 and writes the upper bound and the certificate,
// so the upper bound never rests on another rank's word.
#include "tools/solve/mpi_prove.h"

// The C interface only: no C++ bindings to link.
#define OMPI_SKIP_MPICXX 1
#define MPICH_SKIP_MPICXX 1
#include <mpi.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/large_window.h"
#include "engine/movegen.h"
#include "engine/parallel.h"
#include "engine/position.h"
#include "engine/search.h"
#include "engine/transposition.h"
#include "engine/window_table.h"
#include "tools/solve/large_windows.h"
#include "tools/solve/proof_parts.h"
#include "tools/solve/prove.h"
#include "tools/solve/results_file.h"

namespace solve {

using engine::Bits;
using engine::Board;

namespace {

// ---- Messages: nine 64-bit words, sent as bytes (the ranks share one byte order).

constexpr int kTag = 41;
constexpr std::uint64_t kMagic = 0x6b76722d6d706931;  // "kvr-mpi1"
constexpr int kWords = 9;

enum Kind : std::uint64_t { kHello = 1, kUnit, kCancel, kResult, kStop, kFailed };
enum Answer : std::uint64_t { kSurvives = 0, kTraps = 1, kUnfinished = 2 };

struct Message {
    std::uint64_t kind = 0;
    std::uint64_t id = 0;      // the unit's number; hello: the field size
    std::uint64_t budget = 0;  // hello: the rank's threads
    std::uint64_t wall = 0;
    std::uint64_t king = 0;
    std::uint64_t answer = 0;
    std::uint64_t zone = 0;
};

std::uint64_t Checksum(const std::array<std::uint64_t, kWords>& w) {
    std::uint64_t h = 0xcbf29ce484222325;
    for (int i = 0; i + 1 < kWords; ++i) {
        h = (h ^ w[i]) * 0x100000001b3;
        h ^= h >> 29;
    }
    return h;
}

bool Send(int to, const Message& m) {
    std::array<std::uint64_t, kWords> w{kMagic, m.kind, m.id, m.budget, m.wall, m.king, m.answer, m.zone, 0};
    w[kWords - 1] = Checksum(w);
    return MPI_Send(w.data(), kWords * 8, MPI_BYTE, to, kTag, MPI_COMM_WORLD) == MPI_SUCCESS;
}

enum class Poll { kNone, kMessage, kBad, kError };

// Takes one waiting message, if any. kBad: something arrived that is not a
// well-formed message of this program (it is consumed; from says who sent it).
Poll Receive(Message& m, int& from) {
    int flag = 0;
    MPI_Status status;
    if (MPI_Iprobe(MPI_ANY_SOURCE, MPI_ANY_TAG, MPI_COMM_WORLD, &flag, &status) != MPI_SUCCESS) return Poll::kError;
    if (!flag) return Poll::kNone;
    from = status.MPI_SOURCE;
    int bytes = 0;
    if (MPI_Get_count(&status, MPI_BYTE, &bytes) != MPI_SUCCESS || bytes < 0) return Poll::kError;
    std::vector<unsigned char> buffer(static_cast<std::size_t>(bytes) + 1);
    if (MPI_Recv(buffer.data(), bytes, MPI_BYTE, from, status.MPI_TAG, MPI_COMM_WORLD, MPI_STATUS_IGNORE) !=
        MPI_SUCCESS)
        return Poll::kError;
    if (status.MPI_TAG != kTag || bytes != kWords * 8) return Poll::kBad;
    std::array<std::uint64_t, kWords> w;
    std::memcpy(w.data(), buffer.data(), kWords * 8);
    if (w[0] != kMagic || w[kWords - 1] != Checksum(w)) return Poll::kBad;
    m = {w[1], w[2], w[3], w[4], w[5], w[6], w[7]};
    return Poll::kMessage;
}

void Nap() { std::this_thread::sleep_for(std::chrono::microseconds(200)); }

// ---- A worker rank's search.

// A rank's threads on one shared table, kept from unit to unit.
class Crew {
public:
    Crew(int threads, std::size_t tableBytes, const std::atomic<const engine::WindowTable*>* windows,
         const engine::LargeWindowTable* large)
        : table_(tableBytes), search_(table_, threads, windows, large) {}

    // Builder to move: does a wall sequence trap the king within n walls?
    // A survival's zone is the squares its proof reads. Stops early,
    // unfinished, when stop is set.
    Answer Run(const Board& board, int n, Bits& zone, std::atomic<bool>& stop) {
        engine::SearchLimits limits;
        limits.cancel = &stop;
        const std::optional<bool> traps = search_.Ask(board, true, n, limits, &zone);
        if (!traps) return kUnfinished;
        return *traps ? kTraps : kSurvives;
    }

private:
    engine::TranspositionTable table_;
    engine::ParallelSearch search_;
};

// A unit as a worker receives it, checked against the field before it is searched.
bool UnitBoard(const Board& root, const Message& m, Board& board, std::string& error) {
    if (m.id == 0 || m.budget < 2 || m.budget > 64 || m.wall >= 64 || m.king >= 64) {
        error = "a unit out of range";
        return false;
    }
    const int wall = static_cast<int>(m.wall), king = static_cast<int>(m.king);
    if (!(root.Free() & engine::Bit(wall))) {
        error = "a unit's wall " + Name(wall) + " is not a free square";
        return false;
    }
    board = root;
    board.walls |= engine::Bit(wall);
    if (!(board.KingExits() & engine::Bit(king))) {
        error = "a unit's king step " + Name(king) + " is not a step of the king";
        return false;
    }
    board.king = king;
    return true;
}

int Worker(const Options& options, int rank) {
    const int size = options.position.size;
    const Board root = engine::ToBoard(engine::StartPosition(size));
    auto fail = [&](const std::string& why) {
        std::cerr << "kvr_solve: rank " << rank << ": " << why << "\n";
        Message m;
        m.kind = kFailed;
        Send(0, m);
        return 2;
    };
    if (MPI_Barrier(MPI_COMM_WORLD) != MPI_SUCCESS) return fail("MPI barrier failed");  // rank 0 has the window table
    auto windows = engine::WindowTable::LoadOrBuild(engine::DefaultCacheDir());
    std::atomic<const engine::WindowTable*> windowPtr{windows.get()};
    const int threads = options.threads;
    const auto large = LargeWindowsFor(size, threads, options.memoryMegabytes << 20);
    std::unique_ptr<Crew> crew;
    try {
        crew = std::make_unique<Crew>(threads, options.memoryMegabytes << 20, &windowPtr, large.get());
    } catch (const std::exception& e) {
        return fail(std::string("cannot allocate the tables: ") + e.what());
    }
    Message hello;
    hello.kind = kHello;
    hello.id = static_cast<std::uint64_t>(size);
    hello.budget = static_cast<std::uint64_t>(threads);
    if (!Send(0, hello)) return fail("cannot reach rank 0");

    // The unit in progress runs on its own thread; this one talks to rank 0.
    std::thread runner;
    std::atomic<bool> stop{false}, done{false};
    Message unit;
    Answer answer = kUnfinished;
    Bits zone = 0;
    auto finish = [&] {
        if (runner.joinable()) runner.join();
    };
    for (;;) {
        if (runner.joinable() && done) {
            finish();
            Message r = unit;
            r.kind = kResult;
            r.answer = answer;
            r.zone = answer == kSurvives ? zone : 0;
            if (!Send(0, r)) return fail("cannot reach rank 0");
        }
        Message m;
        int from = -1;
        Poll p = Receive(m, from);
        if (p == Poll::kNone) {
            Nap();
            continue;
        }
        if (p == Poll::kError || p == Poll::kBad || from != 0) {
            stop = true;
            finish();
            return fail(p == Poll::kError ? "MPI receive failed" : "a message that is not rank 0's");
        }
        if (m.kind == kStop) {
            stop = true;
            finish();
            return 0;
        }
        if (m.kind == kCancel) {
            if (runner.joinable() && m.id == unit.id) stop = true;  // else its answer is on the way
            continue;
        }
        if (m.kind != kUnit || runner.joinable()) {
            stop = true;
            finish();
            return fail("a message out of turn from rank 0");
        }
        Board board;
        std::string error;
        if (!UnitBoard(root, m, board, error)) return fail(error);
        unit = m;
        stop = false;
        done = false;
        runner = std::thread([&, board, n = static_cast<int>(m.budget) - 1] {
            Bits z = 0;
            Answer a = crew->Run(board, n, z, stop);
            zone = z;
            answer = a;
            done = true;
        });
    }
}

// ---- Rank 0.

struct WallState {
    int wall = -1;
    std::vector<int> steps;  // the king's replies, in the engine's order
    std::vector<int> state;  // per step: 0 open, 1 on a rank, 2 trapped
    int trapped = 0;
    bool resolved = false;  // survives, or needs no search
};

struct RankState {
    bool ready = false;  // said hello
    bool lost = false;   // failed or sent what it should not: gets no more units
    std::uint64_t unit = 0;  // 0: idle
    int wall = -1, step = -1;  // indices into the budget's walls and steps
    int budget = 0;
    bool cancelled = false;
};

class Coordinator {
public:
    Coordinator(const Options& options, const MpiLimits& limits, int ranks)
        : options_(options), limits_(limits), ranks_(static_cast<std::size_t>(ranks)) {}

    int Run();

private:
    bool Handle(int from, Poll p, const Message& m);
    void Lose(int r, const std::string& why);
    void Cancel(WallState& ws);
    void StopAll();
    int Idle() const;

    const Options& options_;
    MpiLimits limits_;
    std::vector<RankState> ranks_;
    std::vector<WallState> walls_;
    std::string results_;
    std::unique_ptr<ResultsFile> file_;
    Progress progress_;
    Bits allowed_ = ~Bits{0};
    int budget_ = 0;
    int trapWall_ = -1;
    bool writeFailed_ = false;
    bool Append(const std::string& line) {
        if (!writeFailed_ && !file_->Append(line)) writeFailed_ = true;
        return !writeFailed_;
    }
    std::uint64_t nextId_ = 1, finished_ = 0;
};

void Coordinator::Lose(int r, const std::string& why) {
    RankState& rs = ranks_[static_cast<std::size_t>(r)];
    std::cerr << "kvr_solve: rank " << r << " " << why << "; its unit is not counted and it gets no more\n";
    if (rs.unit && rs.budget == budget_ && rs.wall >= 0) {
        WallState& ws = walls_[static_cast<std::size_t>(rs.wall)];
        if (ws.state[static_cast<std::size_t>(rs.step)] == 1) ws.state[static_cast<std::size_t>(rs.step)] = 0;
    }
    rs.unit = 0;
    rs.lost = true;
}

void Coordinator::Cancel(WallState& ws) {
    for (std::size_t r = 1; r < ranks_.size(); ++r) {
        RankState& rs = ranks_[r];
        if (rs.unit && !rs.cancelled && rs.wall >= 0 && &walls_[static_cast<std::size_t>(rs.wall)] == &ws) {
            Message m;
            m.kind = kCancel;
            m.id = rs.unit;
            Send(static_cast<int>(r), m);
            rs.cancelled = true;
        }
    }
}

void Coordinator::StopAll() {
    Message m;
    m.kind = kStop;
    // Lost ranks too: one that is still running must not hold up the job's end.
    for (std::size_t r = 1; r < ranks_.size(); ++r) Send(static_cast<int>(r), m);
}

// Checks what a rank sent against what it was given; false on an MPI failure.
bool Coordinator::Handle(int from, Poll p, const Message& m) {
    if (p == Poll::kError) return false;
    if (from <= 0 || static_cast<std::size_t>(from) >= ranks_.size()) return true;
    RankState& rs = ranks_[static_cast<std::size_t>(from)];
    if (rs.lost) return true;
    if (p == Poll::kBad) {
        Lose(from, "sent a malformed message");
        return true;
    }
    if (m.kind == kHello) {
        if (rs.ready || m.id != static_cast<std::uint64_t>(options_.position.size) || m.budget == 0)
            Lose(from, "said hello for another field or twice");
        else
            rs.ready = true;
        return true;
    }
    if (m.kind == kFailed) {
        Lose(from, "stopped");
        return true;
    }
    if (m.kind != kResult || !rs.unit || m.id != rs.unit || m.answer > kUnfinished) {
        Lose(from, "answered a unit it was not given");
        return true;
    }
    WallState* ws = rs.budget == budget_ && rs.wall >= 0 ? &walls_[static_cast<std::size_t>(rs.wall)] : nullptr;
    const int step = rs.step;
    if (!ws || m.budget != static_cast<std::uint64_t>(budget_) || m.wall != static_cast<std::uint64_t>(ws->wall) ||
        m.king != static_cast<std::uint64_t>(ws->steps[static_cast<std::size_t>(step)])) {
        Lose(from, "answered a unit it was not given");
        return true;
    }
    const bool cancelled = rs.cancelled;
    rs.unit = 0;
    rs.cancelled = false;
    int& state = ws->state[static_cast<std::size_t>(step)];
    if (state == 1) state = 0;
    if (m.answer == kUnfinished) {
        if (!cancelled) Lose(from, "gave up a unit");
        return true;
    }
    ++finished_;
    if (ws->resolved || trapWall_ >= 0) return true;  // settled meanwhile
    if (m.answer == kTraps) {
        state = 2;
        if (++ws->trapped == static_cast<int>(ws->steps.size())) trapWall_ = ws->wall;
        return true;
    }
    // The king survives this reply, so the first wall: the zone of the reply's proof and the step.
    const Bits zone = m.zone | engine::Bit(ws->steps[static_cast<std::size_t>(step)]);
    if (!Append("survives " + std::to_string(budget_) + " " + Name(ws->wall) + " " + Hex(zone))) {
        writeFailed_ = true;
        return true;
    }
    ws->resolved = true;
    progress_.survived[ws->wall] = zone;
    allowed_ &= zone;
    Cancel(*ws);
    return true;
}

int Coordinator::Idle() const {
    for (std::size_t r = 1; r < ranks_.size(); ++r)
        if (ranks_[r].ready && !ranks_[r].lost && !ranks_[r].unit) return static_cast<int>(r);
    return -1;
}

int Coordinator::Run() {
    const int size = options_.position.size;
    const Board root = engine::ToBoard(engine::StartPosition(size));
    auto windows = engine::WindowTable::LoadOrBuild(engine::DefaultCacheDir());
    std::atomic<const engine::WindowTable*> windowPtr{windows.get()};
    // The workers load the window table once it is on disk.
    if (MPI_Barrier(MPI_COMM_WORLD) != MPI_SUCCESS) {
        std::cerr << "kvr_solve: MPI barrier failed\n";
        return 2;
    }
    // The files as ProveCommand opens them: a torn last line is cut off, and
    // a certificate that cannot be written is refused before any search.
    ProofFiles files;
    if (const int failed = OpenProofFiles(options_, files)) {
        StopAll();
        return failed;
    }
    results_ = files.results;
    progress_ = std::move(files.progress);
    file_ = std::move(files.log);
    engine::TranspositionTable table(std::size_t{16} << 20);
    engine::Searcher local(table, &windowPtr);
    if (int q = local.QuickLower(root); q > progress_.lower) {
        progress_.lower = q;
        progress_.survived.clear();
        Append("lower " + std::to_string(q));
    }
    std::cout << "proving the " << size << " x " << size << " field on " << ranks_.size() - 1 << " ranks x "
              << options_.threads << " threads; results in " << results_ << "\n";
    std::cout << "value >= " << progress_.lower << std::endl;

    auto fault = [&](const std::string& why) {
        std::cerr << "kvr_solve: " << why << "; the results file keeps what was proven\n";
        StopAll();
        return 2;
    };
    for (budget_ = progress_.lower;; ++budget_) {
        // Root walls, one of each class the start's symmetries swap, as ProveCommand takes them.
        const engine::MoveList moves = engine::WallMoves(root, budget_);
        std::set<std::pair<Bits, int>> seen;
        walls_.clear();
        allowed_ = ~Bits{0};
        for (auto& [sq, zone] : progress_.survived) allowed_ &= zone;
        for (int i = 0; i < moves.count; ++i) {
            Board b = root;
            b.walls |= engine::Bit(moves.squares[i]);
            engine::Canonical k = engine::Canonicalise(b);
            if (!seen.insert({k.walls, k.king}).second) continue;
            WallState ws;
            ws.wall = moves.squares[i];
            ws.resolved = progress_.survived.count(ws.wall) > 0;
            if (!ws.resolved && budget_ - 1 >= 2 && b.KingExits()) {
                engine::MoveList steps = engine::KingMoves(b);
                ws.steps.assign(steps.squares, steps.squares + steps.count);
                ws.state.assign(ws.steps.size(), 0);
            }
            walls_.push_back(std::move(ws));
        }
        trapWall_ = -1;
        for (;;) {
            if (writeFailed_) return fault("cannot write " + results_);
            // Walls outside a survivor's zone need no search (ProveCommand's rule).
            for (WallState& ws : walls_)
                if (!ws.resolved && !(allowed_ & engine::Bit(ws.wall))) {
                    ws.resolved = true;
                    Cancel(ws);
                }
            // Walls a unit cannot split: no king step left, or a budget the search settles at once.
            for (WallState& ws : walls_) {
                if (ws.resolved || !ws.steps.empty() || trapWall_ >= 0) continue;
                Board b = root;
                b.walls |= engine::Bit(ws.wall);
                Bits zone = 0;
                if (local.KingTrapped(b, budget_ - 1, zone)) {
                    trapWall_ = ws.wall;
                    break;
                }
                if (!Append("survives " + std::to_string(budget_) + " " + Name(ws.wall) + " " + Hex(zone)))
                    return fault("cannot write " + results_);
                ws.resolved = true;
                progress_.survived[ws.wall] = zone;
                allowed_ &= zone;
            }
            if (trapWall_ >= 0) break;
            if (limits_.maxUnits && finished_ >= limits_.maxUnits) {
                StopAll();
                std::cout << "stopped after " << finished_ << " units; run again to resume from " << results_
                          << std::endl;
                return 3;
            }
            // Hand out open units, each king reply's first round before the next.
            bool open = false, busy = false;
            for (std::size_t r = 1; r < ranks_.size(); ++r) busy = busy || ranks_[r].unit != 0;
            for (std::size_t i = 0; i < walls_.size(); ++i)
                for (std::size_t step = 0; step < 8; ++step) {
                    WallState& ws = walls_[i];
                    if (ws.resolved || step >= ws.steps.size() || ws.state[step] != 0) continue;
                    open = true;
                    int r = Idle();
                    if (r < 0) continue;
                    RankState& rs = ranks_[static_cast<std::size_t>(r)];
                    Message m;
                    m.kind = kUnit;
                    m.id = nextId_++;
                    m.budget = static_cast<std::uint64_t>(budget_);
                    m.wall = static_cast<std::uint64_t>(ws.wall);
                    m.king = static_cast<std::uint64_t>(ws.steps[step]);
                    if (!Send(r, m)) return fault("cannot reach rank " + std::to_string(r));
                    rs = {true, false, m.id, static_cast<int>(i), static_cast<int>(step), budget_, false};
                    ws.state[step] = 1;
                    busy = true;
                }
            if (!open && !busy) break;  // every wall survives this budget
            bool working = false;
            for (std::size_t r = 1; r < ranks_.size(); ++r) working = working || !ranks_[r].lost;
            if (!working) return fault("no rank is left to work");
            Message m;
            int from = -1;
            Poll p = Receive(m, from);
            if (p == Poll::kNone) {
                Nap();
                continue;
            }
            if (!Handle(from, p, m)) return fault("MPI receive failed");
        }
        if (trapWall_ >= 0) break;
        if (!Append("lower " + std::to_string(budget_ + 1))) return fault("cannot write " + results_);
        std::cout << "value >= " << budget_ + 1 << std::endl;
        progress_.survived.clear();
    }
    // A rank says a first wall traps within this budget. Rank 0 proves that
    // itself, and writes the certificate, by resuming the file here.
    for (std::size_t r = 1; r < ranks_.size(); ++r)
        if (ranks_[r].unit && !ranks_[r].cancelled) {
            Message m;
            m.kind = kCancel;
            m.id = ranks_[r].unit;
            Send(static_cast<int>(r), m);
            ranks_[r].cancelled = true;
        }
    std::cout << "the builder wins " << budget_ << " after a first wall on " << Name(trapWall_)
              << "; proving that on rank 0" << std::endl;
    file_.reset();
    Options here = options_;
    here.results = results_;
    // The other ranks are done: this machine's cores are free for it.
    here.threads = std::max<int>(here.threads, static_cast<int>(std::thread::hardware_concurrency()));
    const int code = ProveCommand(here);
    StopAll();
    return code;
}

}  // namespace

int MpiProveCommand(const Options& options, const MpiLimits& limits) {
    int provided = 0;
    if (MPI_Init_thread(nullptr, nullptr, MPI_THREAD_FUNNELED, &provided) != MPI_SUCCESS) {
        std::cerr << "kvr_solve: MPI does not start\n";
        return 2;
    }
    MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
    int rank = 0, ranks = 1;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &ranks);
    int code;
    if (ranks == 1) {
        MPI_Finalize();
        return ProveCommand(options);  // nobody to share with
    }
    if (rank == 0) code = Coordinator(options, limits, ranks).Run();
    else code = Worker(options, rank);
    MPI_Finalize();
    return code;
}

}  // namespace solve
