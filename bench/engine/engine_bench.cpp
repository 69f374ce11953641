// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The engine's figures: proof nodes a second (and the window table's gain
// against the same search without it), the time to prove each small field,
// the master's time per move on mid-game 8 x 8 positions, the window
// table's build, how often each level keeps the exact value, and the
// threaded search's speed-up against one thread and against as many
// one-thread proofs side by side.
// Run on one core: taskset -c N build/bench/engine_bench (the speed-up on
// as many idle cores as it asks for: --benchmark_filter=ThreadSpeedUp)

#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <thread>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/parallel.h"
#include "engine/large_window.h"
#include "engine/search.h"
#include "engine/upper_search.h"
#include "engine/window_table.h"

namespace {

using namespace std::chrono_literals;

const engine::WindowTable& Windows() {
    static auto table = engine::WindowTable::Build();
    return *table;
}

double PeakResidentMegabytes() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Proof of a fixed budget from a field's start, on a fresh table.
std::uint64_t Prove(int size, int budget, bool windows, engine::TranspositionTable& table) {
    std::atomic<const engine::WindowTable*> ptr{windows ? &Windows() : nullptr};
    table.Clear();
    engine::Searcher s(table, &ptr);
    engine::Bits zone = 0;
    benchmark::DoNotOptimize(s.BuilderTraps(engine::ToBoard(engine::StartPosition(size)), budget, zone));
    return s.Nodes();
}

engine::TranspositionTable& BenchTable() {
    static engine::TranspositionTable table(std::size_t{64} << 20);
    return table;
}

// Nodes a second on the 8 x 8 start.
void BM_ProofNodesPerSecond(benchmark::State& state) {
    Windows();
    std::uint64_t nodes = 0;
    for (auto _ : state) nodes += Prove(8, static_cast<int>(state.range(0)), true, BenchTable());
    state.counters["nodes_per_second"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProofNodesPerSecond)->Arg(10)->Arg(11)->Unit(benchmark::kMillisecond)->Iterations(1);

// The window table's gain: the same proof (6 x 6, budget 8) without the
// table is the anchor; ratios are anchor / with table.
void BM_WindowTableGain(benchmark::State& state) {
    Windows();
    double timeRatio = 0, nodeRatio = 0;
    for (auto _ : state) {
        BenchTable().Clear();
        auto t0 = std::chrono::steady_clock::now();
        double anchorNodes = static_cast<double>(Prove(6, 8, false, BenchTable()));
        auto t1 = std::chrono::steady_clock::now();
        BenchTable().Clear();
        auto t2 = std::chrono::steady_clock::now();
        double nodes = static_cast<double>(Prove(6, 8, true, BenchTable()));
        auto t3 = std::chrono::steady_clock::now();
        timeRatio = std::chrono::duration<double>(t1 - t0).count() / std::chrono::duration<double>(t3 - t2).count();
        nodeRatio = anchorNodes / nodes;
    }
    state.counters["anchor_over_table_time"] = timeRatio;
    state.counters["anchor_over_table_nodes"] = nodeRatio;
}
BENCHMARK(BM_WindowTableGain)->Unit(benchmark::kMillisecond)->Iterations(1);

// The exact value of an n x n field from its start, on one thread with the
// game's tables (ten minutes at most: the bounds proved by then).
void BM_SmallFieldValue(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    engine::EngineOptions o;
    o.tableBytes = std::size_t{128} << 20;
    engine::Engine e(o);
    e.WaitForWindowTable();
    engine::Analysis a;
    for (auto _ : state) {
        std::atomic<bool> cancel{false};
        a = e.Analyse(engine::StartPosition(size), 600s, 1, cancel);
    }
    state.counters["lower"] = a.lower;
    state.counters["upper"] = a.upper;
}
BENCHMARK(BM_SmallFieldValue)->DenseRange(3, 7)->Unit(benchmark::kMillisecond)->Iterations(1);

// Speed-up of the threaded search against one thread on the same position,
// each on a fresh shared table: medians of three runs.
struct SpeedUpCase {
    const char* name;
    int size;
    const char* walls;  // "column,row ..."
};
const SpeedUpCase kSpeedUpCases[] = {
    {"6x6_start", 6, ""},
    {"8x8_a", 8, "3,8 1,6 1,1 2,5 8,5 5,8 6,5 6,6 5,1 7,1 3,6 6,3 4,8 6,2"},
    {"8x8_b", 8, "4,8 4,5 2,7 7,4 8,8 5,3 8,1 8,7 2,8 4,7 4,3 2,4 1,3 3,6 3,7"},
    {"8x8_c", 8, "3,5 1,4 4,4 7,2 7,8 6,7 2,8 6,8 6,1 2,4 5,6 2,5 5,7 8,5 1,1 1,6"},
    {"7x7_start", 7, ""},
};

engine::Position SpeedUpPosition(const SpeedUpCase& c) {
    engine::Position p = engine::StartPosition(c.size);
    std::string text = c.walls;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t comma = text.find(',', at);
        const std::size_t end = std::min(text.find(' ', comma), text.size());
        p.AddWall({std::stoi(text.substr(at, comma - at)), std::stoi(text.substr(comma + 1, end - comma - 1))});
        at = end + 1;
    }
    return p;
}

// CPU seconds the process has used.
double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Seconds and nodes of one proof of the position on threads threads; with
// cpu, the CPU seconds the process used meanwhile.
std::pair<double, std::uint64_t> TimedProof(const engine::Position& p, int threads,
                                            const engine::LargeWindowTable* large = nullptr, double* cpu = nullptr) {
    static engine::TranspositionTable table(std::size_t{256} << 20);
    table.Clear();
    std::atomic<const engine::WindowTable*> ptr{&Windows()};
    std::uint64_t nodes = 0;
    const double c0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const engine::Bounds b = engine::SolveParallel(engine::ToBoard(p), p.builderToMove, table, threads, &ptr, {}, &nodes, large);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (cpu) *cpu = CpuSeconds() - c0;
    if (!b.Exact()) return {0, 0};
    return {s, nodes};
}

// Of three runs (or as many as runs says), or of seven where a run lasts
// under a second (there the machine's noise is a large part of a run).
// With cpuShare: the part of the threads' time the system gave them a core
// (below 1 when other work, or the host under a virtual machine, takes
// cores away; helpers that wait for work spin, and count as busy).
double MedianSeconds(const engine::Position& p, int threads, std::uint64_t* nodes, double* cpuShare = nullptr,
                     std::size_t runs = 3) {
    std::vector<double> s;
    double wall = 0, cpu = 0;
    for (std::size_t i = 0; i < runs; ++i) {
        double c = 0;
        const auto [seconds, n] = TimedProof(p, threads, nullptr, &c);
        s.push_back(seconds);
        wall += seconds;
        cpu += c;
        *nodes = n;
        if (seconds < 1) runs = 7;
    }
    if (cpuShare) *cpuShare = wall > 0 ? cpu / (wall * threads) : 0;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
}

// The cores this process may run on.
std::vector<int> AllowedCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) cores.push_back(c);
    return cores;
}

