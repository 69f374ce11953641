#!/bin/sh
# SPDX-FileCopyrightText: 2026 ZANTO Software
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the screenshots of the metainfo from the built game: the title screen
# and a match in progress, into packaging/screenshots/. For maintainers; needs
# xvfb, xdotool and imagemagick.
#   packaging/make-screenshots.sh [BUILD_DIR]    (default: build)
set -eu

root=$(cd "$(dirname -- "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out="$root/packaging/screenshots"
game="$build/bin/Kvr2"
[ -x "$game" ] && [ -f "$build/data/Kvr2.vxk" ] || {
    echo "make-screenshots.sh: build the game into $build first" >&2
    exit 1
}
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "make-screenshots.sh: $tool is missing (xvfb, xdotool, imagemagick)" >&2
        exit 1
    }
done

# A private display and private settings: the player's own stay untouched.
tmp=$(mktemp -d)
xvfb_pid='' game_pid=''
cleanup() {
    [ -z "$game_pid" ] || kill "$game_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
mkdir -p "$tmp/config" "$tmp/data" "$tmp/runtime"
chmod 700 "$tmp/runtime"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
while [ ! -s "$tmp/display" ]; do
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
DISPLAY=:$(cat "$tmp/display")
export DISPLAY

(cd "$build/data" && exec env XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" \
    XDG_RUNTIME_DIR="$tmp/runtime" ALSOFT_DRIVERS=null QT_QPA_PLATFORM=xcb "$game") \
    >"$tmp/game.log" 2>&1 &
game_pid=$!

# The first visible window whose title matches.
window() {
    xdotool search --sync --onlyvisible --name "$1" | head -n 1
}
main=$(window '^Kvarelo 2\.10')

# The loading window comes and goes; the title picture is there after it.
seen=0 tries=0
while [ "$tries" -lt 300 ]; do
    if xdotool search --onlyvisible --name '^load -Kvarelo' >/dev/null 2>&1; then
        seen=1
    elif [ "$seen" -eq 1 ] || [ "$tries" -gt 50 ]; then
        break
    fi
    tries=$((tries + 1))
    sleep 0.1
done
sleep 1
mkdir -p "$out"
shot() {
    import -window "$main" "$tmp/shot.png"
    convert "$tmp/shot.png" -strip -define png:compression-level=9 "$out/$1.png"
    echo "wrote $out/$1.png ($(identify -format '%wx%h' "$out/$1.png"))"
}
shot title

# A new match of two players.
xdotool windowfocus --sync "$main"
xdotool key F2
names=$(window '^Nov')
xdotool windowfocus --sync "$names"
xdotool type --delay 40 'Anna'
xdotool key Tab
xdotool type --delay 40 'Petr'
xdotool key Return
status=$(window '^Po')
xdotool windowfocus --sync "$status"
xdotool key Return
sleep 1

# Walls go by mouse onto a square (column, row), the king moves by keypad.
wall() {
    xdotool mousemove --window "$main" $((2 + $1 * 51 + 25)) $((20 + $2 * 51 + 25)) click 1
    sleep 1
}
king() {
    xdotool windowfocus --sync "$main"
    xdotool key "$1"
    sleep 1.2
}
wall 3 2; king KP_2
wall 5 5; king KP_4
wall 2 4; king KP_7
wall 4 3; king KP_8
wall 1 1; king KP_4
wall 0 3; king KP_6
wall 2 1; king KP_3
wall 3 4
xdotool mousemove --window "$main" 400 450
sleep 0.5
shot match
