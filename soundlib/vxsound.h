// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

/*
 * VXSound: numbered sound buffers over the default audio output.
 *
 * Initialise the library once, create buffers under numbers 0 to 254 from WAV
 * images (canonical 44-byte header; 8-bit unsigned or 16-bit signed PCM, mono
 * or stereo), play, stop, position and attenuate them by number, and
 * deinitialise it at the end. All state is process-wide; calls are expected
 * from one thread.
 *
 * Every function returns an integer code. Every failure returns a negative
 * code and leaves a Czech message in the last-error text; successful calls
 * leave that text as it was. The text is Windows-1250 encoded, at most 255
 * characters and terminated, and holds " " (one space) until the first
 * failure. No exception leaves any of these functions.
 *
 * Common checks of every function that takes a buffer number, and of
 * VxsDll_StopAllSounds, in this order:
 *   -1  the library is not initialised
 *       "<function>: Knihovna VXSound.dll není zinicializovaná"
 *   -2  (operations on an existing buffer) no buffer under the number,
 *       including any number outside 0 to 254
 *       "<function>: Buffer zadaného čísla (  <number> ) neexistuje !"
 *
 * Linux: the window handles are not used and may be null. A file name is a
 * path in the system's encoding, taken as UTF-8 when it is put into a message.
 */
#ifndef VXSOUND_H
#define VXSOUND_H

#include <stdint.h>

#define VXS_API __attribute__((visibility("default")))
#ifdef __cplusplus
#define VXS_NOTHROW noexcept
extern "C" {
#else
#define VXS_NOTHROW
#endif

/* Sounds the terminal bell on the controlling terminal, if the process has
 * one. Non-zero when it sounded, 0 otherwise. */
VXS_API int32_t VxsDll_Beep(void) VXS_NOTHROW;

/* Opens the default output and empties the table of buffers.
 *   255  success: the number of buffers
 *   -1   already initialised; the device and buffers stay as they are
 *   -2   the output is in use
 *   -3   wrong parameters of the device creation
 *   -4   aggregation not supported
 *   -5   no output device can be opened
 *   -6   not enough memory
 *   -100 any other failure of the output */
VXS_API int32_t VxsDll_InitDsound(void* window) VXS_NOTHROW;

/* Asks for the normal, shared use of the output. The device's result code:
 * 0 while initialised; without a device 0x88780032 (invalid call), without
 * touching the last-error text. */
VXS_API int32_t VxsDll_SetCooperativeLevel(void* window) VXS_NOTHROW;

/* Releases every buffer, then the output. 0, or -1 when not initialised. */
VXS_API int32_t VxsDll_DeinitDsound(void) VXS_NOTHROW;

/* Query 2: 1 when initialised, 0 when not; never changes the last-error text.
 * Query 0: 255, the number of buffers. Any other query: -2.
 * Queries other than 2 give -1 when not initialised. */
VXS_API int32_t VxsDll_GetDsoundInfo(int32_t query) VXS_NOTHROW;

/* The last-error text (Windows-1250, terminated). Read-only for the caller;
 * valid until the next failing call. */
VXS_API const char* VxsDll_GetLastErrorMessage(void) VXS_NOTHROW;

/* Creates buffer `number` from a WAV file. The number on success;
 * -3 when a buffer of the number exists or the number is outside 0 to 254
 * ("... ) již existuje !" or "... ) neexistuje !"); -1 when not initialised or
 * when the file cannot be opened or read, is shorter than its header says, or
 * holds a format the output cannot play ("<function>: Nepodařilo se načíst do
 * paměti soubor:  <file name>", cut to 255 characters). */
VXS_API int32_t VxsDll_CreateSoundBufferFromWaveFile(int32_t number, const char* fileName) VXS_NOTHROW;

/* Releases buffer `number`; it falls silent. 0, -1, -2. */
VXS_API int32_t VxsDll_DestroySoundBuffer(int32_t number) VXS_NOTHROW;

/* Plays buffer `number` from its current position, once (mode 0) or looped
 * (mode 1). A playing buffer is left as it is. Played once, the buffer stops
 * at its end and its next play starts at the beginning.
 * 0, -1, -2, -3 for any other mode. */
VXS_API int32_t VxsDll_PlaySoundBuffer(int32_t number, int32_t mode) VXS_NOTHROW;

/* Stops buffer `number`, keeping its position: a later play goes on from
 * there. 0, -1, -2. */
VXS_API int32_t VxsDll_StopSoundBuffer(int32_t number) VXS_NOTHROW;

/* Stops every buffer. 0, -1. */
VXS_API int32_t VxsDll_StopAllSounds(void) VXS_NOTHROW;

/* Asks for the play position of buffer `number` and reports only whether the
 * output answered: 0, or -100; also -1, -2. */
VXS_API int32_t VxsDll_GetSoundBufferPosition(int32_t number) VXS_NOTHROW;

/* Sets the play position of buffer `number` in bytes from its start; it must
 * lie below the sound's size and is rounded down to a whole sample frame.
 * 0, -1, -2, -3 when refused (after a beep). */
VXS_API int32_t VxsDll_SetSoundBufferPosition(int32_t number, int32_t position) VXS_NOTHROW;

/* Attenuates buffer `number` in hundredths of a decibel: 0 full volume down
 * to -10000 silence (gain 10^(volume/2000)). 0, -1, -2; -3 when the buffer
 * has no volume control; -4 for any other refusal, such as a volume above 0
 * or below -10000. */
VXS_API int32_t VxsDll_SetSoundBufferVolume(int32_t number, int32_t volume) VXS_NOTHROW;

/* Creates buffer `number` from a WAV image of memSize bytes at memPointer; the
 * samples are copied and the caller may free the image at once.
 *   number  success
 *   -1  not initialised
 *   -2  a buffer of the number exists, or the number is outside 0 to 254
 *   -3  memSize 0 or negative, or the image shorter than 44 bytes or than
 *       44 plus the data size its header gives
 *   -4  memPointer null
 *   -5  a format the output cannot play (anything but 8 or 16 bits, 1 or 2
 *       channels at a consistent block alignment, 100 to 200000 samples per
 *       second, 1 or more whole frames); a header of 3 or more channels is
 *       taken as 2 channels with its own block alignment
 *   -6  the samples could not be written into the buffer, which then stays
 *       under its number, unfilled */
VXS_API int32_t VxsDll_CreateSoundBuffer(int32_t number, const void* memPointer, int32_t memSize) VXS_NOTHROW;

#ifdef __cplusplus
}
#endif

#endif /* VXSOUND_H */