// The one-thread proof on each core in turn. Cores of a virtual machine can
// differ: here some ran this search 1.5 x slower than others, while plain
// arithmetic ran alike on all, so a single unpinned anchor is a draw of a
// core. The mean is the time one expects on a core the system picks. One
// run a core where a run lasts a second or more.
struct OneThread {
    double mean = 0, fastest = 0;
    std::uint64_t nodes = 0;
};

OneThread OneThreadOnEachCore(const engine::Position& p) {
    const pthread_t self = pthread_self();
    OneThread r;
    std::size_t counted = 0;
    if (cpu_set_t before; pthread_getaffinity_np(self, sizeof before, &before) == 0) {
        for (const int core : AllowedCores()) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(core, &one);
            if (pthread_setaffinity_np(self, sizeof one, &one) != 0) continue;
            const double s = MedianSeconds(p, 1, &r.nodes, nullptr, 1);
            r.mean += s;
            r.fastest = counted++ ? std::min(r.fastest, s) : s;
        }
        pthread_setaffinity_np(self, sizeof before, &before);
    }
    if (!counted) {  // no core to pin to: wherever the system runs it
        r.mean = r.fastest = MedianSeconds(p, 1, &r.nodes);
        return r;
    }
    r.mean /= static_cast<double>(counted);
    return r;
}

