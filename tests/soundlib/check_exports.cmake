# SPDX-FileCopyrightText: 2026 ZANTO Software
# SPDX-License-Identifier: GPL-3.0-or-later

# Fails unless the library's dynamic symbol table defines exactly the fifteen
# exports. Run with -DNM=<nm> -DLIBRARY=<libVXSound.so>.
set(expected
    VxsDll_Beep VxsDll_CreateSoundBuffer VxsDll_CreateSoundBufferFromWaveFile VxsDll_DeinitDsound
    VxsDll_DestroySoundBuffer VxsDll_GetDsoundInfo VxsDll_GetLastErrorMessage VxsDll_GetSoundBufferPosition
    VxsDll_InitDsound VxsDll_PlaySoundBuffer VxsDll_SetCooperativeLevel VxsDll_SetSoundBufferPosition
    VxsDll_SetSoundBufferVolume VxsDll_StopAllSounds VxsDll_StopSoundBuffer)
execute_process(COMMAND ${NM} -D --defined-only --format=posix ${LIBRARY}
    OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "(^|\n)[^ \n]+" names "${out}")
list(TRANSFORM names STRIP)
list(SORT names)
list(SORT expected)
if(NOT names STREQUAL expected)
    message(FATAL_ERROR "exported: ${names}\nexpected: ${expected}")
endif()
