// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "engine/engine.h"

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/levels.h"
#include "engine/parallel.h"
#include "engine/position.h"
#include "engine/search.h"
#include "engine/transposition.h"
#include "engine/window_table.h"

namespace engine {

// Turns a caller's position into a chosen move or proven bounds. A call first rejects a position
// that is not one of a round, converts the rest to the internal board, runs a Searcher made for
// that call, and converts the answer square back. What outlives a call sits in Impl: the
// transposition table, and the small-window table that a background thread loads or builds.
// Searchers receive the address of the atomic pointer to that table, which stays null until the
// thread publishes it.
struct Engine::Impl {
    explicit Impl(const EngineOptions& o) : options(o), table(o.tableBytes) {
        if (options.windowTable)
            loader = std::thread([this] {
                // Only this thread writes owned; other code goes through windows. The release
                // store pairs with the acquire load in WindowTableReady, so whoever sees the
                // pointer also sees the finished table. A null result leaves windows null.
                owned = WindowTable::LoadOrBuild(options.cacheDir, &stop);
                if (owned) windows.store(owned.get(), std::memory_order_release);
            });
    }
    ~Impl() {
        // Set before the join, so that a load or build still running can see it and end early.
        // Destroying a joinable std::thread would terminate the program.
        stop = true;
        if (loader.joinable()) loader.join();
    }

    EngineOptions options;
    TranspositionTable table;
    std::atomic<const WindowTable*> windows{nullptr};
    std::unique_ptr<WindowTable> owned;
    std::atomic<bool> stop{false};
    std::thread loader;
};

Engine::Engine(EngineOptions options) : impl_(std::make_unique<Impl>(options)) {}
Engine::~Engine() = default;

bool Engine::WindowTableReady() const { return impl_->windows.load(std::memory_order_acquire) != nullptr; }

void Engine::WaitForWindowTable() const {
    // The thread is no longer joinable after the first wait, so later calls return at once, as
    // they do with windowTable off. Returning does not promise a table, since the load may have
    // yielded none.
    if (impl_->loader.joinable()) impl_->loader.join();
}

namespace {

// Sizes 3..8, the king on the field and not on a wall, no wall off the field.
bool Valid(const Position& p) {
    if (p.size < kMinSize || p.size > kMaxSize) return false;
    if (p.king.column < 1 || p.king.row < 1 || p.king.column > p.size || p.king.row > p.size) return false;
    // Size 8 uses all 64 bits, and a shift by 64 would be undefined. On a 3 x 3 field bits 0 to 8
    // may be set, so walls >> 9 must be zero.
    if (p.size < 8 && (p.walls >> (p.size * p.size)) != 0) return false;
    return !p.HasWall(p.king);
}

}  // namespace

std::optional<Square> Engine::ChooseMove(const Position& position, Level level, std::uint64_t seed,
                                         std::chrono::milliseconds timeLimit, const std::atomic<bool>& cancel) {
    if (!Valid(position)) return std::nullopt;
    const InternalBoard board = ToBoard(position);
    Searcher proofs(impl_->table, &impl_->windows);
    // A small margin keeps the answer inside the limit.
    const auto margin = std::min<std::chrono::milliseconds>(timeLimit / 50, std::chrono::milliseconds(20));
    const auto deadline = std::chrono::steady_clock::now() + timeLimit - margin;
    int move = PickMove(proofs, board, position.builderToMove, level, seed, deadline, cancel);
    // PickMove answers -1 for a walled-in king.
    if (move < 0) return std::nullopt;
    return ExternalSquare(move);
}

namespace {

Analysis ToAnalysis(const Bounds& b, std::uint64_t nodes) {
    Analysis a;
    a.lower = b.lower;
    a.upper = b.upper;
    // A negative best means no move was proven; the field stays empty, which is what withBestMove
    // tests.
    if (b.best >= 0) a.best = ExternalSquare(b.best);
    a.nodes = nodes;
    return a;
}

}  // namespace

Analysis Engine::Analyse(const Position& position, std::chrono::milliseconds timeLimit, int threads,
                         const std::atomic<bool>& cancel) {
    if (!Valid(position)) return Analysis{0, 0, std::nullopt, 0};
    const InternalBoard board = ToBoard(position);
    if (board.Enclosed()) return Analysis{0, 0, std::nullopt, 0};
    SearchLimits limits;
    limits.cancel = &cancel;
    limits.deadline = std::chrono::steady_clock::now() + timeLimit;
    // Without a proven move the answer still names one: the master's heuristic
    // choice, in a tenth of the time (50 ms to 1 s) beyond the proof search.
    auto withBestMove = [&](Analysis a) {
        if (a.best || cancel.load(std::memory_order_relaxed)) return a;
        // A limit of 100 ms gives 50 ms, 5 s gives 500 ms and 20 s gives 1 s. The proven bounds
        // stay untouched; only the move is filled in.
        const auto extra = std::clamp<std::chrono::milliseconds>(timeLimit / 10, std::chrono::milliseconds(50),
                                                                 std::chrono::milliseconds(1000));
        Searcher searcher(impl_->table, &impl_->windows);
        const int move = PickMove(searcher, board, position.builderToMove, Level::Master, 0,
                                  std::chrono::steady_clock::now() + extra, cancel);
        if (move >= 0) a.best = ExternalSquare(move);
        return a;
    };
    if (threads > 1) {
        // Every thread shares the engine's table.
        std::uint64_t nodes = 0;
        Bounds b = SolveParallel(board, position.builderToMove, impl_->table, threads, &impl_->windows, limits, &nodes,
                                 impl_->options.largeWindows);
        return withBestMove(ToAnalysis(b, nodes));
    }
    Searcher proofs(impl_->table, &impl_->windows);
    proofs.SetLargeWindows(impl_->options.largeWindows);
    proofs.SetLimits(limits);
    Bounds b = position.builderToMove ? proofs.SolveBuilder(board) : proofs.SolveKing(board);
    return withBestMove(ToAnalysis(b, proofs.Nodes()));
}


std::string DefaultCacheDir() {
    // A relative XDG_CACHE_HOME is ignored and HOME is tried instead.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/kvarelo";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/kvarelo";
    return {};
}

}  // namespace engine
