#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 ZANTO Software
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared set-up of run.sh and test.sh: installs the Debian packages listed in
# scripts/packages.txt that are missing, then configures and builds into build/,
# or with --sanitize into build-sanitize/ with ASan and UBSan.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

missing_packages() {
    local p
    while read -r p; do
        case "$p" in ''|\#*) continue ;; esac
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
    done < "$root/scripts/packages.txt"
}

install_missing() {
    local missing
    mapfile -t missing < <(missing_packages)
    ((${#missing[@]})) || return 0
    echo "Installing missing packages: ${missing[*]}"
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update
        DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
    elif command -v sudo >/dev/null 2>&1; then
        sudo apt-get update
        sudo DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
    else
        echo "These packages are missing and neither root nor sudo is available." >&2
        echo "Install them with:" >&2
        echo "  apt-get install ${missing[*]}" >&2
        exit 1
    fi
}

build() {
    local type=${BUILD_TYPE:-RelWithDebInfo} dir=$root/build options=()
    if [ "${1:-}" = --sanitize ]; then
        dir=$root/build-sanitize
        options=(-DKVR_SANITIZE=ON)
    fi
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${options[@]}"
    fi
    cmake --build "$dir"
}

install_missing
build "$@"
