// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "soundlib/wave_header.h"

namespace vxs {

namespace {

// Built byte by byte, so neither the machine's byte order nor the alignment of p matters.
std::uint16_t Le16(const unsigned char* p) noexcept {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened before its shift, as a top byte of 128 or more would overflow a signed int.
// The bytes 44 AC 00 00 (hex) give 44100.
std::uint32_t Le32(const unsigned char* p) noexcept {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

WaveHeader ReadWaveHeader(const unsigned char* header) noexcept {
    WaveHeader h;
    h.channels = Le16(header + 22);
    h.samplesPerSec = Le32(header + 24);
    h.blockAlign = Le16(header + 32);
    h.bitsPerSample = Le16(header + 34);
    h.dataSize = Le32(header + 40);
    return h;
}

BufferDesc DescribeBuffer(const WaveHeader& header) noexcept {
    BufferDesc desc;
    desc.flags = kCapsCtrlFrequency | kCapsCtrlPan | kCapsCtrlVolume | kCapsGlobalFocus;
    desc.bytes = header.dataSize;
    desc.format.formatTag = 1;
    // 0 channels become 1 and 6 become 2, while the block alignment below is kept as read.
    desc.format.channels = header.channels > 1 ? 2 : 1;
    desc.format.samplesPerSec = header.samplesPerSec;
    // For example, 44100 samples at 4 bytes a frame give 176400.
    desc.format.avgBytesPerSec = header.samplesPerSec * header.blockAlign;  // wraps like the 32-bit field
    desc.format.blockAlign = header.blockAlign;
    desc.format.bitsPerSample = header.bitsPerSample;
    return desc;
}

}  // namespace vxs
