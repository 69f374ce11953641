// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "soundlib/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

// OpenAL takes 16-bit samples in host order; WAV data is little-endian.
static_assert(std::endian::native == std::endian::little, "16-bit samples are passed on unswapped");

namespace vxs {

// Mapped buffers (OpenAL Soft's map-buffer extension): the samples are
// written straight into OpenAL's own storage, so a sound is held once.
using AlBitfield = unsigned int;
// Both bits go into the storage call as well as each map call: OpenAL grants a mapping only the
// access its storage was created with.
inline constexpr AlBitfield kMapWrite = 0x02;
inline constexpr AlBitfield kMapPersistent = 0x04;  // mapped while a source plays it
using BufferStorageFn = void(AL_APIENTRY*)(ALuint, ALenum, const ALvoid*, ALsizei, ALsizei, AlBitfield);
using MapBufferFn = void*(AL_APIENTRY*)(ALuint, ALsizei, ALsizei, AlBitfield);
using UnmapBufferFn = void(AL_APIENTRY*)(ALuint);

// Usable only as a set. One missing function makes Present() false, and buffers then keep their
// samples in memory_ and go through Upload().
struct MapBuffer {
    BufferStorageFn storage = nullptr;
    MapBufferFn map = nullptr;
    UnmapBufferFn unmap = nullptr;
    bool Present() const noexcept { return storage && map && unmap; }
};

// With a current context.
MapBuffer FindMapBuffer() noexcept {
    // Without the extension the three pointers stay null, which selects the copying path. The
    // extension query asks the current context, so Create() makes the context current first.
    MapBuffer m;
    if (!alIsExtensionPresent("AL_SOFT_map_buffer") && !alIsExtensionPresent("AL_SOFTX_map_buffer")) return m;
    m.storage = reinterpret_cast<BufferStorageFn>(alGetProcAddress("alBufferStorageSOFT"));
    m.map = reinterpret_cast<MapBufferFn>(alGetProcAddress("alMapBufferSOFT"));
    m.unmap = reinterpret_cast<UnmapBufferFn>(alGetProcAddress("alUnmapBufferSOFT"));
    return m;
}

// The opened output and its one context. Buffers share it with their device,
// so it closes when the last of them is released.
struct OutputContext {
    // Both handles are owned from construction on and are released only by the destructor.
    ALCdevice* device;
    ALCcontext* context;
    MapBuffer mapBuffer;  // found once the context is current

    OutputContext(ALCdevice* d, ALCcontext* c) noexcept : device(d), context(c) {}
    // The order matters: a context is taken off current before it is destroyed, and a device can
    // be closed only once its contexts are gone.
    ~OutputContext() {
        if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }
    OutputContext(const OutputContext&) = delete;
    OutputContext& operator=(const OutputContext&) = delete;

