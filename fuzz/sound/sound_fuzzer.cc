// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Drives the sound library's C interface with a fuzzed WAV image: a buffer
// from memory and one from a file, then position, volume, play, stop and
// destroy on both. The library is initialised once (on OpenAL's silent
// output) and every input leaves its table empty again.
//
// Input: an 8-byte control block, then the WAV image.
//   0..3  int32 play position
//   4..5  int16 volume
//   6     flags: bits 0-1 play mode (3 means 0xFFFF), bits 2-3 bytes cut
//         from the image's end for MemSize, bit 4 a null MemPointer,
//         bit 5 a negative buffer number
//   7     buffer number (0 to 255; 255 lies outside the table)

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "soundlib/vxsound.h"

namespace {

constexpr std::size_t kControlSize = 8;

struct Setup {
    std::string file;

    Setup() {
        setenv("ALSOFT_DRIVERS", "null", 1);
        char pattern[] = "/tmp/vxs-fuzz-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd < 0) std::abort();
        close(fd);
        file = pattern;
        if (VxsDll_InitDsound(nullptr) != 255) {
            std::fprintf(stderr, "no audio output: %s\n", VxsDll_GetLastErrorMessage());
            std::abort();
        }
    }
    ~Setup() {
        VxsDll_DeinitDsound();
        std::remove(file.c_str());
    }
};

Setup& Environment() {
    static Setup setup;
    return setup;
}

// The last-error text is terminated within its 256 bytes.
void CheckErrorText() {
    const char* text = VxsDll_GetLastErrorMessage();
    if (!text || !std::memchr(text, 0, 256)) std::abort();
}

void Expect(bool ok) {
    CheckErrorText();
    if (!ok) std::abort();
}

bool OneOf(std::int32_t value, std::initializer_list<std::int32_t> allowed) {
    for (std::int32_t a : allowed)
        if (value == a) return true;
    return false;
}

template <typename T>
T Read(const std::uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void Exercise(std::int32_t number, bool created, std::int32_t position, std::int32_t volume,
              std::int32_t mode) {
    const std::int32_t missing = created ? 0 : -2;
    const std::int32_t pos = VxsDll_GetSoundBufferPosition(number);
    Expect(created ? OneOf(pos, {0, -100}) : pos == -2);
    const std::int32_t set = VxsDll_SetSoundBufferPosition(number, position);
    Expect(created ? OneOf(set, {0, -3}) : set == -2);
    const std::int32_t vol = VxsDll_SetSoundBufferVolume(number, volume);
    Expect(created ? OneOf(vol, {0, -3, -4}) : vol == -2);
    const bool validMode = mode == 0 || mode == 1;
    Expect(VxsDll_PlaySoundBuffer(number, mode) == (created && !validMode ? -3 : missing));
    Expect(VxsDll_StopSoundBuffer(number) == missing);
    Expect(VxsDll_PlaySoundBuffer(number, mode) == (created && !validMode ? -3 : missing));
    Expect(VxsDll_StopAllSounds() == 0);
    Expect(VxsDll_DestroySoundBuffer(number) == missing);
    Expect(VxsDll_DestroySoundBuffer(number) == -2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup& env = Environment();
    if (size < kControlSize) return 0;
    const std::int32_t position = Read<std::int32_t>(data);
    const std::int32_t volume = Read<std::int16_t>(data + 4);
    const std::uint8_t flags = data[6];
    const std::int32_t mode = (flags & 3) == 3 ? 0xFFFF : flags & 3;
    const std::int32_t cut = (flags >> 2) & 3;
    std::int32_t number = data[7];
    if (flags & 0x20) number = -1 - number;
    const std::uint8_t* image = data + kControlSize;
    const std::size_t imageSize = size - kControlSize;
    const bool inTable = number >= 0 && number < 255;

    // From memory: a copy of exactly MemSize bytes, so that any read past
    // the image is the library's.
    const std::int32_t memSize = static_cast<std::int32_t>(imageSize) - cut;
    void* copy = std::malloc(memSize > 0 ? static_cast<std::size_t>(memSize) : 1);
    if (!copy) std::abort();
    if (memSize > 0) std::memcpy(copy, image, static_cast<std::size_t>(memSize));
    const void* pointer = (flags & 0x10) ? nullptr : copy;
    const std::int32_t fromMemory = VxsDll_CreateSoundBuffer(number, pointer, memSize);
    std::free(copy);
    if (!inTable)
        Expect(fromMemory == -2);
    else if (memSize <= 0)
        Expect(fromMemory == -3);
    else if (!pointer)
        Expect(fromMemory == -4);
    else
        Expect(fromMemory == number || OneOf(fromMemory, {-3, -5, -6}));
    // A buffer whose filling failed stays under its number (-6).
    const bool memoryBuffer = inTable && (fromMemory == number || fromMemory == -6);
    Exercise(number, memoryBuffer, position, volume, mode);

    // From a file: the same image on disk.
    const std::int32_t fileNumber = inTable ? (number + 1) % 255 : number;
    {
        std::FILE* out = std::fopen(env.file.c_str(), "wb");
        if (!out) std::abort();
        if (imageSize && std::fwrite(image, 1, imageSize, out) != imageSize) std::abort();
        if (std::fclose(out) != 0) std::abort();
    }
    const std::int32_t fromFile = VxsDll_CreateSoundBufferFromWaveFile(fileNumber, env.file.c_str());
    Expect(inTable ? (fromFile == fileNumber || fromFile == -1) : fromFile == -3);
    // A file whose samples could not be read may leave its buffer behind.
    const bool fileBuffer = inTable && fromFile == fileNumber;
    if (inTable && !fileBuffer) {
        const std::int32_t left = VxsDll_DestroySoundBuffer(fileNumber);
        Expect(left == 0 || left == -2);
    }
    Exercise(fileNumber, fileBuffer, position, volume, mode);
    Expect(VxsDll_GetDsoundInfo(2) == 1);
    return 0;
}
