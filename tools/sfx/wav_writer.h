// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Writing sounds as PCM WAV with the canonical 44-byte header: "RIFF", "WAVE",
// a 16-byte "fmt " chunk, "data", then the samples, nothing else.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace sfx {

constexpr std::uint32_t kSampleRate = 22050;
constexpr std::size_t kWavHeaderSize = 44;

// The whole file image of 16-bit mono samples at sampleRate.
// Throws std::length_error when the data would not fit the 32-bit sizes.
std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples,
                                    std::uint32_t sampleRate = kSampleRate);

// Writes EncodeWav(samples) to path through a temporary file in the same
// folder, so that a reader never sees half a file. False with error set when
// the file cannot be written.
bool WriteWavFile(const std::filesystem::path& path, std::span<const std::int16_t> samples,
                  std::string& error);

}  // namespace sfx