    // The AL calls act on whichever context is current, so methods call this before touching a
    // source or buffer. When the context is already current, nothing is switched.
    bool MakeCurrent() const noexcept {
        return alcGetCurrentContext() == context || alcMakeContextCurrent(context) == ALC_TRUE;
    }
};

namespace {

// The checks build on each other. Channels and bits are settled first, so blockAlign is at least 1
// * 8 / 8 = 1 by the time it serves as a divisor. For 16-bit stereo it must be 2 * 16 / 8 = 4, and
// a size of 1002 bytes is refused because 1002 % 4 = 2. The upper size limit also keeps the later
// casts to ALsizei and ALint from overflowing.
Result CheckDesc(const BufferDesc& desc) noexcept {
    const WaveFormat& f = desc.format;
    if (f.formatTag != 1) return kErrBadFormat;
    if (f.channels != 1 && f.channels != 2) return kErrBadFormat;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return kErrBadFormat;
    if (f.blockAlign != f.channels * f.bitsPerSample / 8) return kErrBadFormat;
    if (f.samplesPerSec < kMinSampleRate || f.samplesPerSec > kMaxSampleRate) return kErrBadFormat;
    if (desc.bytes == 0 || desc.bytes > kMaxBufferBytes) return kErrInvalidParam;
    if (desc.bytes % f.blockAlign != 0) return kErrInvalidParam;
    return kOk;
}

// Relies on CheckDesc() having passed: whatever is not mono counts as stereo, and whatever is not
// 8-bit counts as 16-bit.
ALenum AlFormat(const WaveFormat& f) noexcept {
    if (f.channels == 1) return f.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return f.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// Tells whether the piece lies within the block. A null piece is accepted only with 0 bytes, which
// is what Lock() hands out when the range does not wrap. Comparing with end - p avoids an overflow
// in p + bytes: for a block at 1000 of size 100, a piece at 1060 may have 40 bytes but not 41.
bool Inside(const void* base, std::size_t size, const void* part, std::uint32_t bytes) noexcept {
    if (!part) return bytes == 0;
    auto begin = reinterpret_cast<std::uintptr_t>(base);
    auto end = begin + size;
    auto p = reinterpret_cast<std::uintptr_t>(part);
    return p >= begin && p <= end && bytes <= end - p;
}

}  // namespace

AudioDevice::AudioDevice(std::shared_ptr<OutputContext> output) noexcept : output_(std::move(output)) {}

AudioDevice::~AudioDevice() = default;

// Opens device and context, makes the context current and looks up the mapping functions. The
// caller's old device is released first, so on failure the pointer is left null.
Result AudioDevice::Create(std::unique_ptr<AudioDevice>* device) noexcept {
    if (!device) return kErrInvalidParam;
    device->reset();
    // Whatever the reason (no backend, no card, the card busy), OpenAL only
    // says that the output could not be opened.
    ALCdevice* alcDevice = alcOpenDevice(nullptr);
    if (!alcDevice) return kErrNoDriver;

    ALCcontext* context = alcCreateContext(alcDevice, nullptr);
    if (!context) {
        // Read before the device is closed, since the error belongs to the device handle.
        ALCenum error = alcGetError(alcDevice);
        alcCloseDevice(alcDevice);
        switch (error) {
            case ALC_INVALID_DEVICE: return kErrNoDriver;
            case ALC_OUT_OF_MEMORY: return kErrOutOfMemory;
            case ALC_INVALID_VALUE: return kErrInvalidParam;
            default: return kErrGeneric;
        }
    }

    std::shared_ptr<OutputContext> output;
    try {
        output = std::make_shared<OutputContext>(alcDevice, context);
    } catch (...) {
        // No OutputContext took ownership, so both handles have to be released by hand here.
        alcDestroyContext(context);
        alcCloseDevice(alcDevice);
        return kErrOutOfMemory;
    }
    // From here on a failure needs no cleanup: dropping output destroys the context and closes the
    // device.
    if (!output->MakeCurrent()) return kErrGeneric;
    output->mapBuffer = FindMapBuffer();
    // Clears an error the lookup may have left, so that a later check does not take it for its
    // own.
    alGetError();

    device->reset(new (std::nothrow) AudioDevice(std::move(output)));
    return *device ? kOk : kErrOutOfMemory;
}

Result AudioDevice::SetCooperativeLevel(void* /*window*/) noexcept { return kOk; }

// Builds the source, the OpenAL buffer and the silent memory, undoing the earlier steps when a
// later one fails. The buffer is not put on the source here; the first successful Unlock() does
// that, and until then Play() has nothing to start.
Result AudioDevice::CreateSoundBuffer(const BufferDesc& desc, std::unique_ptr<SoundBuffer>* buffer) noexcept {
    if (!buffer) return kErrInvalidParam;
    buffer->reset();
    if (Result r = CheckDesc(desc); r != kOk) return r;

    const MapBuffer& map = output_->mapBuffer;
    // 8-bit samples are unsigned with their midpoint at 0x80, while 16-bit samples are signed and
    // rest at 0.
    const std::uint8_t silence = desc.format.bitsPerSample == 8 ? 0x80 : 0x00;
    std::vector<std::uint8_t> memory;
    // Allocated only for the copying path. Leaving it empty in the other case is what makes
    // Mapped() true.
    if (!map.Present()) {
        try {
            memory.assign(desc.bytes, silence);
        } catch (...) {
            return kErrOutOfMemory;
        }
    }

    if (!output_->MakeCurrent()) return kErrGeneric;
    // OpenAL keeps the first error until it is read, so the old one is cleared to let the next
    // check speak for alGenSources alone.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return kErrOutOfMemory;  // also the source limit
    ALuint alBuffer = 0;
    alGenBuffers(1, &alBuffer);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &source);
        return kErrOutOfMemory;
    }
    if (map.Present()) {
        // OpenAL's storage is the buffer's memory, silent until written.
        const auto size = static_cast<ALsizei>(desc.bytes);
        map.storage(alBuffer, AlFormat(desc.format), nullptr, size, static_cast<ALsizei>(desc.format.samplesPerSec),
                    kMapWrite | kMapPersistent);
        // Kept in a variable because reading clears it, and the failure branch still needs it to
        // tell lack of memory from other causes.
        const ALenum error = alGetError();
        void* bytes = error == AL_NO_ERROR ? map.map(alBuffer, 0, size, kMapWrite | kMapPersistent) : nullptr;
        if (!bytes) {
            alDeleteBuffers(1, &alBuffer);
            alDeleteSources(1, &source);
            alGetError();
            return error == AL_OUT_OF_MEMORY ? kErrOutOfMemory : kErrGeneric;
        }
        // New storage created without data has undefined contents, so the silence is written
        // explicitly.
        std::memset(bytes, silence, desc.bytes);
        map.unmap(alBuffer);
    }
    // No distance attenuation or panning: the sound plays as it is.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alGetError();

