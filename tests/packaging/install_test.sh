#!/bin/sh
# SPDX-FileCopyrightText: 2026 ZANTO Software
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the build into a temporary prefix and starts the installed game
# through its launcher, headless, until its loading has finished.
#   install_test.sh CMAKE BUILD_DIR GAMESDIR GAMELIBDIR GAMEDATADIR LIBDIR DATADIR MANDIR
set -u
cmake=$1 build=$2 bindir=$3 gamelibdir=$4 gamedatadir=$5 libdir=$6 datadir=$7 mandir=$8
id=org.example.Kvarelo

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A space in the prefix catches unquoted paths in the launcher.
prefix="$tmp/pre fix"
"$cmake" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || {
    cat "$tmp/install.log"
    fail "cmake --install"
}
bin="$prefix/$bindir"
game="$prefix/$gamelibdir/Kvr2"
data="$prefix/$gamedatadir"

for f in "$bin/kvarelo" "$game" "$bin/vxk"; do
    [ -x "$f" ] || fail "$f is not installed as a program"
done
[ -e "$bin/Kvr2" ] && fail "Kvr2, which runs only from its data folder, is on the PATH"
# The library under its soname, its file version and the link to build with.
lib="$prefix/$libdir"
[ -f "$lib/libVXSound.so.2.10.0" ] || fail "libVXSound.so.2.10.0 is not in $libdir"
[ "$(readlink "$lib/libVXSound.so.2")" = libVXSound.so.2.10.0 ] || fail "libVXSound.so.2 is no link to 2.10.0"
[ "$(readlink "$lib/libVXSound.so")" = libVXSound.so.2 ] || fail "libVXSound.so is no link to the soname"
soname=$(objdump -p "$lib/libVXSound.so.2.10.0" | sed -n 's/^ *SONAME *//p')
[ "$soname" = libVXSound.so.2 ] || fail "the library's soname is '$soname'"
for f in include/vxsound.h "$libdir/pkgconfig/vxsound.pc" "$libdir/cmake/VXSound/VXSoundConfig.cmake" \
    "$mandir/man6/kvarelo.6.gz" "$mandir/man6/kvr_solve.6.gz" "$mandir/man1/vxk.1.gz" "$datadir/doc/kvarelo/copyright"; do
    [ -f "$prefix/$f" ] || fail "$f is not installed"
done
for f in Kvr2.vxk Kvr2SFX.vxk Zanto.VXK VXAbout.VXK; do
    [ -f "$data/$f" ] || fail "$f is not in $gamedatadir"
done

# The launcher answers --help and --version itself and refuses anything else.
"$bin/kvarelo" --help >"$tmp/help.txt" 2>"$tmp/help.err" || fail "kvarelo --help exits with $?"
grep -q "^Usage: kvarelo" "$tmp/help.txt" && [ ! -s "$tmp/help.err" ] || fail "kvarelo --help: $(cat "$tmp/help.txt" "$tmp/help.err")"
[ "$("$bin/kvarelo" --version)" = "kvarelo 2.10" ] || fail "kvarelo --version says '$("$bin/kvarelo" --version)'"
"$bin/kvarelo" --fullscreen >/dev/null 2>"$tmp/unknown.err"
[ $? = 2 ] || fail "kvarelo with an unknown argument does not exit with 2"
grep -q "unknown argument '--fullscreen'" "$tmp/unknown.err" || fail "kvarelo --fullscreen: $(cat "$tmp/unknown.err")"

# The icon of each size, named by the id and as large as its folder says.
for n in 16 22 32 48 64 128 256; do
    icon="$prefix/$datadir/icons/hicolor/${n}x${n}/apps/$id.png"
    [ -f "$icon" ] || fail "no icon $icon"
    # The width and height of the PNG header, big-endian.
    set -- $(od -An -tu1 -j16 -N8 "$icon")
    w=$(($1 * 16777216 + $2 * 65536 + $3 * 256 + $4))
    h=$(($5 * 16777216 + $6 * 65536 + $7 * 256 + $8))
    [ "$w $h" = "$n $n" ] || fail "$icon is $w x $h, not $n x $n"
done

# The desktop entry, its icon and program, and the metainfo share one id.
entry="$prefix/$datadir/applications/$id.desktop"
metainfo="$prefix/$datadir/metainfo/$id.metainfo.xml"
[ -f "$entry" ] || fail "no desktop entry $entry"
[ -f "$metainfo" ] || fail "no metainfo $metainfo"
grep -qx "Icon=$id" "$entry" || fail "the desktop entry's icon is not $id"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$bin/$exec_name" ] || fail "the desktop entry starts '$exec_name', which is not installed"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"

# The installed game takes the library from the prefix, not from the build.
ldd "$game" >"$tmp/ldd.txt" 2>&1
found=$(sed -n 's/^[[:space:]]*libVXSound\.so\.2 => \(.*\) (0x[0-9a-f]*)$/\1/p' "$tmp/ldd.txt")
[ -n "$found" ] && [ "$(readlink -f -- "$found")" = "$(readlink -f -- "$lib/libVXSound.so.2.10.0")" ] || {
    cat "$tmp/ldd.txt"
    fail "the installed Kvr2 does not find the installed libVXSound.so"
}

# One player's private folders; the game runs headless, silent, and quits
# once its loading has finished.
home="$tmp/home"
mkdir -p "$home/config" "$home/data" "$home/runtime" "$tmp/elsewhere" || exit 1
chmod 700 "$home/runtime"
run() {
    (cd "$tmp/elsewhere" &&
        env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
            XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null \
            KVARELO_EXIT_AFTER_START=1 "$@")
}
registered() {
    grep -Fx "\"AplDir\"=\"$data\"" "$home/data/ZANTO Software/system.reg" >/dev/null
}

run "$bin/kvarelo" || fail "the installed game did not finish its loading (exit $?)"
registered || fail "the installed data folder is not registered"

# Started through a link elsewhere, as a menu or a games folder may do.
mkdir -p "$tmp/links" && ln -s "$bin/kvarelo" "$tmp/links/kvarelo" || exit 1
run "$tmp/links/kvarelo" || fail "the game did not start through a link to the launcher"

# A player who once started the game from another folder: once that folder
# lacks the archives, the installed data takes its place.
rm -rf "$home/config" "$home/data" && mkdir -p "$home/config" "$home/data" || exit 1
mkdir -p "$tmp/old copy" && cp "$data"/* "$tmp/old copy/" || exit 1
(cd "$tmp/old copy" &&
    env HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null \
        KVARELO_EXIT_AFTER_START=1 "$game") || fail "the game did not start from a copy of its data"
grep -Fx "\"AplDir\"=\"$tmp/old copy\"" "$home/data/ZANTO Software/system.reg" >/dev/null ||
    fail "the copy's folder was not registered"
rm -rf "$tmp/old copy"
run "$bin/kvarelo" || fail "the game did not start after its registered folder went away (exit $?)"
registered || fail "the installed data folder did not replace the vanished one"

# Without its data the launcher says so and does not start the game.
rm "$data/Kvr2.vxk"
run "$bin/kvarelo" 2>"$tmp/missing.txt" && fail "the launcher started without the game's data"
grep -q "data is missing" "$tmp/missing.txt" || fail "the launcher gave no reason: $(cat "$tmp/missing.txt")"

echo "installed into $prefix and started"
