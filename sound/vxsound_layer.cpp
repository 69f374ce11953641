// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sound/vxsound_layer.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <fstream>
#include <limits>
#include <new>

#include "archive/vxkomp.h"
#include "common/cp1250.h"
#include "common/report.h"
#include "platform/paths.h"
#include "sound/wave_output.h"
#include "soundlib/vxsound.h"

namespace {

// Library query numbers.
constexpr std::int32_t kQueryBufferCount = 0;
constexpr std::int32_t kQueryInitialised = 2;
// The result of VxsDll_InitDsound for which Vxs_init reports an internal error instead of the
// library's own error text.
constexpr std::int32_t kLibraryInternalError = -100;

// Canonical WAV header: 44 bytes, the data size at offset 40.
constexpr std::int64_t kWaveHeaderSize = 44;
constexpr std::size_t kDataSizeOffset = 40;

const std::string kQuote = "\"";

// The layer's own record of the numbers in use. Vxs_CheckBufferNumber consults it before a buffer
// is played, stopped or changed in volume, and Vxs_FindFreeBuffer picks new numbers from it.
struct LayerState {
    // One flag per buffer number 0 to 32768; set when the number holds a
    // buffer created through the layer.
    std::bitset<kVxsMaxBufferNumber + 1> BufferCreated;
    // Found out in Vxs_ModuleStart. While it is false, VXS_PlaySoundBuffer reports success without
    // playing.
    bool WaveOutputPresent = false;
};

// A local static is built at the first call, so the state is ready even if another file's static
// initialisation calls in here.
LayerState& S() {
    static LayerState state;
    return state;
}

void ReportError(const std::string& text) { VX_Message(vx::kMessageError, text); }

// The library's last-error text, in UTF-8.
std::string LibraryError() { return vx::Cp1250ToUtf8(VxsDll_GetLastErrorMessage()); }

// Put together byte by byte, so neither the machine's byte order nor the alignment of p matters:
// 10 27 00 00 in hexadecimal gives 0x2710, which is 10000. The casts come before the shifts
// because a byte would otherwise be promoted to a signed int, too narrow for a high byte of 0x80
// or more shifted by 24.
std::uint32_t GetLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The whole file into stream; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, vxk::MemoryStream& stream) {
    // When ResolvePath finds nothing, the path is tried as it was given.
    const std::string resolved = platform::ResolvePath(path).value_or(path);
    // Opened at its end, so that tellg gives the size at once; the read below has to seek back to
    // 0 first.
    std::ifstream in(resolved, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    try {
        stream.Clear();
        auto bytes = stream.Resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Fewer bytes than the measured size count as a failure, so a partly read file is not
        // passed on.
        if (in.gcount() != static_cast<std::streamsize>(bytes.size())) return false;
    } catch (const std::bad_alloc&) {
        // A file too large for the memory is treated like one that cannot be read.
        return false;
    }
    stream.SetPosition(0);
    return true;
}

// Copies the archive member into the caller's stream and leaves it at position 0. Each failure is
// reported here, so the callers only pass the result on.
bool LoadFromArchive(const std::string& fileName, vxk::MemoryStream& stream) {
    vxk::MemoryStream* member = nullptr;
    if (VXK_GetFileStream(fileName, member) != 1 || member == nullptr) {
        VX_InternalError(34, "Vxs_CreateSoundBuffer: _LoadFile: Soubor " + fileName +
                                 " nebyl v žádném z otevřených VXK archívů nalezen");
        return false;
    }
    const std::int32_t size = VXK_GetFileSize(fileName);
    // After this report the copying is skipped and copied stays false, so the general loading
    // error below follows as well.
    if (size < 0)
        VX_InternalError(37, "Vxs_CreateSoundBuffer: _LoadFile: Nepodařilo se zjistit velikost souboru");
    bool copied = false;
    if (size >= 0) {
        try {
            stream.Clear();
            auto bytes = stream.Resize(static_cast<std::size_t>(size));
            // Only a complete read counts; a short one ends in the error below.
            copied = member->Read(bytes.data(), bytes.size()) == bytes.size();
        } catch (const std::bad_alloc&) {
            copied = false;
        }
    }
    if (!copied) {
        ReportError("Vxs_CreateSoundBuffer: Nepodařilo se načíst soubor " + kQuote + fileName + kQuote +
                    " z VXK archívu");
        return false;
    }
    stream.SetPosition(0);
    return true;
}

// A missing file and an unreadable one get different reports: the first is an internal error, the
// second an ordinary error message.
bool LoadFromDisk(const std::string& path, vxk::MemoryStream& stream) {
    if (!platform::FileExists(path)) {
        VX_InternalError(36, "Vxs_CreateSoundBuffer: _LoadFile: Soubor " + path + " nebyl nalezen ");
        return false;
    }
    if (!ReadWholeFile(path, stream)) {
        ReportError("Vxs_CreateSoundBuffer: Nepodařilo se načíst soubor " + kQuote + path + kQuote);
        return false;
    }
    return true;
}

// The stream holds the header and as many data bytes as the header says.
bool HoldsWholeWave(const vxk::MemoryStream& stream) {
    // Must come first: the size field takes up bytes 40 to 43, which a shorter stream does not
    // have.
    if (stream.Size() < kWaveHeaderSize) return false;
    // Held in 64 bits, since the field can reach 4294967295 and the header size is added to it. A
    // data size of 1000 asks for at least 1044 bytes; bytes after the data are allowed.
    const std::int64_t dataSize = GetLe32(stream.Data() + kDataSizeOffset);
    return stream.Size() >= kWaveHeaderSize + dataSize;
}

}  // namespace