    // Sharing output_ lets the buffer outlive its AudioDevice with the context still open.
    buffer->reset(new (std::nothrow) SoundBuffer(output_, desc, std::move(memory), source, alBuffer));
    if (!*buffer) {
        alDeleteSources(1, &source);
        alDeleteBuffers(1, &alBuffer);
        return kErrOutOfMemory;
    }
    return kOk;
}

SoundBuffer::SoundBuffer(std::shared_ptr<OutputContext> output, const BufferDesc& desc,
                         std::vector<std::uint8_t> memory, unsigned source, unsigned buffer) noexcept
    : output_(std::move(output)), desc_(desc), memory_(std::move(memory)), source_(source), buffer_(buffer) {}

// The source goes first because OpenAL refuses to delete a buffer that is still on a source.
// output_ is released after this body, so the last buffer may close the device.
SoundBuffer::~SoundBuffer() {
    if (!MakeCurrent()) return;
    if (locked_ && Mapped()) output_->mapBuffer.unmap(buffer_);
    alDeleteSources(1, &source_);  // stops it
    alDeleteBuffers(1, &buffer_);
    alGetError();
}

bool SoundBuffer::MakeCurrent() const noexcept { return output_->MakeCurrent(); }

// Starts from AL_INITIAL, so a failed query counts as not playing.
int SoundBuffer::SourceState() const noexcept {
    ALint state = AL_INITIAL;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state;
}

Result SoundBuffer::Lock(std::uint32_t offset, std::uint32_t bytes, void** part1, std::uint32_t* bytes1,
                         void** part2, std::uint32_t* bytes2, std::uint32_t flags) noexcept {
    if (!part1 || !bytes1 || (part2 && !bytes2)) return kErrInvalidParam;
    // One lock at a time: a second would overwrite lockBase_, against which Unlock() checks the
    // pieces.
    if (locked_) return kErrInvalidCall;
    const std::uint32_t size = desc_.bytes;
    if (flags & kLockEntireBuffer) {
        bytes = size;
        offset = 0;
    } else if (flags & kLockFromWriteCursor) {
        std::uint32_t play = 0;
        // Only the write position is wanted as the offset; play just receives the other value.
        if (Result r = GetCurrentPosition(&play, &offset); r != kOk) return r;
    }
    if (bytes == 0 || bytes > size || offset >= size) return kErrInvalidParam;

    std::uint8_t* base = memory_.data();
    if (Mapped()) {
        if (!MakeCurrent()) return kErrGeneric;
        alGetError();
        // The whole buffer is mapped, not just the range, so that a wrapped second piece can start
        // at the same base.
        base = static_cast<std::uint8_t*>(output_->mapBuffer.map(buffer_, 0, static_cast<ALsizei>(size),
                                                                  kMapWrite | kMapPersistent));
        if (!base) return kErrGeneric;
    }
    // With a size of 1000, offset 800 and 300 bytes, the first piece has min(300, 200) = 200 bytes
    // and the second the remaining 100 from the start.
    const std::uint32_t first = std::min(bytes, size - offset);
    lockBase_ = base;
    *part1 = base + offset;
    *bytes1 = first;
    if (part2) {
        *part2 = first < bytes ? base : nullptr;
        *bytes2 = bytes - first;
    }
    locked_ = true;
    return kOk;
}

