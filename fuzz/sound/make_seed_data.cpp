// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the sound fuzz seeds: WAV images from the sound generators' writer,
// in the formats the library plays and a few it refuses, each behind the
// harness's 8-byte control block.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/sfx/wav_writer.h"

namespace fs = std::filesystem;

namespace {

// One row for each seed file. The format fields are patched into the WAV header, the last four go
// into the control block, and name becomes the file name.
struct Seed {
    const char* name;
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint16_t blockAlign;
    std::uint16_t bits;
    std::int32_t position;
    std::int16_t volume;
    std::uint8_t flags;  // play mode and MemSize cut, as the harness reads them
    std::uint8_t number;
};

// In each row blockAlign is channels * bits / 8, as in 3 * 16 / 8 = 6 for three-channels, so a row
// departs from the plain case by its named oddity and not by a header at odds with itself.
constexpr Seed kSeeds[] = {
    {"mono16", 1, 22050, 2, 16, 0, 0, 0, 1},
    {"mono16-looped", 1, 11025, 2, 16, 100, -2500, 1, 7},
    {"stereo16", 2, 44100, 4, 16, 8, -10000, 0, 254},
    {"mono8", 1, 11025, 1, 8, 33, -600, 1, 0},
    {"stereo8", 2, 22050, 2, 8, 1, 0, 0, 128},
    {"three-channels", 3, 22050, 6, 16, 0, -100, 0, 3},
    {"bad-mode", 1, 22050, 2, 16, 0, 0, 2, 4},
    {"truncated", 1, 22050, 2, 16, 0, 0, 4, 5},
    {"position-past-end", 1, 22050, 2, 16, 100000, 0, 0, 6},
    {"volume-above-zero", 1, 22050, 2, 16, 0, 500, 0, 8},
    {"bits24", 1, 22050, 3, 24, 0, 0, 0, 9},
    {"rate-zero", 1, 0, 2, 16, 0, 0, 0, 10},
    {"outside-table", 1, 22050, 2, 16, 0, 0, 0, 255},
};

// Copies in the machine's byte order, which fits WAV's little-endian fields on a little-endian
// machine. The vector must already reach past the written bytes, since nothing here grows it.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) { std::memcpy(&b[at], &v, 2); }
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    // 240 samples of 16 bits are 480 bytes, so position 100000 lies far beyond them.
    std::vector<std::int16_t> tone(240);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::int16_t>(8000 * std::sin(static_cast<double>(i) * 0.2));
    for (const Seed& s : kSeeds) {
        std::vector<std::uint8_t> wav = sfx::EncodeWav(tone, s.rate);
        // EncodeWav is given only the samples and the rate, so the other format fields are
        // overwritten in its header. The sample bytes stay as they are: the same 480 bytes are 240
        // frames as mono16 and 120 as stereo16.
        Put16(wav, 22, s.channels);
        Put32(wav, 28, s.rate * s.blockAlign);
        Put16(wav, 32, s.blockAlign);
        Put16(wav, 34, s.bits);
        // Bytes 0 to 3 hold the position, 4 and 5 the volume, 6 the flags and 7 the number; the
        // WAV image starts at byte 8.
        std::vector<std::uint8_t> input(8);
        std::memcpy(&input[0], &s.position, 4);
        std::memcpy(&input[4], &s.volume, 2);
        input[6] = s.flags;
        input[7] = s.number;
        input.insert(input.end(), wav.begin(), wav.end());
        std::ofstream out(folder / s.name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (folder / s.name).c_str());
            return 1;
        }
    }
    return 0;
}
