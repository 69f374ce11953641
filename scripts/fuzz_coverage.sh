#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 ZANTO Software
# SPDX-License-Identifier: GPL-3.0-or-later

# Line coverage of each fuzz target's own files from its corpus. Builds the
# plain corpus runners with clang's source-based coverage into
# build-coverage/, replays every corpus and prints llvm-cov's report for the
# files the target is about.
#   scripts/fuzz_coverage.sh [TARGET=DIR ...]
# Each TARGET=DIR adds a corpus folder (for example one that a long fuzzing
# run grew) to the target's seeds and regressions.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-coverage
flags="-fprofile-instr-generate -fcoverage-mapping"
if [ ! -f "$build/build.ninja" ]; then
    CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" \
        -DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate -DCMAKE_SHARED_LINKER_FLAGS=-fprofile-instr-generate
fi

declare -A files=(
    [archive]="archive/vxkomp.cpp archive/memory_stream.cpp archive/bmp_reader.cpp archive/jpeg_reader.cpp archive/vxk_loaders.cpp"
    [sound]="soundlib/vxsound.cpp soundlib/audio_device.cpp soundlib/error_text.cpp soundlib/wave_header.cpp"
    [system]="archive/vxk_system.cpp platform/registry.cpp platform/hive.cpp common/file_utils.cpp"
    [loaders]="archive/bmp_reader.cpp archive/jpeg_reader.cpp archive/vxk_loaders.cpp"
)
declare -A corpus=(
    [archive]="$build/fuzz/archive/seeds"
    [sound]="$build/fuzz/sound/seeds"
    [system]="$build/fuzz/system/seeds"
    [loaders]="$build/fuzz/archive/seed-data/all $(ls -d "$root/tests/archive/fixtures" 2>/dev/null)"
)
for extra in "$@"; do
    corpus[${extra%%=*}]+=" ${extra#*=}"
done
targets=(archive sound system loaders)
for t in "${targets[@]}"; do
    [ -d "$root/fuzz/$t/regressions" ] && corpus[$t]+=" $root/fuzz/$t/regressions"
done

cmake --build "$build" --target $(printf '%s_corpus ' "${targets[@]}")
export ALSOFT_DRIVERS=null QT_QPA_PLATFORM=offscreen
for t in "${targets[@]}"; do
    rm -f "$build/$t.profraw" "$build/$t.profdata"
    # shellcheck disable=SC2086
    LLVM_PROFILE_FILE=$build/$t.profraw "$build/bin/${t}_corpus" ${corpus[$t]} >/dev/null 2>&1
    llvm-profdata-14 merge -sparse "$build/$t.profraw" -o "$build/$t.profdata"
    objects=("$build/bin/${t}_corpus")
    [ "$t" = sound ] && objects+=(-object "$build/lib/libVXSound.so")
    paths=()
    for f in ${files[$t]}; do paths+=("$root/$f"); done
    echo "== $t: file, lines, missed, line coverage"
    llvm-cov-14 report "${objects[@]}" -instr-profile="$build/$t.profdata" "${paths[@]}" |
        awk 'NR > 2 && NF >= 10 { sub(".*/", "", $1); print $1, $8, $9, $10 }'
    if [ "$t" = loaders ]; then
        llvm-cov-14 report "${objects[@]}" -instr-profile="$build/$t.profdata" -show-functions \
            "$root/archive/vxkomp.cpp" | grep -E 'LoadLooseFile' | awk '{ print "  function LoadLooseFile (vxkomp.cpp)", $5, $6, $7 }' || true
    fi
done