// Pieces that fail the check leave the lock in place, so the caller can try again with the right
// ones. Then either Upload() copies the memory to OpenAL, or the mapping is ended and, the first
// time, the buffer is put on the source.
Result SoundBuffer::Unlock(void* part1, std::uint32_t bytes1, void* part2, std::uint32_t bytes2) noexcept {
    if (!locked_) return kErrInvalidCall;
    if (!Mapped()) {
        if (!Inside(memory_.data(), memory_.size(), part1, bytes1) ||
            !Inside(memory_.data(), memory_.size(), part2, bytes2))
            return kErrInvalidParam;
        locked_ = false;
        return Upload();
    }
    if (!Inside(lockBase_, desc_.bytes, part1, bytes1) || !Inside(lockBase_, desc_.bytes, part2, bytes2))
        return kErrInvalidParam;
    if (!MakeCurrent()) return kErrGeneric;
    alGetError();
    output_->mapBuffer.unmap(buffer_);
    locked_ = false;
    lockBase_ = nullptr;
    if (alGetError() != AL_NO_ERROR) return kErrGeneric;
    if (attached_) return kOk;  // written in place, playing or not
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_));
    if (alGetError() != AL_NO_ERROR) return kErrGeneric;
    attached_ = true;
    // A position set before the first write could not be given to a source without a buffer, so it
    // is applied now.
    if (pendingPosition_ != 0) alSourcei(source_, AL_BYTE_OFFSET, static_cast<ALint>(pendingPosition_));
    return alGetError() == AL_NO_ERROR ? kOk : kErrGeneric;
}

// Dependable because CheckDesc() refuses a size of 0: memory_ is empty only when it was never
// allocated.
bool SoundBuffer::Mapped() const noexcept { return memory_.empty(); }

Result SoundBuffer::Upload() noexcept {
    if (!MakeCurrent()) return kErrGeneric;
    alGetError();
    // OpenAL refuses new data for a buffer on a source: take it off and put
    // it back, keeping the position and whether it plays.
    std::uint32_t resumeAt = pendingPosition_;
    bool wasPlaying = false;
    if (attached_) {
        const int state = SourceState();
        if (state == AL_PLAYING || state == AL_PAUSED) {
            ALint offset = 0;
            // Must be read before the stop below, which resets the offset.
            alGetSourcei(source_, AL_BYTE_OFFSET, &offset);
            resumeAt = offset > 0 ? static_cast<std::uint32_t>(offset) : 0;
            wasPlaying = state == AL_PLAYING;
        }
        // OpenAL does not let the buffer of a playing or paused source be changed, so the source
        // is stopped before it is detached.
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        attached_ = false;
    }
    alBufferData(buffer_, AlFormat(desc_.format), memory_.data(), static_cast<ALsizei>(memory_.size()),
                 static_cast<ALsizei>(desc_.format.samplesPerSec));
    if (ALenum error = alGetError(); error != AL_NO_ERROR)
        return error == AL_OUT_OF_MEMORY ? kErrOutOfMemory : kErrGeneric;
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_));
    if (alGetError() != AL_NO_ERROR) return kErrGeneric;
    attached_ = true;

    // A source that was paused is now stopped with an offset set, so the position is kept here for
    // GetCurrentPosition() and the next Play().
    pendingPosition_ = resumeAt;
    if (resumeAt != 0) alSourcei(source_, AL_BYTE_OFFSET, static_cast<ALint>(resumeAt));
    if (wasPlaying) {
        alSourcePlay(source_);
        pendingPosition_ = 0;
    }
    return alGetError() == AL_NO_ERROR ? kOk : kErrGeneric;
}

