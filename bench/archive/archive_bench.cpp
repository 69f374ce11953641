// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Archive benchmarks. Each one runs next to its anchor, the plain code for
// the same work on the same bytes, and the run ends with a table of the
// ratios (see kRatios). The member sets are larger than the processor's
// caches: 96 members of 4 KB to 8 MB, about 128 MB.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

#include <unistd.h>

#include "archive/vxk_loaders.h"
#include "archive/vxkomp.h"
#include "bench/archive/bench_data.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

// LookupRequest and BM_Lookup depend on this count. The middle request is entry 50000 and the last
// is 99999. The six digits of FRAME%06d and the three of ANIM%03d are enough for every index. The
// row texts in kRatios state the number as well.
constexpr int kLookupMembers = 100000;
// main fetches this member once for the anchor and gives up unless it comes from an archive, and
// BM_Sprite then loads the same name. Both sides therefore decode the same picture.
const char kSpriteName[] = "GfxData\\kral\\kl1.bmp";

// Prepare fills everything except spriteBmp, which main adds once the game's archives have been
// read. The benchmarks only read it, so their order does not matter.
struct Data {
    fs::path folder;
    std::vector<benchdata::Member> members;
    std::vector<std::string> streams;  // the members' zlib streams
    // Sizes the anchors' output buffers, so one allocation made before the timed loop holds any
    // member.
    std::size_t largest = 0;
    std::int64_t total = 0;
    std::string packed, stored, lookup;
    std::vector<std::string> lookupNames;
    std::string spriteBmp;  // the frame's BMP bytes, extracted once
};

Data& D() {
    static Data d;
    return d;
}

// Must run before any benchmark body, because they all take their paths, names and sizes from D().
// The process id in the folder name keeps two simultaneous runs from overwriting each other's
// archives.
void Prepare() {
    Data& d = D();
    d.folder = fs::temp_directory_path() / ("vxk-bench-" + std::to_string(::getpid()));
    fs::create_directories(d.folder);
    d.members = benchdata::Members();
    for (const auto& m : d.members) {
        d.largest = std::max(d.largest, m.bytes.size());
        d.total += static_cast<std::int64_t>(m.bytes.size());
    }
    // Pack hands back the very zlib streams it puts into the archive, so the uncompress anchor
    // inflates the same bytes as BM_Extract.
    d.packed = benchdata::Pack(d.members, false, &d.streams).WriteTo(d.folder / "packed.vxk");
    d.stored = benchdata::Pack(d.members, true).WriteTo(d.folder / "stored.vxk");

    std::vector<archtest::Member> many;
    for (int i = 0; i < kLookupMembers; ++i) {
        // The longest name takes 31 characters and a terminator. Index 50000 gives
        // GFXDATA\ANIM050\FRAME050000.BMP.
        char name[64];
        std::snprintf(name, sizeof name, "GFXDATA\\ANIM%03d\\FRAME%06d.BMP", i / 1000, i);
        // One byte of content is enough, since this archive is only searched and never extracted
        // from.
        many.push_back({name, "x", 0});
        d.lookupNames.push_back(name);
    }
    d.lookup = archtest::Build(many).WriteTo(d.folder / "lookup.vxk");
}

// An archive open for the length of one benchmark.
class OpenArchive {
public:
    // When opening fails the exception leaves the constructor, so the destructor does not run and
    // no close is attempted with slot -1.
    OpenArchive(const std::string& path, std::int32_t mode) {
        if (!VXK_OpenArchive(slot_, path, mode)) throw std::runtime_error("cannot open " + path);
    }
    ~OpenArchive() { VXK_CloseArchive(slot_); }
    // A copy would close the same slot a second time, possibly after another archive had taken it.
    OpenArchive(const OpenArchive&) = delete;
    OpenArchive& operator=(const OpenArchive&) = delete;

private:
    std::int32_t slot_ = -1;
};

