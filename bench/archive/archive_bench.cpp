// Archive benchmarks. Each one runs next to its anchor, the plain code for
// the same work on the same bytes:
//   Extract*       zlib members, 10 MB in all   | uncompress() + checksum
//   ExtractStored* stored members, 10 MB in all | memcpy + checksum
//   Crc            VXM_GetCRC32                 | table-driven CRC-32 loop
//   Lookup         a member among 2,000         | linear scan of a name list
//   Sprite*        one 49 x 50 frame            | QImage::loadFromData

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QImage>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include <unistd.h>

#include "archive/vxk_loaders.h"
#include "archive/vxkomp.h"
#include "platform/paths.h"
#include "tests/archive/bmp_writer.h"
#include "tools/vxk_pack.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMemberSize = 256 * 1024;
constexpr int kMembers = 40;  // 10 MB in all
constexpr int kLookupMembers = 2000;

// Text-like bytes that compress about as well as the game's data.
std::string Content(unsigned seed, std::size_t size) {
    static const std::array<const char*, 12> words = {"kral ", "zed ", "hrac ", "tah ", "pole ", "obr ",
                                                      "\x8A\x9A", "\r\n", "0123 ", "kvarelo ", "x", "  "};
    std::mt19937 rng(seed);
    std::string out;
    while (out.size() < size) {
        out += words[rng() % words.size()];
        if (rng() % 7 == 0) out += static_cast<char>(rng() & 0xFF);
    }
    out.resize(size);
    return out;
}

struct Data {
    fs::path folder;
    std::vector<vxktool::PackMember> members;
    std::vector<std::string> compressed;  // zlib streams of members
    std::string packed, stored, lookup, sprite;
    std::string spriteBmp;
    std::vector<std::string> lookupNames;
};

Data& D() {
    static Data d;
    return d;
}

std::string Write(const std::string& name, const std::vector<vxktool::PackMember>& members, bool stored) {
    vxktool::PackOptions options;
    options.stored = stored;
    std::string error;
    auto image = vxktool::PackArchive(members, options, error);
    if (!image) throw std::runtime_error(error);
    const fs::path path = D().folder / name;
    std::ofstream(path, std::ios::binary).write(image->data(), static_cast<std::streamsize>(image->size()));
    return path.string();
}

void Prepare() {
    Data& d = D();
    d.folder = fs::temp_directory_path() / ("vxk-bench-" + std::to_string(::getpid()));
    fs::create_directories(d.folder);
    for (int i = 0; i < kMembers; ++i) {
        d.members.push_back({"DATA\\M" + std::to_string(i) + ".BIN", Content(static_cast<unsigned>(i), kMemberSize)});
        uLongf size = compressBound(kMemberSize);
        std::string z(size, '\0');
        compress2(reinterpret_cast<Bytef*>(z.data()), &size,
                  reinterpret_cast<const Bytef*>(d.members.back().bytes.data()), kMemberSize, Z_BEST_COMPRESSION);
        z.resize(size);
        d.compressed.push_back(std::move(z));
    }
    d.packed = Write("packed.vxk", d.members, false);
    d.stored = Write("stored.vxk", d.members, true);

    std::vector<vxktool::PackMember> many;
    for (int i = 0; i < kLookupMembers; ++i) {
        many.push_back({"GfxData\\Anim" + std::to_string(i / 100) + "\\Frame" + std::to_string(i) + ".bmp", "x"});
        d.lookupNames.push_back(many.back().name);
    }
    d.lookup = Write("lookup.vxk", many, true);

    const QImage frame = archtest::Pattern(49, 50, 30).convertToFormat(QImage::Format_RGB32);
    d.spriteBmp = archtest::EncodeBmp(frame, 8).Bytes();
    d.sprite = Write("sprite.vxk", {{"GfxData\\kral\\kl1.bmp", d.spriteBmp}}, false);
}

// An archive open for the length of one benchmark.
class OpenArchive {
public:
    OpenArchive(const std::string& path, std::int32_t mode) {
        if (!VXK_OpenArchive(slot_, path, mode)) throw std::runtime_error("cannot open " + path);
    }
    ~OpenArchive() { VXK_CloseArchive(slot_); }

private:
    std::int32_t slot_ = -1;
};

std::uint32_t PlainCrc32(std::uint32_t c, const std::uint8_t* p, std::size_t n) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t k = 0; k < 256; ++k) {
            std::uint32_t v = k;
            for (int i = 0; i < 8; ++i) v = (v & 1) ? (v >> 1) ^ 0xEDB88320u : v >> 1;
            t[k] = v;
        }
        return t;
    }();
    for (std::size_t i = 0; i < n; ++i) c = (c >> 8) ^ table[(c ^ p[i]) & 0xFF];
    return c;
}

