#!/bin/sh
# SPDX-FileCopyrightText: 2026 ZANTO Software
# SPDX-License-Identifier: GPL-3.0-or-later

# The game's windows carry its icon (_NET_WM_ICON) on a real X server: the
# main window and a dialog, in each size up to 128 x 128 (Qt leaves
# larger ones out). Skipped without Xvfb, xprop or xdotool.
#   window_icon_test.sh KVR2 DATA_DIR
set -u
game=$1 data=$2
for tool in Xvfb xprop xdotool; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "$tool is missing: skipped"
        exit 77
    }
done
tmp=$(mktemp -d) || exit 1
pids=
cleanup() {
    for p in $pids; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A display of its own: Xvfb picks a free number. It stays up between the
# two games: a server that resets once its last client is gone refuses
# connections for a moment.
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
pids=$!
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
DISPLAY=:$(cat "$tmp/display")
export DISPLAY
# Under load the server may name its display before it takes connections.
for _ in $(seq 100); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
xprop -root >/dev/null 2>&1 || fail "Xvfb takes no connections on $DISPLAY: $(cat "$tmp/xvfb.log")"

mkdir -p "$tmp/config" "$tmp/share" "$tmp/empty"
# Starts the game in folder $1 and echoes its pid.
start() {
    (cd "$1" && exec env XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/share" HOME="$tmp" \
        QT_QPA_PLATFORM=xcb ALSOFT_DRIVERS=null "$game") >"$tmp/game.log" 2>&1 &
    echo $!
}
# The sizes of the icons a window carries, "16x16 32x32 ...".
icon_sizes() {
    xprop -id "$1" _NET_WM_ICON 2>/dev/null |
        sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p' | sort -n | tr '\n' ' '
}
expect_icon() {
    # The window may be mapped a moment before its icon property is set.
    for _ in $(seq 25); do
        sizes=$(icon_sizes "$1")
        case " $sizes" in *" 128x128 "*) break ;; esac
        sleep 0.2
    done
    for n in 16 32 48 64 128; do
        case " $sizes" in *" ${n}x$n "*) ;; *) fail "$2 lacks the ${n}x$n icon (has: $sizes)" ;; esac
    done
}

# The main window, once the game has loaded.
game_pid=$(start "$data")
pids="$pids $game_pid"
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$game_pid" --name '^Kvarelo' | head -n 1)
[ -n "$window" ] || fail "no main window appeared: $(cat "$tmp/game.log")"
expect_icon "$window" "the main window"
kill "$game_pid"

# A dialog: started where no archives are, the game reports that in a box.
game_pid=$(start "$tmp/empty")
pids="$pids $game_pid"
box=
for _ in $(seq 300); do
    for w in $(xdotool search --onlyvisible --pid "$game_pid" '.*' 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE | grep -q DIALOG && box=$w
    done
    [ -n "$box" ] && break
    sleep 0.2
done
[ -n "$box" ] || fail "no dialog appeared: $(cat "$tmp/game.log")"
expect_icon "$box" "the dialog \"$(xdotool getwindowname "$box")\""
echo "the main window and a dialog carry the game's icon"
