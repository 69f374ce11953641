// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/sfx/wav_writer.h"

#include <fstream>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace sfx {

namespace {

// Builds a 16-bit mono WAV image in memory and puts it on disk in one step. The Put helpers append
// tags and little-endian numbers to a byte vector, and EncodeWav calls them in the order of the
// header fields. WriteWavFile writes that image to a temporary file and renames it only after the
// stream has closed without error.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Low byte first: 22050 is 0x5622 and goes out as 22 56.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples,
                                    std::uint32_t sampleRate) {
    constexpr std::uint16_t kChannels = 1;
    constexpr std::uint16_t kBits = 16;
    constexpr std::uint16_t kBlockAlign = kChannels * kBits / 8;
    constexpr std::uint64_t kLimit = std::numeric_limits<std::uint32_t>::max();
    const std::uint64_t dataSize = std::uint64_t{samples.size()} * kBlockAlign;
    // The sums are done in 64 bits, so they can't wrap before the test. The RIFF size is the data
    // plus 36, and the byte rate must fit 32 bits too.
    if (dataSize + kWavHeaderSize - 8 > kLimit || std::uint64_t{sampleRate} * kBlockAlign > kLimit)
        throw std::length_error("EncodeWav: sound too long for a WAV file");

    std::vector<std::uint8_t> out;
    out.reserve(kWavHeaderSize + dataSize);
    PutTag(out, "RIFF");
    PutU32(out, static_cast<std::uint32_t>(dataSize + kWavHeaderSize - 8));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, kChannels);
    PutU32(out, sampleRate);
    PutU32(out, sampleRate * kBlockAlign);
    PutU16(out, kBlockAlign);
    PutU16(out, kBits);
    PutTag(out, "data");
    PutU32(out, static_cast<std::uint32_t>(dataSize));
    for (std::int16_t s : samples) PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

bool WriteWavFile(const std::filesystem::path& path, std::span<const std::int16_t> samples,
                  std::string& error) {
    const std::vector<std::uint8_t> image = EncodeWav(samples);
    std::filesystem::path temp = path;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()),
                  static_cast<std::streamsize>(image.size()));
        // Closing flushes the buffer, so a full disk shows up in the test below; a failed open or
        // write is still recorded there as well.
        out.close();
        if (!out) {
            error = "cannot write " + temp.string();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The message is built first because the remove below overwrites ec.
        error = "cannot rename " + temp.string() + " to " + path.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace sfx
