// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

/* A C program that uses the installed VXSound: every one of its fifteen
 * functions, on the silent output. Exit status 0 when each answered as
 * documented, otherwise the number of the first check that failed. */
#include <stdio.h>
#include <string.h>

#include <vxsound.h>

/* A mono 8-bit WAV image of 1000 samples at 11025 Hz. */
static unsigned char wave[44 + 1000];

static void put32(unsigned char* p, unsigned long v) {
    p[0] = (unsigned char)(v & 0xFF);
    p[1] = (unsigned char)((v >> 8) & 0xFF);
    p[2] = (unsigned char)((v >> 16) & 0xFF);
    p[3] = (unsigned char)((v >> 24) & 0xFF);
}

static void make_wave(void) {
    memcpy(wave, "RIFF", 4);
    put32(wave + 4, sizeof wave - 8);
    memcpy(wave + 8, "WAVEfmt ", 8);
    put32(wave + 16, 16);
    wave[20] = 1; /* PCM */
    wave[22] = 1; /* mono */
    put32(wave + 24, 11025);
    put32(wave + 28, 11025);
    wave[32] = 1; /* block alignment */
    wave[34] = 8; /* bits */
    memcpy(wave + 36, "data", 4);
    put32(wave + 40, 1000);
    memset(wave + 44, 128, 1000);
}

#define CHECK(n, condition)                                  \
    do {                                                     \
        if (!(condition)) {                                  \
            fprintf(stderr, "check %d failed: %s\n", n, #condition); \
            return n;                                        \
        }                                                    \
    } while (0)

int main(int argc, char** argv) {
    const char* file = argc > 1 ? argv[1] : "missing.wav";
    make_wave();
    (void)VxsDll_Beep();
    CHECK(1, strcmp(VxsDll_GetLastErrorMessage(), " ") == 0);
    CHECK(2, VxsDll_GetDsoundInfo(2) == 0);
    CHECK(3, VxsDll_PlaySoundBuffer(1, 0) == -1);
    CHECK(4, VxsDll_InitDsound(NULL) == 255);
    CHECK(5, VxsDll_SetCooperativeLevel(NULL) == 0);
    CHECK(6, VxsDll_GetDsoundInfo(0) == 255);
    CHECK(7, VxsDll_CreateSoundBuffer(1, wave, (int32_t)sizeof wave) == 1);
    CHECK(8, VxsDll_CreateSoundBuffer(1, wave, (int32_t)sizeof wave) == -2);
    CHECK(9, strstr(VxsDll_GetLastErrorMessage(), "VxsDll_CreateSoundBuffer") == VxsDll_GetLastErrorMessage());
    CHECK(10, VxsDll_CreateSoundBufferFromWaveFile(2, file) == 2);
    CHECK(11, VxsDll_SetSoundBufferVolume(1, -2000) == 0);
    CHECK(12, VxsDll_SetSoundBufferVolume(1, 1) == -4);
    CHECK(13, VxsDll_SetSoundBufferPosition(1, 500) == 0);
    CHECK(14, VxsDll_PlaySoundBuffer(1, 1) == 0);
    CHECK(15, VxsDll_PlaySoundBuffer(1, 2) == -3);
    CHECK(16, VxsDll_GetSoundBufferPosition(1) == 0);
    CHECK(17, VxsDll_StopSoundBuffer(1) == 0);
    CHECK(18, VxsDll_StopAllSounds() == 0);
    CHECK(19, VxsDll_DestroySoundBuffer(2) == 0);
    CHECK(20, VxsDll_DestroySoundBuffer(2) == -2);
    CHECK(21, VxsDll_DeinitDsound() == 0);
    CHECK(22, VxsDll_GetDsoundInfo(2) == 0);
    puts("VXSound answered from C");
    return 0;
}
