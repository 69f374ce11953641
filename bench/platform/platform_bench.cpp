// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Settings hive benchmarks, each next to its anchor on the same bytes:
//   HiveParse       20,000 values in one key    | SplitLines: find every "\n"
//   HiveSerialize   the same hive written back  | CopyBytes: the file's bytes copied
//   RegistryReread  a changed hive read through | ReadFileBytes: open, read, close
//                   Registry::ReadString
// The ratios are printed at the end. Then the hive files opened by one
// start (the stale-file sweep, ResolveAplDir, LoadSettings, the system
// archive lookups) and one save (SaveSettings) are counted, each in a
// process of its own.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "archive/vxk_system.h"
#include "common/app_settings.h"
#include "common/file_utils.h"
#include "platform/hive.h"
#include "platform/registry.h"
#include "shell/settings.h"

namespace fs = std::filesystem;

namespace {

constexpr int kValues = 20000;

const std::string& HiveText() {
    static const std::string text = [] {
        std::string out = "ZANTO REGISTRY 1\n\n[Software\\\\ZANTO Software\\\\Kvarelo v2.10]\n";
        for (int i = 0; i < kValues; ++i)
            out += "\"Value" + std::to_string(i) + "\"=\"" + std::to_string(i * 7919 % 100000) + "\"\n";
        return out;
    }();
    return text;
}

fs::path g_home;

fs::path UserHive() { return platform::HiveFile(platform::RootKey::CurrentUser); }

void WriteHive(const std::string& text) {
    fs::create_directories(UserHive().parent_path());
    std::FILE* f = std::fopen(UserHive().c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

void BM_HiveParse(benchmark::State& state) {
    for (auto _ : state) {
        auto hive = platform::hive::Hive::Parse(HiveText());
        benchmark::DoNotOptimize(hive);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(HiveText().size()));
}

void BM_HiveParseAnchor_SplitLines(benchmark::State& state) {
    const std::string_view text = HiveText();
    for (auto _ : state) {
        std::size_t lines = 0;
        for (std::size_t pos = 0; (pos = text.find('\n', pos)) != std::string_view::npos; ++pos) ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(HiveText().size()));
}

void BM_HiveSerialize(benchmark::State& state) {
    const auto hive = platform::hive::Hive::Parse(HiveText());
    for (auto _ : state) {
        std::string text = hive->Serialize();
        benchmark::DoNotOptimize(text);
    }
}

void BM_HiveSerializeAnchor_CopyBytes(benchmark::State& state) {
    for (auto _ : state) {
        std::string text = HiveText();
        benchmark::DoNotOptimize(text);
    }
}

// Each round the file is another one of the same bytes, so the kept hive
// is stale and read again.
void BM_RegistryReread(benchmark::State& state) {
    WriteHive(HiveText());
    platform::Registry reg(platform::RootKey::CurrentUser);
    reg.OpenKey("Software\\ZANTO Software\\Kvarelo v2.10", false);
    const fs::path other = UserHive().string() + ".other";
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(UserHive(), other, fs::copy_options::overwrite_existing);
        fs::rename(other, UserHive());
        state.ResumeTiming();
        auto value = reg.ReadString("Value19999");
        if (!value) state.SkipWithError("value missing");
        benchmark::DoNotOptimize(value);
    }
}

void BM_RegistryRereadAnchor_ReadFileBytes(benchmark::State& state) {
    WriteHive(HiveText());
    std::string buffer(HiveText().size() + 1, '\0');
    for (auto _ : state) {
        int fd = ::open(UserHive().c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        ::fstat(fd, &st);
        std::string text;
        text.reserve(static_cast<std::size_t>(st.st_size));
        ssize_t n;
        while ((n = ::read(fd, buffer.data(), buffer.size())) > 0) text.append(buffer.data(), static_cast<std::size_t>(n));
        ::close(fd);
        benchmark::DoNotOptimize(text);
    }
}

// Prints each benchmark's time over its anchor's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nRatios against the anchors (CPU time):\n");
        for (const auto& [name, time] : times_) {
            auto cut = name.find("Anchor_");
            if (cut == std::string::npos) continue;
            auto base = times_.find(name.substr(0, cut));
            if (base == times_.end()) continue;
            std::printf("  %-16s %8.2f x %s\n", base->first.c_str() + 3, base->second / time, name.c_str() + cut + 7);
        }
    }

private:
    std::map<std::string, double> times_;
};

// One step in a process of its own, as the game runs it: prints the hive
// files it opened.
int RunStep(const std::string& step) {
    using platform::HiveFileCountsForTesting;
    using platform::RootKey;
    vx::AppSettings settings;
    if (step == "save") {
        shell::LoadSettings(settings);
        ::usleep(50'000);  // the dialog is open for a while
    }
    auto user = HiveFileCountsForTesting(RootKey::CurrentUser);
    auto machine = HiveFileCountsForTesting(RootKey::LocalMachine);
    if (step == "save") {
        settings.Music = !settings.Music;
        shell::SaveSettings(settings);
    } else {
        VX_RemoveStaleTemporaryFiles();
        shell::ResolveAplDir();
        shell::LoadSettings(settings);
        VX_GetSystemDir();
        VXK_GetRegisteredPath("/opt/kvarelo/Zanto.VXK");
        VXK_GetRegisteredPath("/opt/kvarelo/VXAbout.VXK");
    }
    auto user2 = HiveFileCountsForTesting(RootKey::CurrentUser);
    auto machine2 = HiveFileCountsForTesting(RootKey::LocalMachine);
    std::printf("  %-12s user.reg: %llu read, %llu written; system.reg: %llu read, %llu written\n", step.c_str(),
                static_cast<unsigned long long>(user2.reads - user.reads),
                static_cast<unsigned long long>(user2.writes - user.writes),
                static_cast<unsigned long long>(machine2.reads - machine.reads),
                static_cast<unsigned long long>(machine2.writes - machine.writes));
    return 0;
}

void CountOpens(const char* self) {
    fs::remove_all(g_home);
    fs::create_directories(g_home);
    std::printf("\nHive files opened, each step in a new process:\n");
    std::fflush(stdout);
    for (const char* step : {"first-start", "start", "save", "start"}) {
        // Starts are seconds apart, not within the clock tick of the last
        // write, which would make the next reader look twice.
        ::usleep(50'000);
        const std::string command = std::string("'") + self + "' --step=" + step;
        if (std::system(command.c_str()) != 0) std::printf("  %s failed\n", step);
    }
}

}  // namespace

BENCHMARK(BM_HiveParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HiveParseAnchor_SplitLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HiveSerialize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HiveSerializeAnchor_CopyBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryReread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryRereadAnchor_ReadFileBytes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]).rfind("--step=", 0) == 0) return RunStep(argv[1] + 7);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    char folder[] = "/tmp/kvr-platform-bench-XXXXXX";
    if (!::mkdtemp(folder)) return 1;
    g_home = folder;
    setenv("XDG_CONFIG_HOME", (g_home / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (g_home / "data").c_str(), 1);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    CountOpens(fs::read_symlink("/proc/self/exe").c_str());
    std::error_code ec;
    fs::remove_all(g_home, ec);
    return 0;
}
