// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The game's sound layer over the VXSound library: initialises the library,
// turns a sound's file name into a buffer number (the WAV read from a loose
// file, an open VXK archive or the archive module's base directory), and
// plays, stops and attenuates buffers by number on the game's volume scale
// of 0 to 100.
//
// Every failure is reported through the error report (common/report.h) where
// it happens and returned: false, or a negative code from
// Vxs_CreateSoundBuffer. The module is program-wide state with one instance;
// all calls come from the user-interface thread. The program entry calls
// Vxs_ModuleStart() before any window exists.

#include <cstdint>
#include <string>

#include "archive/memory_stream.h"

// Buffer numbers the layer can keep track of: 0 to 32768; 0 is never handed out.
inline constexpr std::int32_t kVxsMaxBufferNumber = 32768;
// Play modes.
inline constexpr std::int32_t kVxsPlayOnce = 0;
inline constexpr std::int32_t kVxsPlayLooped = 1;
// Locations of a sound file (Vxs_LocateSoundFile).
inline constexpr std::int32_t kVxsInArchive = 1;
inline constexpr std::int32_t kVxsInBaseDirectory = 2;
inline constexpr std::int32_t kVxsUnderOwnName = 3;

// Module start: notes whether the system has a wave output and clears the
// record of created buffers.
void Vxs_ModuleStart();
// Module end: deinitialises the library when it is still initialised.
void Vxs_ModuleEnd();

// Initialises the library for the application window (unused on Linux).
bool Vxs_init(void* window = nullptr);
bool Vxs_deinit();
bool Vxs_IsInitialized();
// The library's number of buffers, or -1.
std::int32_t Vxs_GetBufferCount();

// A new buffer from the WAV file: its number (1 or more), or
// -1 library not initialised, -2 the file could not be read, -3 not found,
// -4 no free number, -5 the library refused the sound, -6 wrong format.
std::int32_t Vxs_CreateSoundBuffer(const std::string& fileName);

// Mode kVxsPlayOnce or kVxsPlayLooped. Without a wave output nothing plays
// and the call succeeds.
bool VXS_PlaySoundBuffer(std::int32_t number, std::int32_t mode);
// Stops the buffer and rewinds it: the next play starts from the beginning.
bool VXS_StopSoundBuffer(std::int32_t number);
// Volume 0 (silent) to 100 (loudest).
bool VXS_SetSoundBufferVolume(std::int32_t number, std::int32_t volume);

// The library's level in hundredths of a decibel for a volume of 0 to 100.
std::int32_t Vxs_VolumeLevel(std::int32_t volume);

// Whether plays reach the library.
bool Vxs_WaveOutputPresent();
// Overrides what Vxs_ModuleStart determined, until the next module start.
void Vxs_SetWaveOutputPresentForTesting(bool present);

// The steps of the operations above.

// True when number names a created buffer of the initialised library; else
// reports a message that begins with caller.
bool Vxs_CheckBufferNumber(std::int32_t number, const std::string& caller);
// The lowest free number below the library's buffer count, or -1, -4.
std::int32_t Vxs_FindFreeBuffer();
// kVxsUnderOwnName, kVxsInArchive or kVxsInBaseDirectory, or -1.
std::int32_t Vxs_LocateSoundFile(const std::string& fileName);
// Fills stream with the whole file from the given location.
bool _LoadFile(const std::string& fileName, vxk::MemoryStream& stream, std::int32_t location);
