// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The ladder of levels: a seeded round robin (each match two rounds with the
// roles swapped, fewer walls wins) and the walls each level loses against
// exact play, as builder and as king, over the positions of those matches
// that the engine proves. Matches run in parallel, each player with an
// engine of its own; the levels think for their game times unless
// --time_scale says otherwise. Also the share of its time the master uses
// where its proof does not finish.
//
//   build/bench/levels_bench [--matches=20] [--time_scale=1] [--threads=N] [--proof_seconds=1]

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/levels.h"
#include "engine/position.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Set once by TakeOptions before a benchmark or worker thread starts and only read after that,
// which is why the threads share it without a lock. The inner max covers hardware_concurrency
// returning 0 when the count is unknown, so the default is at least one thread.
struct LadderOptions {
    int matches = 20;
    double timeScale = 1.0;
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    double proofSeconds = 1.0;
};
LadderOptions gOptions;

// Levels are handled as indices into kLevelLadder throughout, and the result tables are sized by
// this. An index one lower is treated as the level below.
constexpr int kRungs = static_cast<int>(std::size(engine::kLevelLadder));

// The switch has no default, so a compiler that checks enum switches can point out a level added
// without a name; a value outside the cases falls through to "?".
const char* LevelName(engine::Level level) {
    switch (level) {
        case engine::Level::Beginner: return "Beginner";
        case engine::Level::Intermediate: return "Intermediate";
        case engine::Level::Advanced: return "Advanced";
        case engine::Level::Expert: return "Expert";
        case engine::Level::Master: return "Master";
    }
    return "?";
}

// One window table on disk for every engine of the run, built by the first.
std::string gCacheDir;

// The first caller creates a directory named after the process id, so concurrent runs do not share
// one, and has a throwaway engine with a small table fill it. Threads that call meanwhile wait in
// call_once, so none sees the path before the table is finished.
const std::string& CacheDir() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto d = std::filesystem::temp_directory_path() / ("kvr-levels-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        engine::EngineOptions o;
        o.tableBytes = std::size_t{1} << 20;
        o.cacheDir = d.string();
        engine::Engine(o).WaitForWindowTable();
        gCacheDir = d.string();
    });
    return gCacheDir;
}

// The path stays empty when no benchmark asked for an engine, for example when a filter matched
// nothing, and then there is nothing to remove. The error_code overload keeps a failed removal
// from throwing at exit.
void RemoveCacheDir() {
    std::error_code ec;
    if (!gCacheDir.empty()) std::filesystem::remove_all(gCacheDir, ec);
}

// The shift turns megabytes into bytes: 32 becomes 33554432. Waiting here keeps the window table's
// loading out of the moves that callers time or limit.
std::unique_ptr<engine::Engine> NewEngine(std::size_t megabytes) {
    engine::EngineOptions o;
    o.tableBytes = megabytes << 20;
    o.cacheDir = CacheDir();
    auto e = std::make_unique<engine::Engine>(o);
    e->WaitForWindowTable();
    return e;
}

// Derives independent-looking seeds from a pair of numbers, with the splitmix64 finishing steps.
// The arguments are treated differently, so swapping them gives another seed, and the unsigned
// arithmetic wraps by definition.
std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
    std::uint64_t z = (a + 1) * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Scaled time is cut to whole milliseconds and kept at 1 or more, so a small scale never yields a
// zero limit: 40 ms at 0.01 would be 0.4 and becomes 1.
std::chrono::milliseconds ThinkTime(engine::Level level) {
    const double ms = static_cast<double>(engine::DefaultThinkTime(level).count()) * gOptions.timeScale;
    return std::chrono::milliseconds(std::max<long>(1, static_cast<long>(ms)));
}

// Every position of a round, the builder's first, the walled-in king's last.
struct Round {
    int builder = 0;  // rungs of the ladder
    int king = 0;
    std::vector<engine::Position> positions;
    int walls = 0;
};

