// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Reading RIFF WAVE files as other programs write them: the chunk list is
// walked, "fmt " and "data" are taken wherever they stand, other chunks are
// skipped. Integer PCM of 8, 16, 24 or 32 bits and any channel count.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sfx {

struct PcmWav {
    std::uint32_t sampleRate = 0;
    std::uint16_t channels = 0;
    std::uint16_t bitsPerSample = 0;
    std::vector<float> samples;  // interleaved frames, full scale = 1.0

    std::size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

// std::nullopt with error set for anything that is not a complete PCM WAV:
// wrong tags, a chunk that runs past the end of the file or of the RIFF
// chunk, a missing or short format chunk, a compressed format.
std::optional<PcmWav> ParseWav(std::span<const std::uint8_t> bytes, std::string& error);

// The average of the channels of every frame.
std::vector<float> MixToMono(const PcmWav& wav);

}  // namespace sfx
