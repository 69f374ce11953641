#!/bin/sh
# SPDX-FileCopyrightText: 2026 ZANTO Software
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Debian packages kvarelo, libvxsound2 and libvxsound-dev as a
# distribution would: Debian's hardening flags, the /usr prefix, no tests.
#   packaging/build-packages.sh BUILD_DIR [OUT_DIR]
# BUILD_DIR is configured on the first run and built incrementally after it;
# the packages land in OUT_DIR (default BUILD_DIR/debs).
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:?usage: build-packages.sh BUILD_DIR [OUT_DIR]}
out=${2:-$build/debs}

# fortify, stack protector, relro, bindnow and PIE.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
export CFLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags"
export CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags"
export LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"

if [ ! -f "$build/CMakeCache.txt" ]; then
    generator=
    command -v ninja >/dev/null 2>&1 && generator="-G Ninja"
    # shellcheck disable=SC2086
    cmake -S "$src" -B "$build" $generator -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
        -DBUILD_TESTING=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON
fi
rm -rf "$out"
cmake --build "$build" --parallel "${KVR_PACKAGE_JOBS:-$(nproc)}"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$build/cpack.log" 2>&1 || {
    cat "$build/cpack.log" >&2
    exit 1
}
rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb
