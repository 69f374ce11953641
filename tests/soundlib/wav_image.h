// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// WAV images for the sound library's tests and benchmarks: PCM tones in a
// canonical 44-byte header, and little-endian field pokes to bend a header.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace vxstest {

struct PcmFormat {
    std::uint16_t channels = 1;
    std::uint32_t rate = 44100;
    std::uint16_t bits = 16;  // 8 (unsigned) or 16 (signed)
};

// A stretch of sine tone; amplitude relative to full scale.
struct ToneSegment {
    double seconds = 0.0;
    double frequency = 0.0;
    double amplitude = 0.5;
};

inline void PutLe16(std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value) {
    image[offset] = static_cast<std::uint8_t>(value);
    image[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutLe32(std::vector<std::uint8_t>& image, std::size_t offset, std::uint32_t value) {
    PutLe16(image, offset, value & 0xFFFF);
    PutLe16(image, offset + 2, value >> 16);
}

// Sample data of the segments one after the other, phase-continuous, the same
// on every channel.
inline std::vector<std::uint8_t> ToneData(const PcmFormat& f, const std::vector<ToneSegment>& segments) {
    std::vector<std::uint8_t> data;
    double phase = 0.0;
    for (const ToneSegment& s : segments) {
        const auto frames = static_cast<std::size_t>(std::lround(s.seconds * f.rate));
        for (std::size_t i = 0; i < frames; ++i) {
            const double v = s.amplitude * std::sin(phase);
            phase += 2.0 * std::numbers::pi * s.frequency / f.rate;
            for (int c = 0; c < f.channels; ++c) {
                if (f.bits == 8) {
                    data.push_back(static_cast<std::uint8_t>(std::lround(128.0 + 127.0 * v)));
                } else {
                    const auto sample = static_cast<std::int16_t>(std::lround(32767.0 * v));
                    data.push_back(static_cast<std::uint8_t>(sample & 0xFF));
                    data.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xFF));
                }
            }
        }
    }
    return data;
}

// A canonical header with consistent fields for format f, then the data.
inline std::vector<std::uint8_t> WavImage(const PcmFormat& f, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> image(44 + data.size());
    const std::uint32_t blockAlign = f.channels * f.bits / 8u;
    const auto put = [&](std::size_t offset, const char* tag) {
        for (int i = 0; i < 4; ++i) image[offset + i] = static_cast<std::uint8_t>(tag[i]);
    };
    put(0, "RIFF");
    PutLe32(image, 4, static_cast<std::uint32_t>(36 + data.size()));
    put(8, "WAVE");
    put(12, "fmt ");
    PutLe32(image, 16, 16);
    PutLe16(image, 20, 1);
    PutLe16(image, 22, f.channels);
    PutLe32(image, 24, f.rate);
    PutLe32(image, 28, f.rate * blockAlign);
    PutLe16(image, 32, blockAlign);
    PutLe16(image, 34, f.bits);
    put(36, "data");
    PutLe32(image, 40, static_cast<std::uint32_t>(data.size()));
    std::copy(data.begin(), data.end(), image.begin() + 44);
    return image;
}

inline std::vector<std::uint8_t> ToneImage(const PcmFormat& f, double seconds, double frequency = 600.0,
                                           double amplitude = 0.5) {
    return WavImage(f, ToneData(f, {{seconds, frequency, amplitude}}));
}

}  // namespace vxstest