// Plays one round from the start position on an 8 x 8 board until the side to move has no move.
// The engines are passed by reference because they belong to the players and outlast the round.
Round PlayRound(int builder, engine::Engine& builderEngine, int king, engine::Engine& kingEngine,
                std::uint64_t seed) {
    Round r{builder, king, {}, 0};
    std::atomic<bool> cancel{false};
    const engine::Level b = engine::kLevelLadder[builder], k = engine::kLevelLadder[king];
    engine::Position p = engine::StartPosition(8);
    for (std::uint64_t ply = 0;; ++ply) {
        // Recorded before the move is asked for, so the final position, where no move exists, is
        // kept too: a round of n moves stores n + 1 positions, and move i leads from position i to
        // i + 1.
        r.positions.push_back(p);
        // Mixing the ply into the seed gives each move its own seed while the round as a whole
        // still follows from one number.
        auto move = p.builderToMove ? builderEngine.ChooseMove(p, b, Mix(seed, ply), ThinkTime(b), cancel)
                                    : kingEngine.ChooseMove(p, k, Mix(seed, ply), ThinkTime(k), cancel);
        if (!move) break;
        if (p.builderToMove) {
            p.AddWall(*move);
            ++r.walls;
        } else {
            p.king = *move;
        }
        p.builderToMove = !p.builderToMove;
    }
    return r;
}

// Walls lost by each move whose position and successor are both proven:
// a wall, value_after + 1 - value_before; a step, value_before - value_after.
struct Lost {
    double builder = 0, king = 0;
    int builderMoves = 0, kingMoves = 0;
};

// Works in two passes: first it proves how many more walls each position needs, from the end
// backwards, then it charges each move with the difference between neighbouring values. Moves next
// to an unproven position are left out of both the sums and the counts.
Lost Judge(engine::Engine& oracle, const Round& r) {
    std::atomic<bool> cancel{false};
    const auto limit = std::chrono::milliseconds(static_cast<long>(gOptions.proofSeconds * 1000));
    // -1 marks a position without a proof; proven values are 0 or more, so the sign alone tells
    // them apart in the second pass.
    std::vector<int> value(r.positions.size(), -1);
    // From the end backwards: later positions are the easier ones, and each
    // proof leaves the table ready for the one before it. Two open positions
    // in a row end the walk.
    int open = 0;
    // If positions 12 and 11 both stay open, the walk stops there and everything before 11 keeps
    // its -1, which saves the proof time on the harder early positions.
    for (std::size_t i = r.positions.size(); i-- > 0 && open < 2;) {
        const engine::Position& p = r.positions[i];
        // An enclosed king needs no further walls, so the value is known to be 0 without a search.
        if (!p.builderToMove && engine::ToBoard(p).Enclosed()) {
            value[i] = 0;
            continue;
        }
        const engine::Analysis a = oracle.Analyse(p, limit, 1, cancel);
        if (a.Exact()) {
            value[i] = a.lower;
            // Only consecutive failures count, so a single hard position between provable ones
            // does not end the walk.
            open = 0;
        } else {
            ++open;
        }
    }
    Lost lost;
    // Stops one short of the end because the last position has no move to judge.
    for (std::size_t i = 0; i + 1 < r.positions.size(); ++i) {
        if (value[i] < 0 || value[i + 1] < 0) continue;
        if (r.positions[i].builderToMove) {
            // If 5 walls were needed before and 5 are still needed after placing one, the wall
            // gained nothing: 5 + 1 - 5 = 1 lost. With 4 left after it the loss is 0.
            lost.builder += value[i + 1] + 1 - value[i];
            ++lost.builderMoves;
        } else {
            // A king who needed 5 walls to be caught and after his step needs only 3 has given
            // away 2.
            lost.king += value[i] - value[i + 1];
            ++lost.kingMoves;
        }
    }
    return lost;
}

// Both a and b are rungs. In the second round b builds and a is king, so each player has each role
// once per match and the two wall counts can be compared.
struct Match {
    int a = 0, b = 0;  // a builds first
    std::uint64_t seed = 0;
    Round first, second;
    Lost lostFirst, lostSecond;
};

