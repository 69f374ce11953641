// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/sfx/wav_reader.h"

#include <cstring>

namespace sfx {

namespace {

// Decodes a WAV file held in memory into float samples between -1 and 1, and averages the channels
// into one on request. ParseWav checks the RIFF header, walks the chunks to find format and data,
// and validates the format before it divides by the block size or decodes a sample. The small
// readers assemble little-endian values byte by byte, so neither alignment nor host byte order
// matters. They check no bounds; ParseWav makes sure beforehand that the bytes exist.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Each byte is widened before its shift; as a plain int, a top byte of 128 or more would reach the
// sign bit.
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

bool IsTag(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// Unprintable bytes become '?', so a damaged tag cannot garble the error message.
std::string TagText(const std::uint8_t* p) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += (p[i] >= 0x20 && p[i] < 0x7F) ? static_cast<char>(p[i]) : '?';
    return s;
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// 8-bit samples are unsigned around 128, so 0 gives -1 and 128 gives 0; the wider ones are signed.
// The default case means 32 bits, as ParseWav admits no other size.
float DecodeSample(const std::uint8_t* p, std::uint16_t bits) {
    switch (bits) {
        case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16: return static_cast<std::int16_t>(U16(p)) / 32768.0f;
        case 24: {
            const std::uint32_t raw =
                std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
            // Shifting up and back copies the sign bit: FF FF FF becomes 0xFFFFFF00, which is
            // -256, and then -1.
            const std::int32_t v = static_cast<std::int32_t>(raw << 8) >> 8;
            return static_cast<float>(v / 8388608.0);
        }
        default: return static_cast<float>(static_cast<std::int32_t>(U32(p)) / 2147483648.0);
    }
}

}  // namespace

std::optional<PcmWav> ParseWav(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() < 12) {
        error = "WAV file too short for its RIFF header";
        return std::nullopt;
    }
    const std::uint8_t* base = bytes.data();
    if (!IsTag(base, "RIFF") || !IsTag(base + 8, "WAVE")) {
        error = "not a RIFF WAVE file";
        return std::nullopt;
    }
    // The stored size leaves out the first 8 bytes, so a file of 1044 bytes holds 1036. The sum is
    // 64 bits wide because a size near 2^32 would wrap. Bytes beyond riffEnd are ignored.
    const std::uint64_t riffEnd = 8 + std::uint64_t{U32(base + 4)};
    if (riffEnd > bytes.size()) {
        error = "WAV file truncated: the RIFF chunk claims " + std::to_string(riffEnd) +
                " bytes, the file has " + std::to_string(bytes.size());
        return std::nullopt;
    }

    const std::uint8_t* fmt = nullptr;
    std::uint32_t fmtSize = 0;
    const std::uint8_t* data = nullptr;
    std::uint32_t dataSize = 0;
    std::uint64_t pos = 12;
    // Each round moves past header, content and pad: a chunk of 5 bytes at 12 puts the next at 12
    // + 8 + 5 + 1 = 26.
    while (pos < riffEnd) {
        if (pos + 8 > riffEnd) {
            error = "WAV file truncated inside a chunk header at offset " + std::to_string(pos);
            return std::nullopt;
        }
        const std::uint8_t* chunk = base + pos;
        const std::uint32_t size = U32(chunk + 4);
        if (pos + 8 + size > riffEnd) {
            error = "WAV file truncated: chunk \"" + TagText(chunk) + "\" at offset " +
                    std::to_string(pos) + " runs past the end";
            return std::nullopt;
        }
        // The first chunk of each kind counts; later duplicates are skipped like unknown chunks.
        if (IsTag(chunk, "fmt ") && !fmt) {
            fmt = chunk + 8;
            fmtSize = size;
        } else if (IsTag(chunk, "data") && !data) {
            data = chunk + 8;
            dataSize = size;
        }
        // Chunks are word aligned; a missing pad byte after the last one is tolerated.
        pos += 8 + std::uint64_t{size} + (size & 1);
    }
    if (!fmt || !data) {
        error = fmt ? "WAV file has no data chunk" : "WAV file has no format chunk";
        return std::nullopt;
    }
    // The fields read below end at byte 16.
    if (fmtSize < 16) {
        error = "WAV format chunk too short";
        return std::nullopt;
    }

    std::uint16_t format = U16(fmt);
    // The first two bytes of the GUID carry the real format code. A shorter extensible chunk keeps
    // 0xFFFE and is refused below.
    if (format == kFormatExtensible && fmtSize >= 40) format = U16(fmt + 24);  // sub-format GUID
    PcmWav wav;
    wav.channels = U16(fmt + 2);
    wav.sampleRate = U32(fmt + 4);
    const std::uint16_t blockAlign = U16(fmt + 12);
    wav.bitsPerSample = U16(fmt + 14);
    if (format != kFormatPcm) {
        error = "WAV format " + std::to_string(format) + " is not integer PCM";
        return std::nullopt;
    }
    const std::uint16_t bits = wav.bitsPerSample;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        error = "WAV sample size of " + std::to_string(bits) + " bits not supported";
        return std::nullopt;
    }
    // Guards the division by blockAlign and the sample offsets: 16-bit stereo must have 2 * 2 = 4.
    // The product is computed as int, so a large one cannot wrap into a match.
    if (wav.channels == 0 || wav.sampleRate == 0 || blockAlign != wav.channels * (bits / 8)) {
        error = "WAV format chunk inconsistent (channels, rate or block alignment)";
        return std::nullopt;
    }

    // With 4-byte frames, 10 bytes of data give 2 frames.
    const std::size_t frames = dataSize / blockAlign;  // a partial last frame is dropped
    const std::size_t bytesPerSample = bits / 8;
    wav.samples.resize(frames * wav.channels);
    for (std::size_t i = 0; i < wav.samples.size(); ++i)
        wav.samples[i] = DecodeSample(data + i * bytesPerSample, bits);
    return wav;
}

// Samples are interleaved, so stereo frame 3 is samples 6 and 7. Averaging keeps the range, while
// opposite channels cancel out. The channel count must not be 0, which ParseWav ensures.
std::vector<float> MixToMono(const PcmWav& wav) {
    std::vector<float> mono(wav.Frames());
    for (std::size_t f = 0; f < mono.size(); ++f) {
        float sum = 0.0f;
        for (std::uint16_t c = 0; c < wav.channels; ++c) sum += wav.samples[f * wav.channels + c];
        mono[f] = sum / wav.channels;
    }
    return mono;
}

}  // namespace sfx