Result SoundBuffer::Play(bool looping) noexcept {
    // Remembered because GetStatus() reports looping from this field, not from OpenAL.
    looping_ = looping;
    if (!attached_) return kOk;  // nothing written yet: silence
    if (!MakeCurrent()) return kErrGeneric;
    alGetError();
    alSourcei(source_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    // A paused source goes on where it was, a stopped one starts at 0 or at
    // the offset set while it was stopped.
    if (SourceState() != AL_PLAYING) {
        alSourcePlay(source_);
        // The offset has been used up; when the sound ends by itself, the position reads 0 again.
        pendingPosition_ = 0;
    }
    return alGetError() == AL_NO_ERROR ? kOk : kErrGeneric;
}

Result SoundBuffer::Stop() noexcept {
    if (!attached_) return kOk;
    if (!MakeCurrent()) return kErrGeneric;
    alGetError();
    // Pausing rather than stopping is what keeps the position, as alSourceStop would lose it.
    if (SourceState() == AL_PLAYING) alSourcePause(source_);
    return alGetError() == AL_NO_ERROR ? kOk : kErrGeneric;
}

Result SoundBuffer::GetStatus(std::uint32_t* status) noexcept {
    if (!status) return kErrInvalidParam;
    *status = 0;
    if (!attached_) return kOk;
    if (!MakeCurrent()) return kErrGeneric;
    // A paused source reports 0 like a stopped one; the looping bit appears only together with the
    // playing bit.
    if (SourceState() == AL_PLAYING) *status = kStatusPlaying | (looping_ ? kStatusLooping : 0);
    return kOk;
}

Result SoundBuffer::GetCurrentPosition(std::uint32_t* play, std::uint32_t* write) noexcept {
    if (!play && !write) return kErrInvalidParam;
    std::uint32_t position = pendingPosition_;
    if (attached_) {
        if (!MakeCurrent()) return kErrGeneric;
        alGetError();
        const int state = SourceState();
        // Only in these two states does the source report a meaningful offset; otherwise
        // pendingPosition_ holds the answer.
        if (state == AL_PLAYING || state == AL_PAUSED) {
            ALint offset = 0;
            alGetSourcei(source_, AL_BYTE_OFFSET, &offset);
            position = offset > 0 ? static_cast<std::uint32_t>(offset) : 0;
        }
        if (alGetError() != AL_NO_ERROR) return kErrGeneric;
    }
    if (play) *play = position;
    if (write) *write = position;
    return kOk;
}

Result SoundBuffer::SetCurrentPosition(std::uint32_t position) noexcept {
    if (position >= desc_.bytes) return kErrInvalidParam;
    // Keeps the position on a sample frame: with a block of 4, 4001 becomes 4000.
    position -= position % desc_.format.blockAlign;
    if (!attached_) {
        pendingPosition_ = position;
        return kOk;
    }
    if (!MakeCurrent()) return kErrGeneric;
    alGetError();
    const int state = SourceState();
    alSourcei(source_, AL_BYTE_OFFSET, static_cast<ALint>(position));
    if (alGetError() != AL_NO_ERROR) return kErrInvalidParam;
    // A playing or paused source keeps track of the new offset itself, so it is recorded here only
    // for the other states.
    if (state != AL_PLAYING && state != AL_PAUSED) pendingPosition_ = position;
    return kOk;
}

Result SoundBuffer::SetVolume(std::int32_t volume) noexcept {
    if (!(desc_.flags & kCapsCtrlVolume)) return kErrControlUnavail;
    if (volume > kVolumeMax || volume < kVolumeMin) return kErrInvalidParam;
    if (!MakeCurrent()) return kErrGeneric;
    // -2000 gives 10^-1 = 0.1. The minimum is treated apart because the formula would give
    // 0.00001, not true silence.
    const float gain = volume == kVolumeMin ? 0.0f : static_cast<float>(std::pow(10.0, volume / 2000.0));
    alGetError();
    alSourcef(source_, AL_GAIN, gain);
    return alGetError() == AL_NO_ERROR ? kOk : kErrGeneric;
}

}  // namespace vxs