void Vxs_ModuleStart() {
    LayerState& s = S();
    s.WaveOutputPresent = sound::SystemHasWaveOutput();
    s.BufferCreated.reset();
}

// Checked first, so that ending without a successful start does not report a library error.
void Vxs_ModuleEnd() {
    if (Vxs_IsInitialized()) Vxs_deinit();
}

bool Vxs_WaveOutputPresent() { return S().WaveOutputPresent; }

void Vxs_SetWaveOutputPresentForTesting(bool present) { S().WaveOutputPresent = present; }

bool Vxs_init(void* window) {
    // Linux has no simple sound player of the process to stop first.
    const std::int32_t result = VxsDll_InitDsound(window);
    if (result >= 0) {
        // BufferCreated has flags only up to kVxsMaxBufferNumber, so a library with more buffers
        // than that is refused.
        if (Vxs_GetBufferCount() > kVxsMaxBufferNumber) {
            ReportError("Vxs_init : Chybná verze knihovny VXSound.DLL");
            return false;
        }
        LayerState& s = S();
        // Flags left from an earlier session would make numbers look taken that hold no buffer
        // now.
        s.BufferCreated.reset();
        // Number 0 is marked as taken; the search for a free buffer starts at 1, and
        // Vxs_CheckBufferNumber refuses 0.
        s.BufferCreated.set(0);
        return true;
    }
    if (result == kLibraryInternalError) {
        VX_InternalError(27, "Vxs_init : VXSound.Dll : VXSDLL_InitDsound : Interni chyba knihovny "
                             "VXSound.DLL číslo 1");
        return false;
    }
    ReportError(LibraryError());
    return false;
}

// The flags are left as they are. Vxs_CheckBufferNumber refuses every number while the library is
// not initialised, and the next successful Vxs_init resets them.
bool Vxs_deinit() {
    if (VxsDll_DeinitDsound() != 0) {
        ReportError(LibraryError());
        return false;
    }
    return true;
}

// Only the answer 1 means yes; an error code from the query counts as not initialised.
bool Vxs_IsInitialized() { return VxsDll_GetDsoundInfo(kQueryInitialised) == 1; }

// A negative answer is reported here and returned as -1, so callers need not report it again.
std::int32_t Vxs_GetBufferCount() {
    const std::int32_t count = VxsDll_GetDsoundInfo(kQueryBufferCount);
    if (count >= 0) return count;
    ReportError(LibraryError());
    return -1;
}