// Every member once from a freshly opened archive, as "vxk verify" and a
// first load see them (opening is not timed): in memory mode a member that
// passed its checks once is not summed again while the archive stays open.
void ExtractAll(benchmark::State& state, const std::string& path) {
    std::unique_ptr<OpenArchive> archive;
    for (auto _ : state) {
        state.PauseTiming();
        // The old archive has to go first. make_unique would otherwise open the new one while the
        // old one still held its slot and, in memory mode, its bytes.
        archive.reset();
        archive = std::make_unique<OpenArchive>(path, static_cast<std::int32_t>(state.range(0)));
        state.ResumeTiming();
        for (const auto& m : D().members) {
            vxk::MemoryStream* stream = nullptr;
            // Only 1 counts as success. A 0 would mean that a loose file was read, which is not
            // the work being measured.
            if (VXK_GetFileStream(m.name, stream) != 1) state.SkipWithError("extraction failed");
            benchmark::DoNotOptimize(stream->Data());
        }
    }
    // Counts original bytes, not compressed ones, so the throughput of packed and stored members
    // can be compared directly.
    state.SetBytesProcessed(state.iterations() * D().total);
}

void BM_Extract(benchmark::State& state) { ExtractAll(state, D().packed); }
void BM_ExtractStored(benchmark::State& state) { ExtractAll(state, D().stored); }

void BM_ExtractAnchor_UncompressAndCrc(benchmark::State& state) {
    std::vector<std::uint8_t> out(D().largest);
    for (auto _ : state) {
        for (const std::string& z : D().streams) {
            // uncompress reads size as the room available and overwrites it with the length
            // produced, so it is set anew for each stream. Left at 4096 after the first member, it
            // would make the 8192-byte one fail for lack of room.
            uLongf size = static_cast<uLongf>(out.size());
            uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(z.data()), static_cast<uLong>(z.size()));
            benchmark::DoNotOptimize(benchdata::PlainCrc32(0, out.data(), size));
        }
    }
    state.SetBytesProcessed(state.iterations() * D().total);
}

void BM_ExtractStoredAnchor_MemcpyAndCrc(benchmark::State& state) {
    std::vector<std::uint8_t> out(D().largest);
    for (auto _ : state) {
        for (const auto& m : D().members) {
            std::memcpy(out.data(), m.bytes.data(), m.bytes.size());
            benchmark::DoNotOptimize(benchdata::PlainCrc32(0, out.data(), m.bytes.size()));
        }
    }
    state.SetBytesProcessed(state.iterations() * D().total);
}

// All members as one stream of about 128 MB.
void BM_Crc(benchmark::State& state) {
    vxk::MemoryStream stream;
    for (const auto& m : D().members) stream.Write(m.bytes.data(), m.bytes.size());
    // The checksum covers the whole stream wherever its position stands, so repeated passes need
    // no rewind although each leaves the position at the end.
    for (auto _ : state) benchmark::DoNotOptimize(VXM_GetCRC32(stream));
    state.SetBytesProcessed(state.iterations() * stream.Size());
}