// Calls work(job, thread) once for each job from 0 to jobs - 1 and returns when all are done. The
// thread number stays below gOptions.threads, so callers can use it to index per-thread state.
void RunInParallel(int jobs, const std::function<void(int, int)>& work) {
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    const int count = std::min(jobs, gOptions.threads);
    for (int t = 0; t < count; ++t)
        threads.emplace_back([&, t] {
            // fetch_add hands each index to exactly one thread, and a thread takes its next job as
            // soon as it is free, so long matches do not hold up the others. t is captured by
            // value because the loop variable moves on while the threads run.
            for (int i; (i = next.fetch_add(1)) < jobs;) work(i, t);
        });
    for (auto& t : threads) t.join();
}

std::string Cell(int w, int d, int l) {
    return std::to_string(w) + "-" + std::to_string(d) + "-" + std::to_string(l);
}

// First sums all matches into arrays indexed by rung, then prints them. In the two-rung arrays the
// row is the builder for walls and the winner for wins.
void PrintTables(const std::vector<Match>& matches, double seconds) {
    double lost[kRungs][2] = {};  // [rung][0 builder, 1 king]
    int moves[kRungs][2] = {}, rounds[kRungs][2] = {};
    int wins[kRungs][kRungs] = {}, draws[kRungs][kRungs] = {};
    double walls[kRungs][kRungs] = {};
    int wallRounds[kRungs][kRungs] = {};
    for (const Match& m : matches) {
        for (const auto* pair : {&m.first, &m.second}) {
            const Round& r = *pair;
            const Lost& l = pair == &m.first ? m.lostFirst : m.lostSecond;
            lost[r.builder][0] += l.builder;
            lost[r.king][1] += l.king;
            moves[r.builder][0] += l.builderMoves;
            moves[r.king][1] += l.kingMoves;
            ++rounds[r.builder][0];
            ++rounds[r.king][1];
            walls[r.builder][r.king] += r.walls;
            ++wallRounds[r.builder][r.king];
        }
        // a built in the first round, b in the second: fewer walls wins.
        if (m.first.walls < m.second.walls) ++wins[m.a][m.b];
        else if (m.first.walls > m.second.walls) ++wins[m.b][m.a];
        else ++draws[m.a][m.b], ++draws[m.b][m.a];
    }

    std::printf("\nLadder of levels: %d matches a pair, think times x%.2f of the game's, %d threads, %.0f s\n",
                gOptions.matches, gOptions.timeScale, gOptions.threads, seconds);
    std::printf("\nWalls lost per round against exact play (moves from positions proven within %.1f s)\n",
                gOptions.proofSeconds);
    std::printf("%-13s %7s %7s %9s   %7s %7s %9s   %9s\n", "level", "rounds", "moves", "builder", "rounds",
                "moves", "king", "together");
    for (int i = 0; i < kRungs; ++i) {
        // Divides by all rounds in the role, not just those with proven moves. Unproven moves
        // therefore add nothing to the loss, and the moves column shows how much evidence stands
        // behind each figure.
        const double b = rounds[i][0] ? lost[i][0] / rounds[i][0] : 0;
        const double k = rounds[i][1] ? lost[i][1] / rounds[i][1] : 0;
        std::printf("%-13s %7d %7d %9.2f   %7d %7d %9.2f   %9.2f\n", LevelName(engine::kLevelLadder[i]),
                    rounds[i][0], moves[i][0], b, rounds[i][1], moves[i][1], k, b + k);
    }

    std::printf("\nRound robin: wins-draws-losses of the row's level against the column's\n%-13s",
                "level");
    for (int j = 0; j < kRungs; ++j) std::printf(" %12s", LevelName(engine::kLevelLadder[j]));
    std::printf(" %12s\n", "total");
    for (int i = 0; i < kRungs; ++i) {
        std::printf("%-13s", LevelName(engine::kLevelLadder[i]));
        int w = 0, d = 0, l = 0;
        for (int j = 0; j < kRungs; ++j) {
            if (i == j) {
                std::printf(" %12s", "-");
                continue;
            }
            std::printf(" %12s", Cell(wins[i][j], draws[i][j], wins[j][i]).c_str());
            w += wins[i][j];
            d += draws[i][j];
            l += wins[j][i];
        }
        std::printf(" %12s\n", Cell(w, d, l).c_str());
    }

    std::printf("\nMean walls per round, the row's level building against the column's king\n%-13s", "builder");
    for (int j = 0; j < kRungs; ++j) std::printf(" %12s", LevelName(engine::kLevelLadder[j]));
    std::printf("\n");
    for (int i = 0; i < kRungs; ++i) {
        std::printf("%-13s", LevelName(engine::kLevelLadder[i]));
        for (int j = 0; j < kRungs; ++j) {
            // The diagonal stays empty because no level is paired with itself; the test also
            // avoids dividing by zero.
            if (wallRounds[i][j]) std::printf(" %12.2f", walls[i][j] / wallRounds[i][j]);
            else std::printf(" %12s", "-");
        }
        std::printf("\n");
    }

    std::printf("\nEach level against the one below it:");
    for (int i = 1; i < kRungs; ++i)
        std::printf(" %s %s %s%s", LevelName(engine::kLevelLadder[i]),
                    Cell(wins[i][i - 1], draws[i][i - 1], wins[i - 1][i]).c_str(),
                    LevelName(engine::kLevelLadder[i - 1]), i + 1 < kRungs ? "," : "\n\n");
    std::fflush(stdout);
}

