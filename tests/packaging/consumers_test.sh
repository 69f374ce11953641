#!/bin/sh
# SPDX-FileCopyrightText: 2026 ZANTO Software
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the sound library's packages' parts into a temporary prefix and
# builds a C program against them twice: with the C compiler and
# pkg-config, and as a CMake project that finds VXSound. Both must run.
#   consumers_test.sh CMAKE BUILD_DIR LIBDIR SOURCE_DIR WAV_FILE
set -u
cmake=$1 build=$2 libdir=$3 source=$4 wav=$5
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
prefix="$tmp/prefix"  # pkg-config flags are split at spaces
for component in libvxsound2 libvxsound-dev; do
    "$cmake" --install "$build" --prefix "$prefix" --component "$component" >>"$tmp/install.log" 2>&1 ||
        fail "installing $component: $(cat "$tmp/install.log")"
done
lib="$prefix/$libdir"
export ALSOFT_DRIVERS=null

# Plain C against the installed header, linked with what pkg-config says.
export PKG_CONFIG_PATH="$lib/pkgconfig"
cflags=$(pkg-config --cflags vxsound) && libs=$(pkg-config --libs vxsound) || fail "pkg-config does not know vxsound"
[ "$(pkg-config --modversion vxsound)" = 2.10.0 ] || fail "vxsound.pc has version $(pkg-config --modversion vxsound)"
# shellcheck disable=SC2086
cc -std=c99 -Wall -Wextra -pedantic -Werror $cflags -o "$tmp/from_c" "$source/vxsound_consumer.c" $libs \
    >"$tmp/cc.log" 2>&1 || fail "the C program does not build: $(cat "$tmp/cc.log")"
LD_LIBRARY_PATH="$lib" ldd "$tmp/from_c" | grep -q "libVXSound.so.2 => $lib/libVXSound.so.2 " ||
    fail "the C program does not load the installed library: $(LD_LIBRARY_PATH="$lib" ldd "$tmp/from_c")"
LD_LIBRARY_PATH="$lib" "$tmp/from_c" "$wav" || fail "the C program failed (check $?)"

# A CMake project: find_package(VXSound) and the target VXSound::VXSound.
"$cmake" -S "$source" -B "$tmp/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" >"$tmp/cmake.log" 2>&1 &&
    "$cmake" --build "$tmp/cmake-build" >>"$tmp/cmake.log" 2>&1 || fail "the CMake project does not build: $(cat "$tmp/cmake.log")"
"$tmp/cmake-build/vxsound_consumer" "$wav" || fail "the CMake project's program failed (check $?)"
echo "built and ran against $prefix"