void BM_CrcAnchor_PlainTableCrc32(benchmark::State& state) {
    std::string all;
    for (const auto& m : D().members) all += m.bytes;
    const auto* p = reinterpret_cast<const std::uint8_t*>(all.data());
    for (auto _ : state) benchmark::DoNotOptimize(benchdata::PlainCrc32(0, p, all.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(all.size()));
}

// One name among 100,000 in lower case: 0 the middle entry, 1 the last,
// 2 a name no archive holds (one probe and the loose-file test).
std::string LookupRequest(std::int64_t which) {
    // As long as a real name, but with an x where the sixth digit would be, so it can match no
    // generated entry.
    if (which == 2) return "gfxdata\\anim050\\frame05000x.bmp";
    const std::string& n = D().lookupNames[which == 0 ? kLookupMembers / 2 : kLookupMembers - 1];
    std::string lower = n;
    // The archive stores upper-case names, so a lower-case request makes the lookup do its case
    // folding too. Only A to Z change; digits, dots and backslashes pass through.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

void BM_Lookup(benchmark::State& state) {
    OpenArchive archive(D().lookup, 1);
    const std::string request = LookupRequest(state.range(0));
    // A hit returns the slot number, and 0 is right only while this is the sole open archive. The
    // -1 for a miss also needs a base directory without such a loose file, which main arranges.
    const std::int32_t expected = state.range(0) == 2 ? -1 : 0;
    for (auto _ : state)
        if (VXK_FileExists(request) != expected) state.SkipWithError("lookup failed");
}

void BM_LookupAnchor_VectorScan(benchmark::State& state) {
    // std::find compares exactly, so the request is folded back to upper case before timing
    // starts. In lower case it would match nothing and the scan would run through all 100,000
    // names instead of stopping at the middle.
    const std::string request = platform::AsciiUpper(LookupRequest(0));
    const std::vector<std::string>& names = D().lookupNames;
    for (auto _ : state) {
        auto it = std::find(names.begin(), names.end(), request);
        benchmark::DoNotOptimize(it);
    }
}

// The game's four archives in the slots the start-up gives them.
class GameArchives {
public:
    // The order of the list decides the slots, and a lookup takes the first slot that holds the
    // name. If one archive fails to open, those already in archives_ are closed as the exception
    // passes.
    explicit GameArchives(std::int32_t mode) {
        for (const char* name : {"Zanto.VXK", "VXAbout.VXK", "Kvr2.vxk", "Kvr2SFX.vxk"})
            archives_.emplace_back(std::make_unique<OpenArchive>(std::string(KVR_GAME_DATA) + "/" + name, mode));
    }

private:
    // OpenArchive can be neither copied nor moved, so the vector holds pointers that it can move
    // when it grows.
    std::vector<std::unique_ptr<OpenArchive>> archives_;
};

// The archives stay open across iterations, unlike in ExtractAll. In memory mode the figure is
// therefore mostly that of repeated loads, where the member's checksum has already been verified.
void BM_Sprite(benchmark::State& state) {
    GameArchives archives(static_cast<std::int32_t>(state.range(0)));
    QImage image;
    for (auto _ : state) {
        if (!VXK_LoadBitmap(kSpriteName, image)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_SpriteAnchor_QImageFromBmpBytes(benchmark::State& state) {
    const QByteArray bytes(D().spriteBmp.data(), static_cast<qsizetype>(D().spriteBmp.size()));
    QImage image;
    for (auto _ : state) {
        // Naming the format spares Qt from detecting it, which keeps the anchor down to plain
        // decoding.
        image.loadFromData(bytes, "BMP");
        benchmark::DoNotOptimize(image.constBits());
    }
}

// measured and anchor are compared as text with the keys built in ReportRuns. After renaming a
// benchmark or its ArgName without changing the row, Time finds nothing and the row silently drops
// out of the table.
struct Ratio {
    const char* what;
    const char* measured;
    const char* anchor;
    const char* anchorIs;
    bool speed = false;  // the ratio is anchor time / our time
};

const Ratio kRatios[] = {
    {"zlib members, memory mode", "BM_Extract/mode:0", "BM_ExtractAnchor_UncompressAndCrc",
     "zlib uncompress() into a ready buffer + byte-table CRC-32, same streams"},
    {"zlib members, file mode", "BM_Extract/mode:1", "BM_ExtractAnchor_UncompressAndCrc",
     "zlib uncompress() into a ready buffer + byte-table CRC-32, same streams"},
    {"stored members, memory mode", "BM_ExtractStored/mode:0", "BM_ExtractStoredAnchor_MemcpyAndCrc",
     "memcpy into a ready buffer + byte-table CRC-32, same bytes"},
    {"stored members, file mode", "BM_ExtractStored/mode:1", "BM_ExtractStoredAnchor_MemcpyAndCrc",
     "memcpy into a ready buffer + byte-table CRC-32, same bytes"},
    {"VXM_GetCRC32, speed", "BM_Crc", "BM_CrcAnchor_PlainTableCrc32",
     "byte-table CRC-32 over the same 128 MB; this ratio is anchor time / our time", true},
    {"lookup, middle of 100,000", "BM_Lookup/which:0", "BM_LookupAnchor_VectorScan",
     "std::find over a bare vector of the 100,000 names, middle one"},
    {"lookup, last of 100,000", "BM_Lookup/which:1", "BM_LookupAnchor_VectorScan",
     "std::find over a bare vector of the 100,000 names, middle one"},
    {"lookup, miss", "BM_Lookup/which:2", "BM_LookupAnchor_VectorScan",
     "std::find over a bare vector of the 100,000 names, middle one"},
    {"sprite 49 x 50 from the game's archives, memory mode", "BM_Sprite/mode:0",
     "BM_SpriteAnchor_QImageFromBmpBytes", "QImage::loadFromData of the frame's BMP bytes"},
    {"sprite 49 x 50 from the game's archives, file mode", "BM_Sprite/mode:1",
     "BM_SpriteAnchor_QImageFromBmpBytes", "QImage::loadFromData of the frame's BMP bytes"},
};

// The console output, then the ratios from the medians (or the single runs).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            // Known by function and arguments, "BM_Extract/mode:0".
            std::string name = r.run_name.function_name;
            // Only the arguments are appended. The library keeps the minimum time in a field of
            // its own, so MinTime(2) does not alter the key.
            if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
            // The library reports time in the unit each benchmark registered, so everything is
            // brought to nanoseconds before it is stored: 2.5 ms becomes 2,500,000.
            const double ns = r.GetAdjustedCPUTime() * Scale(r.time_unit);
            // With repetitions the library also sends aggregates such as mean and standard
            // deviation, of which only the median is kept. Single runs overwrite one another, so
            // the last one stays.
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") median_[name] = ns;
            } else {
                single_[name] = ns;
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-55s %12s %12s %8s  anchor\n", "what", "ours", "anchor", "ratio");
        for (const Ratio& r : kRatios) {
            const double a = Time(r.measured), b = Time(r.anchor);
            // A time of 0 means that the benchmark was filtered out or failed. Skipping the row
            // also avoids a division by zero.
            if (a <= 0 || b <= 0) continue;
            // With ours at 3000 ns and the anchor at 2000 ns the row shows 3.000 us, 2.000 us and
            // a ratio of 1.500. A speed row would show 0.667, where higher is better.
            std::printf("%-55s %10.3f us %10.3f us %8.3f  %s\n", r.what, a / 1000, b / 1000,
                        r.speed ? b / a : a / b, r.anchorIs);
        }
        std::printf("CPU times (the machine may be shared), medians when --benchmark_repetitions is "
                    "given; a ratio is our time over the anchor's unless the row says otherwise.\n");
    }

private:
    static double Scale(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kSecond: return 1e9;
            case benchmark::kMillisecond: return 1e6;
            case benchmark::kMicrosecond: return 1e3;
            default: return 1;
        }
    }
    // The median wins over a single run, which is used only when no repetitions were asked for.
    double Time(const std::string& name) const {
        if (auto it = median_.find(name); it != median_.end()) return it->second;
        if (auto it = single_.find(name); it != single_.end()) return it->second;
        return 0;
    }
    std::map<std::string, double> median_, single_;
};

}  // namespace

// Registration happens during static initialisation, before Prepare has filled D(), so arguments
// given here must not depend on it. ArgName produces the "mode:0" part that kRatios looks for.
BENCHMARK(BM_Extract)->Arg(0)->Arg(1)->ArgName("mode")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ExtractAnchor_UncompressAndCrc)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ExtractStored)->Arg(0)->Arg(1)->ArgName("mode")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ExtractStoredAnchor_MemcpyAndCrc)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Crc)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CrcAnchor_PlainTableCrc32)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Lookup)->Arg(0)->Arg(1)->Arg(2)->ArgName("which")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupAnchor_VectorScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sprite)->Arg(0)->Arg(1)->ArgName("mode")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteAnchor_QImageFromBmpBytes)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Checked before the module starts and the archives are written, so a mistyped option costs no
    // preparation and leaves no folder behind.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    VXK_ModuleStart();
    Prepare();
    // Loose files are looked for in the benchmark's own folder, which holds
    // only its archives.
    VXK_deinit();
    if (!VXK_Init(D().folder.string())) return 1;
    {
        // The inner block closes these archives before the benchmarks run, which leaves slot 0
        // free for BM_Lookup.
        GameArchives archives(0);
        vxk::MemoryStream* stream = nullptr;
        if (VXK_GetFileStream(kSpriteName, stream) != 1) return 1;
        // The bytes are copied because the stream is the module's shared output, which the next
        // extraction refills.
        D().spriteBmp.assign(reinterpret_cast<const char*>(stream->Data()), static_cast<std::size_t>(stream->Size()));
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    VXK_ModuleEnd();
    std::error_code ec;
    // The error_code form does not throw, so a folder that cannot be removed does not spoil a
    // finished run.
    fs::remove_all(D().folder, ec);
    return 0;
}