void ExtractAll(benchmark::State& state, const std::string& path) {
    OpenArchive archive(path, static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        for (const auto& m : D().members) {
            vxk::MemoryStream* stream = nullptr;
            if (VXK_GetFileStream(m.name, stream) != 1) state.SkipWithError("extraction failed");
            benchmark::DoNotOptimize(stream->Data());
        }
    }
    state.SetBytesProcessed(state.iterations() * kMembers * static_cast<std::int64_t>(kMemberSize));
}

void BM_Extract(benchmark::State& state) { ExtractAll(state, D().packed); }
void BM_ExtractStored(benchmark::State& state) { ExtractAll(state, D().stored); }

void BM_ExtractAnchor_UncompressAndCrc(benchmark::State& state) {
    std::vector<std::uint8_t> out(kMemberSize);
    for (auto _ : state) {
        for (const std::string& z : D().compressed) {
            uLongf size = kMemberSize;
            uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(z.data()), static_cast<uLong>(z.size()));
            benchmark::DoNotOptimize(vxk::Crc32Update(0, {out.data(), size}));
        }
    }
    state.SetBytesProcessed(state.iterations() * kMembers * static_cast<std::int64_t>(kMemberSize));
}

void BM_ExtractStoredAnchor_MemcpyAndCrc(benchmark::State& state) {
    std::vector<std::uint8_t> out(kMemberSize);
    for (auto _ : state) {
        for (const auto& m : D().members) {
            std::memcpy(out.data(), m.bytes.data(), kMemberSize);
            benchmark::DoNotOptimize(vxk::Crc32Update(0, {out.data(), kMemberSize}));
        }
    }
    state.SetBytesProcessed(state.iterations() * kMembers * static_cast<std::int64_t>(kMemberSize));
}

void BM_Crc(benchmark::State& state) {
    vxk::MemoryStream stream;
    stream.Write(D().members[0].bytes.data(), kMemberSize);
    for (auto _ : state) benchmark::DoNotOptimize(VXM_GetCRC32(stream));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kMemberSize));
}

void BM_CrcAnchor_PlainTableCrc32(benchmark::State& state) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(D().members[0].bytes.data());
    for (auto _ : state) benchmark::DoNotOptimize(PlainCrc32(0, p, kMemberSize));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kMemberSize));
}

// Every name once, in another letter case: an average lookup scans half the table.
void BM_Lookup(benchmark::State& state) {
    OpenArchive archive(D().lookup, 0);
    std::vector<std::string> requests;
    for (const std::string& n : D().lookupNames) requests.push_back(platform::AsciiUpper(n));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VXK_FileExists(requests[i]));
        i = (i + 1) % requests.size();
    }
}

void BM_LookupAnchor_LinearScan(benchmark::State& state) {
    std::vector<std::string> requests;
    for (const std::string& n : D().lookupNames) requests.push_back(platform::AsciiUpper(n));
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& r = requests[i];
        std::ptrdiff_t found = -1;
        for (std::size_t k = 0; k < D().lookupNames.size(); ++k)
            if (platform::AsciiEqualsIgnoreCase(D().lookupNames[k], r)) {
                found = static_cast<std::ptrdiff_t>(k);
                break;
            }
        benchmark::DoNotOptimize(found);
        i = (i + 1) % requests.size();
    }
}

void BM_Sprite(benchmark::State& state) {
    OpenArchive archive(D().sprite, static_cast<std::int32_t>(state.range(0)));
    QImage image;
    for (auto _ : state) {
        if (!VXK_LoadBitmap("GfxData\\kral\\kl1.bmp", image)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_SpriteAnchor_QImageFromBmpBytes(benchmark::State& state) {
    const QByteArray bytes(D().spriteBmp.data(), static_cast<qsizetype>(D().spriteBmp.size()));
    QImage image;
    for (auto _ : state) {
        image.loadFromData(bytes, "BMP");
        benchmark::DoNotOptimize(image.constBits());
    }
}

}  // namespace

BENCHMARK(BM_Extract)->Arg(0)->Arg(1)->ArgName("mode")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractAnchor_UncompressAndCrc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractStored)->Arg(0)->Arg(1)->ArgName("mode")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtractStoredAnchor_MemcpyAndCrc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrcAnchor_PlainTableCrc32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookupAnchor_LinearScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sprite)->Arg(0)->Arg(1)->ArgName("mode")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteAnchor_QImageFromBmpBytes)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    VXK_ModuleStart();
    Prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    VXK_ModuleEnd();
    std::error_code ec;
    fs::remove_all(D().folder, ec);
    return 0;
}
