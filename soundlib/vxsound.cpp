// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The fifteen exports: a table of 255 numbered buffers on one audio device,
// with every check, code and message of the interface. The messages are
// UTF-8 here; the last-error text holds them in Windows-1250.

#include "soundlib/vxsound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <string_view>

#include "soundlib/audio_device.h"
#include "soundlib/error_text.h"
#include "soundlib/wave_header.h"

namespace {

using vxs::AudioDevice;
using vxs::Result;
using vxs::SetErrorText;
using vxs::SoundBuffer;

// Valid numbers run from 0 to 254. VxsDll_InitDsound returns this count on success, as does
// VxsDll_GetDsoundInfo for query 0.
constexpr std::int32_t kBufferCount = 255;

// The flag and the device change together: VxsDll_InitDsound sets both and VxsDll_DeinitDsound
// clears both. Code past the initialised check therefore uses the device without a null test. A
// null entry in buffers means that the number is free.
struct LibraryState {
    bool initialised = false;
    std::unique_ptr<AudioDevice> device;
    std::array<std::unique_ptr<SoundBuffer>, kBufferCount> buffers;
};

// Never destroyed: nothing is released when the library is unloaded, only by
// VxsDll_DeinitDsound.
union StateStorage {
    // A union does not destroy its members by itself. The empty destructor has to be written out,
    // because a member with a destructor of its own would otherwise leave the union without a
    // usable one.
    LibraryState state;
    constexpr StateStorage() : state() {}
    ~StateStorage() {}
};
// constinit makes the build fail unless the state is set up at compile time, so the table is ready
// before any static constructor that might call an export.
constinit StateStorage g_storage;
LibraryState& lib = g_storage.state;

constexpr std::string_view kNotInitialised = ": Knihovna VXSound.dll není zinicializovaná";
constexpr std::string_view kBufferNumber = ": Buffer zadaného čísla ( ";
constexpr std::string_view kDoesNotExist = " ) neexistuje !";
constexpr std::string_view kAlreadyExists = " ) již existuje !";

// The terminal bell, as there is no system beep to ask for.
std::int32_t Beep() noexcept {
    // The open fails, and the result is 0, when the process has no controlling terminal.
    // O_NONBLOCK keeps a stalled terminal from holding the caller up.
    int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return 0;
    const bool sounded = write(fd, "\a", 1) == 1;
    close(fd);
    return sounded ? 1 : 0;
}

void SetNotInitialised(std::string_view function) noexcept { SetErrorText({function, kNotInitialised}); }

// "<function>: Buffer zadaného čísla ( " in "%s %d<tail>".
void SetBufferMessage(std::string_view function, std::int32_t number, std::string_view tail) noexcept {
    // The longest value, -2147483648, takes 11 characters, so to_chars always has room. It writes
    // no terminator, hence the explicit length below.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    // kBufferNumber already ends in a space, so the extra piece makes two before the number: for 7
    // the text reads "(  7 ) neexistuje !".
    SetErrorText({function, kBufferNumber, " ", std::string_view(digits, end - digits), tail});
}

// Must be tested before the table is indexed. The callers rely on || to skip the lookup for a
// number such as -1 or 255.
bool InTable(std::int32_t number) noexcept { return number >= 0 && number < kBufferCount; }

// The common checks of the operations on an existing buffer: the buffer, or
// null with the message set and code holding the result.
SoundBuffer* CheckedBuffer(std::string_view function, std::int32_t number, std::int32_t* code) noexcept {
    // This check comes first, so without initialisation even an impossible number gives -1 rather
    // than -2.
    if (!lib.initialised) {
        SetNotInitialised(function);
        *code = -1;
        return nullptr;
    }
    if (!InTable(number) || !lib.buffers[number]) {
        SetBufferMessage(function, number, kDoesNotExist);
        *code = -2;
        return nullptr;
    }
    // The table keeps ownership. The pointer is good until the number is destroyed or the library
    // is deinitialised, so it must not be kept between calls.
    return lib.buffers[number].get();
}

// The common checks of the two creating operations: true when the number is
// free; otherwise false with the message set and code holding the result
// (-1 not initialised, taken for a number outside the table or in use).
bool CheckedFreeNumber(std::string_view function, std::int32_t number, std::int32_t taken, std::int32_t* code) noexcept {
    if (!lib.initialised) {
        SetNotInitialised(function);
        *code = -1;
        return false;
    }
    if (!InTable(number) || lib.buffers[number]) {
        // The two refusals share one code and differ only in the text: number 255 is reported as
        // not existing, an occupied 5 as already existing.
        SetBufferMessage(function, number, InTable(number) ? kAlreadyExists : kDoesNotExist);
        *code = taken;
        return false;
    }
    return true;
}

// No exception leaves an export; nothing below is expected to throw.
template <class Body>
std::int32_t Guarded(std::string_view function, Body&& body) noexcept {
    // This function is noexcept, so an exception that got past the catch would end the process
    // instead of reaching the caller.
    try {
        return body();
    } catch (...) {
        SetErrorText({function, ": Interní chyba knihovny VXSound.DLL číslo 2 "});
        return -100;
    }
}

// One row of the table that turns a result of AudioDevice::Create into the export's code and its
// message.
struct InitFailure {
    Result result;
    std::int32_t code;
    std::string_view text;
};

// VxsDll_InitDsound searches this from the top. A result without a row falls through to -100, so a
// new device error needs a row here to get a code of its own. The texts already carry the function
// name and are used whole.
constexpr InitFailure kInitFailures[] = {
    {vxs::kErrAllocated, -2,
     "VxsDll_InitDsound:   Inicializace DirectSound:  Požadované zařízení (Zvuková karta - Wave výstup) se "
     "právě používá. Počkejte až se uvolní a poté zkuste provést akci znovu."},
    {vxs::kErrInvalidParam, -3, "VxsDll_InitDsound: Chybné parametry funkce DirectSoundCreate"},
    {vxs::kErrNoAggregation, -4, "VxsDll_InitDsound: AGGREGATION not supported"},
    {vxs::kErrNoDriver, -5,
     "VxsDll_InitDsound: Žádný zvukový ovladač požadovaného typu (Wave výstup) není k dispozici"},
    {vxs::kErrOutOfMemory, -6, "VxsDll_InitDsound: Není dostatek paměti pro inicializaci knihovny VXSound.Dll"},
};

// Copies the samples that follow the header into a new buffer: the pieces
// that Lock hands out, filled by fill(piece, bytes, offset in the data).
template <class Fill>
bool FillBuffer(SoundBuffer& buffer, std::uint32_t bytes, Fill&& fill) noexcept {
    void* part1 = nullptr;
    void* part2 = nullptr;
    std::uint32_t bytes1 = 0;
    std::uint32_t bytes2 = 0;
    // Nothing is held when Lock fails, so there is nothing to unlock on this path.
    if (buffer.Lock(0, bytes, &part1, &bytes1, &part2, &bytes2, vxs::kLockFromWriteCursor) != vxs::kOk)
        return false;
    bool filled = fill(part1, bytes1, 0);
    // The second piece continues where the first ended. If 1000 bytes are handed out as 600 and
    // 400, fill is called with 600 bytes at offset 0 and then 400 at offset 600. It is skipped
    // when the first piece failed or no second one was given.
    if (filled && part2) filled = fill(part2, bytes2, bytes1);
    // A failed fill passes zero lengths to Unlock, so no bytes are declared as written.
    if (!filled) bytes1 = bytes2 = 0;
    // Unlock stands before filled on purpose: with the operands swapped, a failed fill would skip
    // it and leave the buffer locked.
    return buffer.Unlock(part1, bytes1, part2, bytes2) == vxs::kOk && filled;
}

// Reads exactly bytes at offset; false on an error or at the end of the file.
bool ReadAt(int fd, void* out, std::size_t bytes, off_t offset) noexcept {
    auto* p = static_cast<unsigned char*>(out);
    while (bytes > 0) {
        // pread takes its own offset and may deliver less than asked. If 30 of 44 bytes arrive,
        // the next round asks for 14 at offset 30. Bytes read before a failure stay in out.
        const ssize_t n = pread(fd, p, bytes, offset);
        // A signal that interrupts the call is no error; the same range is asked for again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        bytes -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

// Owns one descriptor and closes it on every way out of the scope. A negative value from a failed
// open is accepted and left alone. Copying is disabled because two owners would close the same
// number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const noexcept { return fd_; }

private:
    int fd_;
};

// Loads the file into buffer `number`; false on any failure. A buffer that
// was created stays in the table even when filling it failed: what the file
// held is in it, the rest is silence.
bool LoadWaveFile(std::int32_t number, const char* fileName) noexcept {
    if (!fileName) return false;
    // Non-blocking open, so that a named pipe cannot hold the caller up; only
    // regular files are read.
    FileDescriptor file(open(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info {};
    // The type is checked on the open descriptor and not on the path, so the file that is checked
    // is the file that is read, even if the name is replaced meanwhile.
    if (file.get() < 0 || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;

    unsigned char bytes[vxs::kWaveHeaderSize];
    // A file below 44 bytes ends here, before a buffer exists, so its number stays free.
    if (!ReadAt(file.get(), bytes, sizeof bytes, 0)) return false;
    const vxs::WaveHeader header = vxs::ReadWaveHeader(bytes);

    std::unique_ptr<SoundBuffer> buffer;
    // The header has not been checked up to this point; a format that cannot be played is refused
    // here, with the table untouched.
    if (lib.device->CreateSoundBuffer(vxs::DescribeBuffer(header), &buffer) != vxs::kOk) return false;
    // From here on the number is taken, whatever the filling gives. If the header promises 1000
    // bytes and the file holds 600, the load fails, and another create under this number is
    // refused until VxsDll_DestroySoundBuffer frees it.
    lib.buffers[number] = std::move(buffer);
    const int fd = file.get();
    // Offsets from FillBuffer count from the first sample, so the header size is added: data
    // offset 600 is file offset 644.
    return FillBuffer(*lib.buffers[number], header.dataSize, [fd](void* piece, std::uint32_t n, std::uint32_t at) {
        return ReadAt(fd, piece, n, static_cast<off_t>(vxs::kWaveHeaderSize + at));
    });
}

}  // namespace

extern "C" {

// Works without initialisation and leaves the last-error text alone.
std::int32_t VxsDll_Beep(void) noexcept { return Beep(); }

std::int32_t VxsDll_InitDsound(void* window) noexcept {
    return Guarded("VxsDll_InitDsound", [&]() -> std::int32_t {
        if (lib.initialised) {
            SetErrorText({"VxsDll_InitDsound: Inicializace knihovny VXSound.dll již byla provedena"});
            return -1;
        }
        // The device is built in a local variable, so a failed creation leaves the library state
        // as it was and initialisation can be tried again.
        std::unique_ptr<AudioDevice> device;
        if (const Result r = AudioDevice::Create(&device); r != vxs::kOk) {
            for (const InitFailure& f : kInitFailures) {
                if (f.result == r) {
                    SetErrorText({f.text});
                    return f.code;
                }
            }
            SetErrorText({"VxsDll_InitDsound: Interní chyba knihovny VXSound.DLL číslo 1 "});
            return -100;
        }
        device->SetCooperativeLevel(window);
        for (auto& buffer : lib.buffers) buffer.reset();
        lib.device = std::move(device);
        lib.initialised = true;
        return kBufferCount;
    });
}

std::int32_t VxsDll_SetCooperativeLevel(void* window) noexcept {
    // The device pointer decides here, not the flag, and the device's own result code is passed
    // through.
    return lib.device ? lib.device->SetCooperativeLevel(window) : vxs::kErrInvalidCall;
}

std::int32_t VxsDll_DeinitDsound(void) noexcept {
    return Guarded("VxsDll_DeinitDsound", []() -> std::int32_t {
        if (!lib.initialised) {
            SetNotInitialised("VxsDll_DeinitDsound");
            return -1;
        }
        // The buffers go before the device that created them. Keep this order.
        for (auto& buffer : lib.buffers) buffer.reset();
        lib.device.reset();
        lib.initialised = false;
        return 0;
    });
}

std::int32_t VxsDll_GetDsoundInfo(std::int32_t query) noexcept {
    // Answered ahead of the common check, so a caller can ask about the state without causing an
    // error message.
    if (query == 2) return lib.initialised ? 1 : 0;
    if (!lib.initialised) {
        SetNotInitialised("VxsDll_GetDsoundInfo");
        return -1;
    }
    if (query == 0) return kBufferCount;
    SetErrorText({"VxsDll_GetDsoundInfo: Chybná hodnota parametrů fce"});
    return -2;
}

const char* VxsDll_GetLastErrorMessage(void) noexcept { return vxs::ErrorText(); }

std::int32_t VxsDll_CreateSoundBufferFromWaveFile(std::int32_t number, const char* fileName) noexcept {
    constexpr std::string_view kFunction = "VxsDll_CreateSoundBufferFromWaveFile";
    return Guarded(kFunction, [&]() -> std::int32_t {
        std::int32_t code = 0;
        // A taken or impossible number gives -3 here, while VxsDll_CreateSoundBuffer gives -2 for
        // the same case.
        if (!CheckedFreeNumber(kFunction, number, -3, &code)) return code;
        if (!LoadWaveFile(number, fileName)) {
            SetErrorText({"VxsDll_CreateSoundBufferFromWaveFile: Nepodařilo se načíst do paměti soubor: ", " ",
                          fileName ? std::string_view(fileName) : std::string_view()});
            return -1;
        }
        // Buffer 0 returns 0, so success is any result that is not negative.
        return number;
    });
}

std::int32_t VxsDll_DestroySoundBuffer(std::int32_t number) noexcept {
    return Guarded("VxsDll_DestroySoundBuffer", [&]() -> std::int32_t {
        std::int32_t code = 0;
        if (!CheckedBuffer("VxsDll_DestroySoundBuffer", number, &code)) return code;
        // Destroys the buffer and frees the number for another create.
        lib.buffers[number].reset();
        return 0;
    });
}

std::int32_t VxsDll_PlaySoundBuffer(std::int32_t number, std::int32_t mode) noexcept {
    return Guarded("VxsDll_PlaySoundBuffer", [&]() -> std::int32_t {
        std::int32_t code = 0;
        SoundBuffer* buffer = CheckedBuffer("VxsDll_PlaySoundBuffer", number, &code);
        if (!buffer) return code;
        // Checked after the buffer, so a wrong mode on an empty number gives -2, not -3.
        if (mode != 0 && mode != 1) {
            SetErrorText({"VxsDll_PlaySoundBuffer: Chybná hodnota parametru MODE", " "});
            return -3;
        }
        std::uint32_t status = 0;
        buffer->GetStatus(&status);
        // The mode is not applied to a buffer that is already playing: one that plays once does
        // not start looping on a call with mode 1. It has to be stopped first.
        if (status & vxs::kStatusPlaying) return 0;
        buffer->Play(mode == 1);
        return 0;
    });
}

std::int32_t VxsDll_StopSoundBuffer(std::int32_t number) noexcept {
    return Guarded("VxsDll_StopSoundBuffer", [&]() -> std::int32_t {
        std::int32_t code = 0;
        SoundBuffer* buffer = CheckedBuffer("VxsDll_StopSoundBuffer", number, &code);
        if (!buffer) return code;
        buffer->Stop();
        return 0;
    });
}

std::int32_t VxsDll_StopAllSounds(void) noexcept {
    return Guarded("VxsDll_StopAllSounds", []() -> std::int32_t {
        if (!lib.initialised) {
            SetNotInitialised("VxsDll_StopAllSounds");
            return -1;
        }
        for (auto& buffer : lib.buffers) {
            // Free numbers are skipped silently, so an empty table also gives 0.
            if (!buffer) continue;
            buffer->Stop();
            std::uint32_t status = 0;
            buffer->GetStatus(&status);
            // A buffer that still reports playing after the first Stop gets a second one.
            if (status & vxs::kStatusPlaying) buffer->Stop();
        }
        return 0;
    });
}

std::int32_t VxsDll_GetSoundBufferPosition(std::int32_t number) noexcept {
    return Guarded("VxsDll_GetSoundBufferPosition", [&]() -> std::int32_t {
        std::int32_t code = 0;
        SoundBuffer* buffer = CheckedBuffer("VxsDll_GetSoundBufferPosition", number, &code);
        if (!buffer) return code;
        std::uint32_t play = 0;
        std::uint32_t write = 0;
        // The call needs both variables, but the offsets are dropped; only its result counts.
        if (buffer->GetCurrentPosition(&play, &write) != vxs::kOk) {
            SetErrorText({"VxsDll_GetSoundBufferPosition: Nepodařilo se zjistit pozici v bufferu"});
            return -100;
        }
        return 0;
    });
}

std::int32_t VxsDll_SetSoundBufferPosition(std::int32_t number, std::int32_t position) noexcept {
    return Guarded("VxsDll_SetSoundBufferPosition", [&]() -> std::int32_t {
        std::int32_t code = 0;
        SoundBuffer* buffer = CheckedBuffer("VxsDll_SetSoundBufferPosition", number, &code);
        if (!buffer) return code;
        // The position is a byte offset of 32 bits: a negative one lies far
        // past the end.
        if (buffer->SetCurrentPosition(static_cast<std::uint32_t>(position)) != vxs::kOk) {
            Beep();
            SetErrorText({"VxsDll_SetSoundBufferPosition: Nepodařilo se nastavit pozici na požadovanou hodnotu"});
            return -3;
        }
        return 0;
    });
}

std::int32_t VxsDll_SetSoundBufferVolume(std::int32_t number, std::int32_t volume) noexcept {
    return Guarded("VxsDll_SetSoundBufferVolume", [&]() -> std::int32_t {
        std::int32_t code = 0;
        SoundBuffer* buffer = CheckedBuffer("VxsDll_SetSoundBufferVolume", number, &code);
        if (!buffer) return code;
        // The value goes on unchanged; its range is not checked here, and a refusal comes back as
        // the result.
        const Result r = buffer->SetVolume(volume);
        if (r == vxs::kOk) return 0;
        if (r == vxs::kErrControlUnavail) {
            SetErrorText({"VxsDll_SetSoundBufferVolume: Regulace hlasitosti není podporována"});
            return -3;
        }
        SetErrorText({"VxsDll_SetSoundBufferVolume: Nepodařilo se nastavit hlasitost na požadovanou hodnotu"});
        return -4;
    });
}

std::int32_t VxsDll_CreateSoundBuffer(std::int32_t number, const void* memPointer, std::int32_t memSize) noexcept {
    constexpr std::string_view kFunction = "VxsDll_CreateSoundBuffer";
    return Guarded(kFunction, [&]() -> std::int32_t {
        std::int32_t code = 0;
        if (!CheckedFreeNumber(kFunction, number, -2, &code)) return code;
        constexpr std::string_view kMemSize = "VxsDll_CreateSoundBuffer: Chybná hodnota parametru MemSize";
        // The sign must be checked before the cast below, which would turn -1 into 4294967295 and
        // let it pass both size checks. This also precedes the pointer check, so a null pointer
        // with size 0 gives -3.
        if (memSize <= 0) {
            SetErrorText({kMemSize, ") "});
            return -3;
        }
        if (!memPointer) {
            SetErrorText({"VxsDll_CreateSoundBuffer: Chybná hodnota parametru MemPointer", ") "});
            return -4;
        }
        const auto* image = static_cast<const unsigned char*>(memPointer);
        const auto size = static_cast<std::uint32_t>(memSize);
        // Keeps ReadWaveHeader inside the image and the subtraction below from wrapping under
        // zero.
        if (size < vxs::kWaveHeaderSize) {
            SetErrorText({kMemSize, ") "});
            return -3;
        }
        const vxs::WaveHeader header = vxs::ReadWaveHeader(image);
        // With memSize 1044 a data size of 1000 passes and 1001 is refused. Subtracting avoids a
        // sum with the header's value, which could wrap where size_t has 32 bits. Bytes after the
        // samples are ignored.
        if (size - vxs::kWaveHeaderSize < header.dataSize) {
            SetErrorText({kMemSize, ") "});
            return -3;
        }

        std::unique_ptr<SoundBuffer> buffer;
        if (lib.device->CreateSoundBuffer(vxs::DescribeBuffer(header), &buffer) != vxs::kOk) {
            SetErrorText({"VxsDll_CreateSoundBuffer: Nepodařilo se vytvořit buffer", ") "});
            return -5;
        }
        // Stored before it is filled, so after -6 the number stays occupied until it is destroyed.
        lib.buffers[number] = std::move(buffer);
        const unsigned char* samples = image + vxs::kWaveHeaderSize;
        // The copy itself cannot report failure, so -6 means that Lock or Unlock was refused. All
        // copying ends before the call returns.
        if (!FillBuffer(*lib.buffers[number], header.dataSize, [samples](void* piece, std::uint32_t n, std::uint32_t at) {
                std::memcpy(piece, samples + at, n);
                return true;
            })) {
            SetErrorText({"VxsDll_CreateSoundBuffer: Nepodařilo se načíst data do Bufferu", ") "});
            return -6;
        }
        return number;
    });
}

}  // extern "C"
