#!/bin/sh
# SPDX-FileCopyrightText: 2026 ZANTO Software
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian packages as a distribution would take them.
#   debian_test.sh build SOURCE_DIR PACKAGE_BUILD_DIR
#       builds kvarelo, libvxsound2 and libvxsound-dev with the hardening
#       flags into PACKAGE_BUILD_DIR/debs
#   debian_test.sh lintian SOURCE_DIR PACKAGE_BUILD_DIR
#       fails on any lintian error; lists the warnings
#   debian_test.sh install SOURCE_DIR PACKAGE_BUILD_DIR
#       installs them into a root of the test's own, starts the installed
#       game to the end of its loading (headless, and on Wayland under a
#       headless weston where there is one), purges them and checks that
#       nothing is left. With KVARELO_TEST_SYSTEM_INSTALL=1, as root on a
#       throwaway machine, it does the same with apt-get on the system.
# Exit status 77: skipped.
set -u
step=$1 source=$2 build=$3
debs=$build/debs
# The packages carry the version of the Debian changelog's latest entry.
version=$(sed -n '1s/^kvarelo (\([^)]*\)).*/\1/p' "$source/packaging/debian/changelog")
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
skip() {
    echo "skipped: $*"
    exit 77
}
need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing"
    done
}

case $step in
build)
    need dpkg-deb dpkg-buildflags dpkg-shlibdeps
    sh "$source/packaging/build-packages.sh" "$build" || fail "the packages did not build"
    # A packager's build, without tests, looks for no test framework.
    for framework in GTest benchmark Qt6Test; do
        grep -q "^${framework}_DIR:PATH=/" "$build/CMakeCache.txt" &&
            fail "the build without tests looked for $framework"
    done
    exit 0
    ;;
lintian)
    need lintian
    ls "$debs"/kvarelo_*.deb >/dev/null 2>&1 || skip "the packages were not built"
    lintian --fail-on error "$debs"/*.deb >"$build/lintian.txt" 2>&1
    status=$?
    grep -v '^running with root privileges' "$build/lintian.txt"
    [ "$status" = 0 ] || fail "lintian reports errors (exit $status)"
    grep -q '^E: ' "$build/lintian.txt" && fail "lintian reports errors"
    for p in kvarelo libvxsound2 libvxsound-dev; do
        [ -f "$debs/${p}_${version}_"*.deb ] || fail "no $p of version $version, the changelog's: $(ls "$debs")"
    done
    # The symbols file names exactly what the library exports.
    tmp=$(mktemp -d) || exit 1
    trap 'rm -rf "$tmp"' EXIT
    dpkg-deb -R "$debs"/libvxsound2_*.deb "$tmp/lib" || exit 1
    sed -n 's/^ \([A-Za-z_]*\)@Base .*/\1/p' "$tmp/lib/DEBIAN/symbols" | sort >"$tmp/declared"
    objdump -T "$tmp/lib/usr/lib/"*/libVXSound.so.2.* | awk '$2 == "g" && $4 == ".text" { print $NF }' | sort >"$tmp/exported"
    [ "$(wc -l <"$tmp/exported")" -gt 0 ] && cmp -s "$tmp/declared" "$tmp/exported" ||
        fail "the symbols file and the library's exports differ: $(diff "$tmp/declared" "$tmp/exported")"
    exit 0
    ;;
install) ;;
*) fail "unknown step $step" ;;
esac

