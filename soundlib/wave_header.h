// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The canonical 44-byte WAV header, read at its fixed offsets (little-endian)
// without walking the chunk list or checking any tag:
//
//   offset  size  field
//    0       4    "RIFF"               not read
//    4       4    RIFF chunk size      not read
//    8       4    "WAVE"               not read
//   12       4    "fmt "               not read
//   16       4    format chunk size    not read (16 assumed)
//   20       2    format tag           not read (PCM assumed)
//   22       2    channels             more than 1 means stereo
//   24       4    samples per second
//   28       4    bytes per second     not read (recomputed)
//   32       2    block alignment
//   34       2    bits per sample
//   36       4    "data"               not read
//   40       4    data size            bytes of samples from offset 44 on

#include <cstddef>
#include <cstdint>

#include "soundlib/audio_device.h"

namespace vxs {

inline constexpr std::size_t kWaveHeaderSize = 44;

struct WaveHeader {
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint32_t dataSize = 0;
};

// header points at kWaveHeaderSize bytes.
WaveHeader ReadWaveHeader(const unsigned char* header) noexcept;

// The buffer for the header's sound: volume, frequency and pan controls,
// global focus, PCM with 1 or 2 channels and the header's own rate, block
// alignment, sample size and data size. Whether the device can play it is
// the device's to say.
BufferDesc DescribeBuffer(const WaveHeader& header) noexcept;

}  // namespace vxs
