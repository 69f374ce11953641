// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The review of a round with the game's budget: the time for the whole
// round and the engine's nodes a second. The anchor analyses the same
// positions one by one, each move's two positions on their own, so the
// ratio anchor / review is what sharing a position between two moves gains.
// Run on a free core: taskset -c N build/bench/review_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "game/review.h"

namespace {

using Clock = std::chrono::steady_clock;

int FreeAround(const engine::Position& p, engine::Square s) {
    int n = 0;
    for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
            const engine::Square t{s.column + dc, s.row + dr};
            n += (dc || dr) && t.column >= 1 && t.column <= 8 && t.row >= 1 && t.row <= 8 && !p.HasWall(t) &&
                 !(t == p.king);
        }
    return n;
}

// A round of a plain seeded player: the builder walls next to the king or
// one square further, the king steps where it has the most room.
game::RoundMoves PlayRound(std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    engine::Position p = engine::StartPosition(8);
    game::RoundMoves moves;
    while (!game::WalledIn(p)) {
        std::vector<engine::Square> options;
        const int reach = p.builderToMove ? 1 + static_cast<int>(rng() % 4 == 0) : 1;
        for (int dc = -reach; dc <= reach; ++dc)
            for (int dr = -reach; dr <= reach; ++dr) {
                const engine::Square s{p.king.column + dc, p.king.row + dr};
                if ((dc || dr) && s.column >= 1 && s.column <= 8 && s.row >= 1 && s.row <= 8 && !p.HasWall(s))
                    options.push_back(s);
            }
        if (options.empty()) {  // nothing free near the king: anywhere
            for (int c = 1; c <= 8; ++c)
                for (int r = 1; r <= 8; ++r)
                    if (!p.HasWall({c, r}) && !(engine::Square{c, r} == p.king)) options.push_back({c, r});
        }
        std::shuffle(options.begin(), options.end(), rng);
        engine::Square s = options.front();
        if (!p.builderToMove)
            for (engine::Square o : options)
                if (FreeAround(p, o) > FreeAround(p, s)) s = o;
        moves.push_back({p.builderToMove ? game::Move::Kind::Wall : game::Move::Kind::King, s.column * 10 + s.row});
        if (p.builderToMove)
            p.AddWall(s);
        else
            p.king = s;
        p.builderToMove = !p.builderToMove;
    }
    return moves;
}

// The first seeded round of 29 to 31 moves.
const game::RoundMoves& Round() {
    static const game::RoundMoves round = [] {
        for (std::uint64_t seed = 1;; ++seed) {
            game::RoundMoves moves = PlayRound(seed);
            if (moves.size() >= 29 && moves.size() <= 31) return moves;
        }
    }();
    return round;
}

engine::EngineOptions GameEngine() {
    engine::EngineOptions o;  // the window table built in memory
    return o;
}

void BM_ReviewRound(benchmark::State& state) {
    const game::ReviewLimits limits;
    const game::RoundMoves& round = Round();
    game::MatchRecord record;
    record.rounds[0] = round;
    const std::vector<engine::Position> positions = game::RoundPositions(round);
    std::atomic<bool> cancel{false};
    double reviewSeconds = 0, anchorSeconds = 0, nodes = 0;
    int exact = 0, known = 0, analysed = 0;
    for (auto _ : state) {
        engine::Engine e(GameEngine());
        e.WaitForWindowTable();
        const auto t0 = Clock::now();
        const game::Review review = game::ReviewMatch(e, record, limits, cancel);
        const auto t1 = Clock::now();
        reviewSeconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(reviewSeconds);
        nodes = static_cast<double>(review.nodes);
        analysed = review.positions;
        exact = known = 0;
        for (const game::MoveReview& m : review.moves) {
            exact += m.before.Exact();
            known += m.lost.has_value();
        }

        // The anchor: every move's positions on their own, on an engine of its own.
        engine::Engine a(GameEngine());
        a.WaitForWindowTable();
        const auto t2 = Clock::now();
        for (std::size_t i = 0; i < round.size(); ++i)
            for (const engine::Position& p : {positions[i], positions[i + 1]})
                if (!game::WalledIn(p))
                    benchmark::DoNotOptimize(a.Analyse(p, limits.perPosition, limits.threads, cancel));
        anchorSeconds = std::chrono::duration<double>(Clock::now() - t2).count();
    }
    state.counters["moves"] = static_cast<double>(round.size());
    state.counters["positions"] = analysed;
    state.counters["exact_before"] = exact;
    state.counters["known_losses"] = known;
    state.counters["round_s"] = reviewSeconds;
    state.counters["nodes_per_second"] = reviewSeconds > 0 ? nodes / reviewSeconds : 0;
    state.counters["anchor_s"] = anchorSeconds;
    state.counters["anchor_over_review"] = reviewSeconds > 0 ? anchorSeconds / reviewSeconds : 0;
}
BENCHMARK(BM_ReviewRound)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