need dpkg dpkg-deb
set -- "$debs"/*.deb
[ -f "$1" ] || skip "the packages were not built"
packages="kvarelo libvxsound2 libvxsound-dev"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)

# What the control data promises.
control() { dpkg-deb -f "$debs/$1_${version}_"*.deb "$2"; }
control kvarelo Depends | grep -q "libvxsound2 (= $version)" || fail "kvarelo does not depend on libvxsound2 (= $version)"
control kvarelo Depends | grep -q "qt6-qpa-plugins" && fail "kvarelo still depends on qt6-qpa-plugins"
[ "$(control kvarelo Recommends)" = qt6-wayland ] || fail "kvarelo does not recommend qt6-wayland"
[ "$(control kvarelo Section)" = games ] || fail "kvarelo is not in the games section"

tmp=$(mktemp -d) || exit 1
weston_pid=
cleanup() {
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

# Starts the installed launcher $1 headless with the player's folders in
# $tmp/home; extra environment in the other arguments.
start_game() {
    launcher=$1
    shift
    rm -rf "$tmp/home" && mkdir -p "$tmp/home/config" "$tmp/home/data" "$tmp/home/runtime" || exit 1
    chmod 700 "$tmp/home/runtime"
    (cd / && env HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/config" XDG_DATA_HOME="$tmp/home/data" \
        XDG_RUNTIME_DIR="$tmp/home/runtime" QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null \
        KVARELO_EXIT_AFTER_START=1 "$@" "$launcher") >"$tmp/game.log" 2>&1
}

# The Wayland platform under a headless weston, when both are there.
wayland_check() {
    launcher=$1
    shift
    command -v weston >/dev/null 2>&1 || {
        echo "weston is missing: the Wayland start is not tried"
        return 0
    }
    plugins=$(qtpaths6 --plugin-dir 2>/dev/null || echo "/usr/lib/$multiarch/qt6/plugins")
    [ -f "$plugins/platforms/libqwayland-generic.so" ] || {
        echo "the Qt Wayland plugin (qt6-wayland) is missing: the Wayland start is not tried"
        return 0
    }
    run=$tmp/wayland-run
    mkdir -p "$run" && chmod 700 "$run"
    socket=kvarelo-test-$$
    XDG_RUNTIME_DIR=$run weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
        >"$tmp/weston.log" 2>&1 &
    weston_pid=$!
    for _ in $(seq 100); do [ -S "$run/$socket" ] && break; sleep 0.1; done
    [ -S "$run/$socket" ] || fail "weston did not start: $(cat "$tmp/weston.log")"
    # The player's runtime folder must be the compositor's.
    start_game "$launcher" "$@" QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$run/$socket" ||
        fail "the installed game did not load on Wayland: $(cat "$tmp/game.log")"
    grep -qi "qt.qpa\|could not" "$tmp/game.log" && fail "the Wayland start complained: $(cat "$tmp/game.log")"
    kill "$weston_pid" 2>/dev/null
    wait "$weston_pid" 2>/dev/null
    weston_pid=
    echo "the installed game loaded on Wayland"
}

# Every file the packages hold, for the check that the purge left none.
: >"$tmp/files"
for deb in "$debs"/*.deb; do
    dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | grep -v '/$' >>"$tmp/files"
done

if [ "${KVARELO_TEST_SYSTEM_INSTALL:-0}" = 1 ]; then
    [ "$(id -u)" = 0 ] || skip "KVARELO_TEST_SYSTEM_INSTALL=1 needs root"
    need apt-get
    for p in $packages; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' &&
            skip "$p is installed on this system already"
    done
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@" >"$tmp/apt.log" 2>&1 ||
        fail "apt-get install: $(cat "$tmp/apt.log")"
    start_game /usr/games/kvarelo || fail "the installed game did not load: $(cat "$tmp/game.log")"
    wayland_check /usr/games/kvarelo
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive apt-get purge -y $packages >"$tmp/apt.log" 2>&1 ||
        fail "apt-get purge: $(cat "$tmp/apt.log")"
    while read -r f; do
        [ -e "$f" ] || [ -L "$f" ] && fail "$f is left after the purge"
    done <"$tmp/files"
    for p in $packages; do
        case $(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null) in
        "" | "un "* | "pn "*) ;;
        *) fail "$p is still known to dpkg" ;;
        esac
    done
    echo "installed on the system, started and purged"
    exit 0
fi

# A root of the test's own. Its dpkg database starts as a copy of this
# system's, so the packages' Depends are checked against what is installed
# here; no maintainer script or trigger touches the system.
[ "$(id -u)" = 0 ] || skip "installing into a root of its own needs root (dpkg sets owners)"
root=$tmp/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers" || exit 1
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status" && : >"$root/var/lib/dpkg/available" || exit 1
if command -v apt-get >/dev/null 2>&1; then
    # What apt-get install ./*.deb would do here, without doing it.
    apt-get install -s --no-install-recommends "$@" >"$tmp/apt.log" 2>&1 ||
        fail "apt-get cannot install the packages: $(cat "$tmp/apt.log")"
fi
dpkg --root="$root" --log=/dev/null -i "$@" >"$tmp/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$tmp/dpkg.log")"
for p in $packages; do
    [ "$(dpkg-query --root="$root" -W -f='${Status}' "$p")" = "install ok installed" ] || fail "$p is not installed"
done

lib=$root/usr/lib/$multiarch
LD_LIBRARY_PATH=$lib ldd "$root/usr/lib/games/kvarelo/Kvr2" | grep -q "libVXSound.so.2 => $lib/libVXSound.so.2 " ||
    fail "the installed game does not take the installed library"
start_game "$root/usr/games/kvarelo" LD_LIBRARY_PATH="$lib" ||
    fail "the installed game did not load: $(cat "$tmp/game.log")"
grep -Fqx "\"AplDir\"=\"$root/usr/share/games/kvarelo\"" "$tmp/home/data/ZANTO Software/system.reg" ||
    fail "the installed data folder was not registered"
echo "the installed game loaded"
wayland_check "$root/usr/games/kvarelo" LD_LIBRARY_PATH="$lib"

# shellcheck disable=SC2086
dpkg --root="$root" --log=/dev/null --purge $packages >"$tmp/dpkg.log" 2>&1 || fail "dpkg --purge: $(cat "$tmp/dpkg.log")"
left=$(cd "$root" && find . -mindepth 1 ! -path './var' ! -path './var/lib' ! -path './var/lib/dpkg' ! -path './var/lib/dpkg/*')
[ -z "$left" ] || fail "left after the purge: $left"
ls "$root/var/lib/dpkg/info" | grep -E '^(kvarelo|libvxsound)' && fail "dpkg still holds files of the packages"
for p in $packages; do
    dpkg-query --root="$root" -W -f='${Status}\n' "$p" 2>/dev/null | grep -q ' installed$' && fail "$p is still installed"
done
echo "installed into $root, started and purged without a trace"
