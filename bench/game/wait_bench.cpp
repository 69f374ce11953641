// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The animations' wait for a timer tick blocks in the event loop: the CPU
// column stays near zero while the real time is the tick's interval.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <ctime>

#include "common/app_settings.h"
#include "game/main_window.h"

namespace {

void BM_WaitForTick(benchmark::State& state) {
    vx::AppSettings settings = vx::DefaultAppSettings();
    game::TForm1 form(settings);
    form.Timer1->setInterval(static_cast<int>(state.range(0)));
    for (auto _ : state) form.WaitForTick();
}

void BM_WaitForTickCpuShare(benchmark::State& state) {
    vx::AppSettings settings = vx::DefaultAppSettings();
    game::TForm1 form(settings);
    form.Timer1->setInterval(55);
    std::clock_t cpuStart = std::clock();
    auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state) form.WaitForTick();
    double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.counters["cpu_share_percent"] = wall > 0 ? 100.0 * cpu / wall : 0.0;
}

BENCHMARK(BM_WaitForTick)->Arg(55)->Arg(200)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_WaitForTickCpuShare)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