// What the machine gives to this work: threads one-thread proofs at once,
// each on a table of its own, as the sum of their speeds in mean cores
// (threads when running them side by side costs nothing, and more when
// the host is quieter than it was for the anchor). Median of seven
// rounds, or of three where a proof lasts a second or more.
double SideBySide(const engine::Position& p, int threads, double meanCore) {
    std::vector<std::unique_ptr<engine::TranspositionTable>> tables;
    for (int t = 0; t < threads; ++t) tables.push_back(std::make_unique<engine::TranspositionTable>(std::size_t{256} << 20));
    std::atomic<const engine::WindowTable*> ptr{&Windows()};
    const engine::InternalBoard board = engine::ToBoard(p);
    std::vector<double> rounds;
    for (int round = 0; round < (meanCore < 1 ? 7 : 3); ++round) {
        for (int t = 0; t < threads; ++t) tables[t]->Clear();
        std::vector<double> seconds(threads, 0);
        std::atomic<int> ready{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                // Start together, so that each proof runs beside the others.
                ready.fetch_add(1);
                while (ready.load() < threads) std::this_thread::yield();
                const auto t0 = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(
                    engine::SolveParallel(board, p.builderToMove, *tables[t], 1, &ptr, {}, nullptr));
                seconds[t] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            });
        for (auto& th : pool) th.join();
        double speed = 0;
        for (const double s : seconds) speed += s > 0 ? meanCore / s : 0;
        rounds.push_back(speed);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

// speed_up is against the mean core, speed_up_fastest against the fastest;
// side_by_side is what the machine gives at this many threads, in mean
// cores, and of_side_by_side is speed_up over it.
void BM_ThreadSpeedUp(benchmark::State& state) {
    const SpeedUpCase& c = kSpeedUpCases[state.range(0)];
    const int threads = static_cast<int>(state.range(1));
    const engine::Position p = SpeedUpPosition(c);
    Windows();
    double seconds = 0, cpuShare = 0, sideBySide = 0;
    std::uint64_t nodes = 0;
    // The anchor once a position, in the same run.
    static std::map<int, OneThread> anchors;
    OneThread one;
    for (auto _ : state) {
        if (!anchors.count(static_cast<int>(state.range(0))))
            anchors[static_cast<int>(state.range(0))] = OneThreadOnEachCore(p);
        one = anchors[static_cast<int>(state.range(0))];
        seconds = MedianSeconds(p, threads, &nodes, &cpuShare);
        sideBySide = SideBySide(p, threads, one.mean);
    }
    state.SetLabel(c.name);
    const double speedUp = seconds > 0 ? one.mean / seconds : 0;
    state.counters["one_thread_s"] = one.mean;
    state.counters["fastest_core_s"] = one.fastest;
    state.counters["one_thread_nodes"] = static_cast<double>(one.nodes);
    state.counters["speed_up"] = speedUp;
    state.counters["speed_up_fastest"] = seconds > 0 ? one.fastest / seconds : 0;
    state.counters["side_by_side"] = sideBySide;
    state.counters["of_side_by_side"] = sideBySide > 0 ? speedUp / sideBySide : 0;
    state.counters["node_ratio"] = one.nodes ? static_cast<double>(nodes) / static_cast<double>(one.nodes) : 0;
    state.counters["cpu_share"] = cpuShare;
}
BENCHMARK(BM_ThreadSpeedUp)
    ->ArgNames({"position", "threads"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {2, 4, 8, 14}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// The 5 x 5 table's gain on one thread: the same proof without it is the
// anchor (ratios anchor / with the table). Its build, on every core, apart.
void BM_LargeWindowGain(benchmark::State& state) {
    const SpeedUpCase& c = kSpeedUpCases[state.range(0)];
    const engine::Position p = SpeedUpPosition(c);
    Windows();
    static std::unique_ptr<engine::LargeWindowTable> large;
    static double buildSeconds = 0;
    if (!large) {
        const auto t0 = std::chrono::steady_clock::now();
        large = engine::LargeWindowTable::Build(static_cast<int>(std::thread::hardware_concurrency()));
        buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    std::pair<double, std::uint64_t> anchor, with;
    for (auto _ : state) {
        anchor = TimedProof(p, 1);
        with = TimedProof(p, 1, large.get());
    }
    state.SetLabel(c.name);
    state.counters["one_thread_s"] = anchor.first;
    state.counters["with_table_s"] = with.first;
    state.counters["anchor_over_table_time"] = with.first > 0 ? anchor.first / with.first : 0;
    state.counters["anchor_over_table_nodes"] =
        with.second ? static_cast<double>(anchor.second) / static_cast<double>(with.second) : 0;
    state.counters["build_s"] = buildSeconds;
}
BENCHMARK(BM_LargeWindowGain)->DenseRange(0, 3)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The builder's strategy on the 8 x 8 start within 60, 58 and 56 walls on
// one thread: time and nodes, each budget against the one two walls above.
void BM_UpperStrategy(benchmark::State& state) {
    const engine::InternalBoard start = engine::ToBoard(engine::StartPosition(8));
    std::atomic<const engine::WindowTable*> ptr{&Windows()};
    std::map<int, std::pair<double, std::uint64_t>> at;
    for (auto _ : state)
        for (const int budget : {60, 58, 56}) {
            engine::TranspositionTable table(std::size_t{64} << 20);
            engine::Searcher exact(table, &ptr);
            engine::UpperSearch up(exact, nullptr);
            const auto t0 = std::chrono::steady_clock::now();
            bool found = false;
            for (int depth = 0; !found && depth <= budget; ++depth) found = up.Traps(start, budget, depth);
            at[budget] = {std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), up.Nodes()};
            if (!found) state.SkipWithError("no strategy found");
        }
    for (const int budget : {60, 58, 56}) {
        state.counters["s_" + std::to_string(budget)] = at[budget].first;
        state.counters["nodes_" + std::to_string(budget)] = static_cast<double>(at[budget].second);
    }
    state.counters["time_58_over_60"] = at[58].first / at[60].first;
    state.counters["time_56_over_58"] = at[56].first / at[58].first;
    state.counters["peak_resident_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_UpperStrategy)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_WindowTableBuild(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) bytes = engine::WindowTable::Build()->Data().size();
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WindowTableBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

// Loading a cache file checks every value against its successors on every
// core; the build on one core is the anchor (ratio build / load).
void BM_WindowTableLoad(benchmark::State& state) {
    const std::vector<std::uint8_t> file = Windows().FileBytes();
    double ratio = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bool built = engine::WindowTable::Build() != nullptr;
        const auto t1 = std::chrono::steady_clock::now();
        const bool loaded = engine::WindowTable::FromFileBytes(file) != nullptr;
        const auto t2 = std::chrono::steady_clock::now();
        if (!built || !loaded) state.SkipWithError("no table");
        ratio = std::chrono::duration<double>(t1 - t0).count() / std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["build_over_load"] = ratio;
    state.counters["threads"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_WindowTableLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

engine::Position RandomMidGame(std::mt19937_64& rng, int walls, bool builderToMove) {
    for (;;) {
        engine::Position p{8, 0, {static_cast<int>(rng() % 8) + 1, static_cast<int>(rng() % 8) + 1}, builderToMove};
        while (__builtin_popcountll(p.walls) < walls) {
            engine::Square s{static_cast<int>(rng() % 8) + 1, static_cast<int>(rng() % 8) + 1};
            if (!(s == p.king)) p.AddWall(s);
        }
        engine::Board b = engine::ToBoard(p);
        if (engine::PopCount(b.KingExits()) >= 2) return p;
    }
}

// The master's time per move on random mid-game positions, 2 s each.
void BM_MasterTimePerMove(benchmark::State& state) {
    std::mt19937_64 rng(1234);
    std::vector<engine::Position> positions;
    for (int i = 0; i < 24; ++i) positions.push_back(RandomMidGame(rng, 8 + (i % 4) * 4, i % 2 == 0));
    std::vector<double> seconds;
    engine::EngineOptions o;
    engine::Engine e(o);
    e.WaitForWindowTable();
    std::atomic<bool> cancel{false};
    for (auto _ : state)
        for (const auto& p : positions) {
            auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(e.ChooseMove(p, engine::Level::Master, 7, 2000ms, cancel));
            seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    std::sort(seconds.begin(), seconds.end());
    state.counters["median_s"] = seconds[seconds.size() / 2];
    state.counters["worst_s"] = seconds.back();
    state.counters["peak_resident_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_MasterTimePerMove)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// How often each level's move keeps the exact value, over random 8 x 8
// positions whose values (and the values after each move) are proven here.
struct Proven {
    engine::Position position;
    int value;
};

int ExactValue(engine::Engine& e, const engine::Position& p) {
    engine::Board b = engine::ToBoard(p);
    if (p.builderToMove == false && b.Enclosed()) return 0;
    std::atomic<bool> cancel{false};
    engine::Analysis a = e.Analyse(p, 20s, 1, cancel);
    return a.Exact() ? a.lower : -1;
}

const std::vector<Proven>& QualityPositions(engine::Engine& e) {
    static std::vector<Proven> set = [&] {
        std::vector<Proven> out;
        std::mt19937_64 rng(99);
        for (int i = 0; out.size() < 40 && i < 400; ++i) {
            engine::Position p = RandomMidGame(rng, 14 + static_cast<int>(rng() % 14), i % 2 == 0);
            int v = ExactValue(e, p);
            if (v >= 3) out.push_back({p, v});
        }
        return out;
    }();
    return set;
}

void BM_LevelQuality(benchmark::State& state) {
    const auto level = static_cast<engine::Level>(state.range(0));
    engine::EngineOptions o;
    o.tableBytes = std::size_t{128} << 20;
    engine::Engine oracle(o), player(engine::EngineOptions{});
    oracle.WaitForWindowTable();
    player.WaitForWindowTable();
    const auto& set = QualityPositions(oracle);
    int kept = 0, judged = 0;
    std::atomic<bool> cancel{false};
    for (auto _ : state)
        for (std::size_t i = 0; i < set.size(); ++i) {
            const Proven& pr = set[i];
            auto move = player.ChooseMove(pr.position, level, i, 2000ms, cancel);
            if (!move) continue;
            engine::Position next = pr.position;
            int after;
            if (pr.position.builderToMove) {
                next.AddWall(*move);
                next.builderToMove = false;
                after = engine::ToBoard(next).Enclosed() ? 0 : ExactValue(oracle, next);
                if (after < 0) continue;
                kept += after == pr.value - 1;
            } else {
                next.king = *move;
                next.builderToMove = true;
                after = ExactValue(oracle, next);
                if (after < 0) continue;
                kept += after == pr.value;
            }
            ++judged;
        }
    state.counters["positions"] = judged;
    state.counters["kept_percent"] = judged ? 100.0 * kept / judged : 0;
}
BENCHMARK(BM_LevelQuality)
    ->ArgName("level")
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (engine::Level level : engine::kLevelLadder) b->Arg(static_cast<int>(level));
    })
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