// The common gate of playing, stopping and volume setting; caller becomes the start of the
// message. The range must be checked before the flag, because std::bitset::test throws for a
// position outside the set.
bool Vxs_CheckBufferNumber(std::int32_t number, const std::string& caller) {
    if (!Vxs_IsInitialized()) {
        ReportError(caller + ": Nebyla provedena inicializace knihovny VXSound.DLL");
        return false;
    }
    if (number < 1 || number > kVxsMaxBufferNumber) {
        ReportError(caller + ": Chybná hodnota parametru BufferNumber");
        return false;
    }
    if (!S().BufferCreated.test(static_cast<std::size_t>(number))) {
        ReportError(caller + ": Buffer zadaného čísla není vytvořen");
        return false;
    }
    return true;
}

// Maps 0 to 100 onto the scale of DirectSound, where -10000 is silence and 0 is full volume. The
// volume is first squeezed into 50 to 90, then the squared distance from 100 is negated: 100 gives
// x = 90 and -100, 50 gives 70 and -900, 1 gives 50 and -2500. Silence is thus a case of its own,
// far below the level of volume 1.
std::int32_t Vxs_VolumeLevel(std::int32_t volume) {
    if (volume <= 0) return -10000;
    // The division drops the fraction, so neighbouring volumes can share a level: 1 and 2 both
    // give x = 50, while 3 gives 51.
    const std::int32_t x = 50 + (40 * volume) / 100;
    return -((100 - x) * (100 - x));
}

bool VXS_PlaySoundBuffer(std::int32_t number, std::int32_t mode) {
    if (!Vxs_CheckBufferNumber(number, "VXS_PlaySoundBuffer")) return false;
    if (mode != kVxsPlayOnce && mode != kVxsPlayLooped) {
        ReportError("VXS_PlaySoundBuffer: Chybná hodnota parametru MODE");
        return false;
    }
    // Without an output device the call counts as done, so the game runs on silently. It stands
    // after the checks, so a wrong number or mode is reported on such a machine too.
    if (!S().WaveOutputPresent) return true;
    if (VxsDll_PlaySoundBuffer(number, mode) != 0) {
        VX_InternalError(30, "Vxs_PlaySoundBuffer: Nepodařilo se přehrát DirectSoundBuffer");
        return false;
    }
    return true;
}

bool VXS_StopSoundBuffer(std::int32_t number) {
    if (!Vxs_CheckBufferNumber(number, "VXS_StopSoundBuffer")) return false;
    if (VxsDll_StopSoundBuffer(number) != 0) {
        VX_InternalError(31, "Vxs_StopSoundBuffer: Nepodařilo se ukončit přehrávání DirectSoundBufferu");
        return false;
    }
    // Stopping alone does not rewind; with the position at 0 the next play starts from the
    // beginning.
    if (VxsDll_SetSoundBufferPosition(number, 0) != 0) {
        VX_InternalError(32, "Vxs_StopSoundBuffer: Nepodařilo se nastavit buffer na začátek");
        return false;
    }
    return true;
}

bool VXS_SetSoundBufferVolume(std::int32_t number, std::int32_t volume) {
    if (!Vxs_CheckBufferNumber(number, "VXS_SetSoundBufferVolume")) return false;
    // The range has to be checked before the conversion, whose curve turns back above 125: a
    // volume of 150 would give x = 110 and -100, the same as 100.
    if (volume < 0 || volume > 100) {
        ReportError("Vxs_SetSoundBufferVolume: Chybná hodnota parametru Volume");
        return false;
    }
    const std::int32_t result = VxsDll_SetSoundBufferVolume(number, Vxs_VolumeLevel(volume));
    if (result == 0) return true;
    // This result gets a message of its own, that the device does not support volume control; any
    // other failure gets the general one.
    if (result == -3)
        ReportError("Vxs_SetSoundBufferVolume: Regulace hlasitosti není zařízením podporována");
    else
        ReportError("Vxs_SetSoundBufferVolume: Nepodařilo se nastavit uroveň hlasitosti DirectSoundBufferu");
    return false;
}