void BM_LevelLadder(benchmark::State& state) {
    // Builds the window table before the timed loop, so its cost does not count towards the
    // ladder's seconds.
    CacheDir();
    std::vector<Match> matches;
    std::uint64_t pairIndex = 0;
    for (int a = 0; a < kRungs; ++a)
        for (int b = a + 1; b < kRungs; ++b, ++pairIndex)
            for (int m = 0; m < gOptions.matches; ++m) {
                Match match;
                // Alternate who builds first.
                match.a = m % 2 ? b : a;
                match.b = m % 2 ? a : b;
                // The seed depends only on the pair and the match number, so the thread count and
                // the order in which matches finish do not change it.
                match.seed = Mix(pairIndex, static_cast<std::uint64_t>(m));
                matches.push_back(match);
            }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        // One slot per worker, filled by that worker when it first needs it. No two threads touch
        // the same slot or the same match, so neither needs a lock. The oracle is kept from match
        // to match, while the players' engines are made anew.
        std::vector<std::unique_ptr<engine::Engine>> oracles(static_cast<std::size_t>(gOptions.threads));
        RunInParallel(static_cast<int>(matches.size()), [&](int i, int thread) {
            Match& m = matches[static_cast<std::size_t>(i)];
            auto& oracle = oracles[static_cast<std::size_t>(thread)];
            if (!oracle) oracle = NewEngine(128);
            // Each player keeps its engine through the match, as in the game.
            auto first = NewEngine(32), second = NewEngine(32);
            // The engines follow the players, not the roles: first always plays for m.a and second
            // for m.b, also when the roles are swapped.
            m.first = PlayRound(m.a, *first, m.b, *second, Mix(m.seed, 1));
            m.second = PlayRound(m.b, *second, m.a, *first, Mix(m.seed, 2));
            m.lostFirst = Judge(*oracle, m.first);
            m.lostSecond = Judge(*oracle, m.second);
        });
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    PrintTables(matches, seconds);
    // The same figures as counters: walls lost per round and matches won.
    for (int i = 0; i < kRungs; ++i) {
        double lost = 0;
        int rounds = 0, won = 0;
        for (const Match& m : matches) {
            for (const auto& [r, l] : {std::pair{&m.first, &m.lostFirst}, std::pair{&m.second, &m.lostSecond}}) {
                // Only builder rounds are counted, though losses from both roles are added. A
                // level has as many king rounds as builder rounds, so the quotient equals the
                // table's "together" column: 40 walls as builder and 24 as king over 80 rounds
                // each give 64 / 80 = 0.8.
                if (r->builder == i) lost += l->builder, ++rounds;
                if (r->king == i) lost += l->king;
            }
            const bool a = m.a == i, b = m.b == i;
            if ((a && m.first.walls < m.second.walls) || (b && m.second.walls < m.first.walls)) ++won;
        }
        const std::string name = LevelName(engine::kLevelLadder[i]);
        state.counters[name + "_lost"] = rounds ? lost / rounds : 0;
        state.counters[name + "_won"] = won;
    }
}
// One iteration, since a pass plays the entire ladder and the library would otherwise choose the
// count itself. Real time is used because the work happens in other threads, which the main
// thread's CPU time leaves out.
BENCHMARK(BM_LevelLadder)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Where its proof does not finish, the master thinks until its time is up,
// as builder and as king: the time used over the time given.
void BM_MasterUsesItsTime(benchmark::State& state) {
    const bool builder = state.range(0) != 0;
    const auto limit = std::chrono::milliseconds(static_cast<long>(1000 * gOptions.timeScale));
    // The fixed seed gives the same eight positions on each run, and the same for builder and king
    // apart from the side to move.
    std::mt19937_64 rng(17);
    std::vector<engine::Position> positions;
    while (positions.size() < 8) {
        // Open 8 x 8 positions a few walls into a round: no proof fits.
        engine::Position p = engine::StartPosition(8);
        // Both coordinates fall between 3 and 6, the middle of the board, so the king starts away
        // from the edges.
        p.king = {3 + static_cast<int>(rng() % 4), 3 + static_cast<int>(rng() % 4)};
        // w advances only when a wall is placed; a draw that hits the king or an existing wall is
        // repeated, so each position has exactly three walls.
        for (int w = 0; w < 3;) {
            engine::Square s{1 + static_cast<int>(rng() % 8), 1 + static_cast<int>(rng() % 8)};
            if (s == p.king || p.HasWall(s)) continue;
            p.AddWall(s);
            ++w;
        }
        p.builderToMove = builder;
        positions.push_back(p);
    }
    auto e = NewEngine(64);
    std::atomic<bool> cancel{false};
    double used = 0;
    for (auto _ : state)
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const auto start = Clock::now();
            benchmark::DoNotOptimize(e->ChooseMove(positions[i], engine::Level::Master, i, limit, cancel));
            used += std::chrono::duration<double>(Clock::now() - start).count();
        }
    // One pass over the positions is assumed, which Iterations(1) ensures: 7.2 s used on eight
    // positions of 1 s each give 0.9.
    state.counters["used_over_given"] =
        used / (static_cast<double>(positions.size()) * std::chrono::duration<double>(limit).count());
}
BENCHMARK(BM_MasterUsesItsTime)->ArgName("builder")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Our flags, taken out before Google Benchmark reads the rest.
void TakeOptions(int& argc, char** argv) {
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Matches only at the start of the argument and with the equals sign. The result points
        // into argv itself, not into the local copy, and is null when the flag is a different one.
        auto value = [&](const char* name) -> const char* {
            const std::string prefix = std::string("--") + name + "=";
            return arg.rfind(prefix, 0) == 0 ? argv[i] + prefix.size() : nullptr;
        };
        // Text that is not a number reads as 0 and is then raised to the minimum, so --matches=abc
        // plays one match a pair.
        if (const char* matches = value("matches")) gOptions.matches = std::max(1, std::atoi(matches));
        else if (const char* scale = value("time_scale")) gOptions.timeScale = std::max(0.01, std::atof(scale));
        else if (const char* threads = value("threads")) gOptions.threads = std::max(1, std::atoi(threads));
        else if (const char* proof = value("proof_seconds")) gOptions.proofSeconds = std::max(0.01, std::atof(proof));
        else argv[out++] = argv[i];
    }
    argc = out;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the library's own parsing: ReportUnrecognizedArguments would otherwise
    // reject our flags and end the program.
    TakeOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after the benchmarks have returned, when the engines they own, which were given this
    // directory, are already destroyed.
    RemoveCacheDir();
    return 0;
}
