// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A small audio device layer over OpenAL Soft, shaped like the DirectSound
// objects the buffer table was designed around: a device for the default
// output and secondary buffers that each hold one whole sound in their own
// memory. A buffer is written through Lock/Unlock (Unlock hands the memory to
// OpenAL), plays once or looped from its current position, stops keeping that
// position, and is attenuated in hundredths of a decibel.
//
// Where OpenAL offers mapped buffers, a buffer's memory is OpenAL's own
// storage and a sound is held once; otherwise the buffer keeps a copy that
// Unlock hands over. Nothing here throws. All calls are expected from one
// thread; OpenAL mixes in the background by itself.

#include <cstdint>
#include <memory>
#include <vector>

namespace vxs {

// Result codes; failures carry the values DirectSound gives the same
// conditions, so that a caller can pass them on unchanged.
using Result = std::int32_t;
inline constexpr Result kOk = 0;
inline constexpr Result kErrAllocated = static_cast<Result>(0x8878000Au);
inline constexpr Result kErrControlUnavail = static_cast<Result>(0x8878001Eu);
inline constexpr Result kErrInvalidCall = static_cast<Result>(0x88780032u);
inline constexpr Result kErrBadFormat = static_cast<Result>(0x88780064u);
inline constexpr Result kErrNoDriver = static_cast<Result>(0x88780078u);
inline constexpr Result kErrNoAggregation = static_cast<Result>(0x80040110u);
inline constexpr Result kErrInvalidParam = static_cast<Result>(0x80070057u);
inline constexpr Result kErrOutOfMemory = static_cast<Result>(0x8007000Eu);
inline constexpr Result kErrGeneric = static_cast<Result>(0x80004005u);

// PCM format of a buffer (the 16-byte wave format layout).
struct WaveFormat {
    std::uint16_t formatTag = 1;  // 1 = PCM, the only one taken
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

// Buffer capability flags.
inline constexpr std::uint32_t kCapsCtrlFrequency = 0x20;
inline constexpr std::uint32_t kCapsCtrlPan = 0x40;
inline constexpr std::uint32_t kCapsCtrlVolume = 0x80;
inline constexpr std::uint32_t kCapsGlobalFocus = 0x8000;  // OpenAL never loses focus

struct BufferDesc {
    std::uint32_t flags = 0;
    std::uint32_t bytes = 0;  // the whole sound; a multiple of the block alignment
    WaveFormat format;
};

// Formats a buffer takes: PCM, 1 or 2 channels, 8-bit unsigned or 16-bit
// signed samples, a block alignment of channels * bits / 8, 100 to 200000
// samples per second, and 1 to kMaxBufferBytes bytes.
inline constexpr std::uint32_t kMinSampleRate = 100;
inline constexpr std::uint32_t kMaxSampleRate = 200000;
inline constexpr std::uint32_t kMaxBufferBytes = 0x0FFFFFFF;

// GetStatus bits.
inline constexpr std::uint32_t kStatusPlaying = 1;
inline constexpr std::uint32_t kStatusLooping = 4;

// Lock flags.
inline constexpr std::uint32_t kLockFromWriteCursor = 1;
inline constexpr std::uint32_t kLockEntireBuffer = 2;

// Attenuation in hundredths of a decibel.
inline constexpr std::int32_t kVolumeMax = 0;
inline constexpr std::int32_t kVolumeMin = -10000;  // silence

class SoundBuffer;
struct OutputContext;

class AudioDevice {
public:
    // Opens the default output. kErrNoDriver when there is no output to open.
    static Result Create(std::unique_ptr<AudioDevice>* device) noexcept;

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The normal level: the output is shared with other programs, which is
    // all OpenAL does. Any window, including none, is accepted.
    Result SetCooperativeLevel(void* window) noexcept;

    // A stopped buffer at position 0 holding silence until it is written.
    Result CreateSoundBuffer(const BufferDesc& desc, std::unique_ptr<SoundBuffer>* buffer) noexcept;

private:
    explicit AudioDevice(std::shared_ptr<OutputContext> output) noexcept;
    std::shared_ptr<OutputContext> output_;
};

// Releasing (destroying) a buffer silences it at once. A buffer keeps its
// device's output open until it is released.
class SoundBuffer {
public:
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Write access to bytes [offset, offset + bytes) of the buffer, as one
    // piece or, where the range runs past the end, two (the second from the
    // start). kLockFromWriteCursor takes the current position as offset,
    // kLockEntireBuffer the whole buffer. part2/bytes2 may be null; the lock
    // then ends with the first piece.
    Result Lock(std::uint32_t offset, std::uint32_t bytes, void** part1, std::uint32_t* bytes1,
                void** part2, std::uint32_t* bytes2, std::uint32_t flags) noexcept;
    // Ends the lock and hands the buffer's memory to the output. A playing
    // buffer goes on from its position.
    Result Unlock(void* part1, std::uint32_t bytes1, void* part2, std::uint32_t bytes2) noexcept;

    // Starts playing at the current position. Played once, the buffer stops
    // by itself at its end and is back at position 0. On a playing buffer it
    // only switches between once and looped.
    Result Play(bool looping) noexcept;
    // Stops and keeps the position; the next Play goes on from there.
    Result Stop() noexcept;
    Result GetStatus(std::uint32_t* status) noexcept;
    // Position in bytes; the write position is the play position, as the
    // whole memory of the buffer may be written at any time.
    Result GetCurrentPosition(std::uint32_t* play, std::uint32_t* write) noexcept;
    // Below the buffer size; rounded down to a whole block. On a playing or
    // stopped buffer it applies at once, to the sound or to the next Play.
    Result SetCurrentPosition(std::uint32_t position) noexcept;
    // kVolumeMin to kVolumeMax; gain 10^(volume / 2000), kVolumeMin silent.
    Result SetVolume(std::int32_t volume) noexcept;

private:
    friend class AudioDevice;
    SoundBuffer(std::shared_ptr<OutputContext> output, const BufferDesc& desc,
                std::vector<std::uint8_t> memory, unsigned source, unsigned buffer) noexcept;
    bool MakeCurrent() const noexcept;
    int SourceState() const noexcept;
    // The samples live in OpenAL's storage (no memory of our own).
    bool Mapped() const noexcept;
    Result Upload() noexcept;

    std::shared_ptr<OutputContext> output_;
    BufferDesc desc_;
    std::vector<std::uint8_t> memory_;  // empty when OpenAL's storage is mapped
    std::uint8_t* lockBase_ = nullptr;   // the mapped storage while locked
    unsigned source_;  // ALuint
    unsigned buffer_;  // ALuint
    bool attached_ = false;  // the OpenAL buffer holds the memory and sits on the source
    bool locked_ = false;
    bool looping_ = false;
    // Position for the next Play of a buffer that is not playing or paused
    // (OpenAL reads such an offset back as 0 until it applies).
    std::uint32_t pendingPosition_ = 0;
};

}  // namespace vxs