// Returns the lowest free number without reserving it; Vxs_CreateSoundBuffer sets the flag once
// the buffer exists. Failures are negative: -1 when not initialised, -4 when no number is free.
std::int32_t Vxs_FindFreeBuffer() {
    if (!Vxs_IsInitialized()) {
        ReportError("Vxs_CreateSoundBuffer: Nebyla provedena inicializace knihovny VXSound.DLL");
        return -1;
    }
    const std::int32_t count = Vxs_GetBufferCount();
    const LayerState& s = S();
    // The count itself is not offered: with a count of 10 the numbers are 1 to 9. A failed count
    // of -1 skips the loop and also ends in -4.
    for (std::int32_t number = 1; number < count && number <= kVxsMaxBufferNumber; ++number)
        if (!s.BufferCreated.test(static_cast<std::size_t>(number))) return number;
    ReportError("Vxs_CreateSoundBuffer: Všechny zvukové buffery se již využívají");
    return -4;
}

std::int32_t Vxs_LocateSoundFile(const std::string& fileName) {
    // A file on disk under the given name goes before one of the same name in an archive.
    if (platform::FileExists(fileName)) return kVxsUnderOwnName;
    const std::int32_t location = VXK_FileExists(fileName);
    // Locations from 0 up to, but not including, LooseFileLocation mean an archive;
    // LooseFileLocation itself means the base directory.
    if (location >= 0 && location < LooseFileLocation) return kVxsInArchive;
    if (location == LooseFileLocation) return kVxsInBaseDirectory;
    ReportError("Vxs_CreateSoundBuffer: Soubor " + kQuote + fileName + kQuote + " nebyl nalezen");
    return -1;
}

// Expects a location from Vxs_LocateSoundFile. In the base directory the name is joined to that
// directory, while under its own name it is used unchanged.
bool _LoadFile(const std::string& fileName, vxk::MemoryStream& stream, std::int32_t location) {
    switch (location) {
        case kVxsInArchive: return LoadFromArchive(fileName, stream);
        case kVxsInBaseDirectory: return LoadFromDisk(platform::JoinPath(VXK_GetBaseDirectory(), fileName), stream);
        case kVxsUnderOwnName: return LoadFromDisk(fileName, stream);
        default:
            VX_InternalError(35, "Vxs_CreateSoundBuffer: _LoadFile: Chybné určení umístění souboru ");
            return false;
    }
}

// Returns the new buffer's number, 1 or more, or a negative code: -1 or -4 from
// Vxs_FindFreeBuffer, -3 when the file is not found, -2 when it cannot be loaded, -6 when it is
// shorter than its header says, -5 when the library refuses it. Each step has already reported its
// error by then.
std::int32_t Vxs_CreateSoundBuffer(const std::string& fileName) {
    const std::int32_t number = Vxs_FindFreeBuffer();
    if (number < 0) return number;
    const std::int32_t location = Vxs_LocateSoundFile(fileName);
    if (location != kVxsInArchive && location != kVxsInBaseDirectory && location != kVxsUnderOwnName)
        return -3;

    vxk::MemoryStream stream;
    if (!_LoadFile(fileName, stream, location)) return -2;
    if (!HoldsWholeWave(stream)) {
        ReportError("Vxs_CreateSoundBuffer: Nesprávný formát souboru " + kQuote + fileName + kQuote);
        return -6;
    }
    // The library reads no more than the header and its data, which fit.
    const auto size = static_cast<std::int32_t>(
        std::min<std::int64_t>(stream.Size(), std::numeric_limits<std::int32_t>::max()));
    // The library answers a success with the very number asked for; anything else is a failure.
    if (VxsDll_CreateSoundBuffer(number, stream.Data(), size) != number) {
        VX_ShowError("Vxs_CreateSoundBuffer: " + LibraryError());
        return -5;
    }
    // Set only now, so that a failed attempt leaves the number free for the next call.
    S().BufferCreated.set(static_cast<std::size_t>(number));
    return number;
}
