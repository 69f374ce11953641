#!/bin/sh
# SPDX-FileCopyrightText: 2026 ZANTO Software
# SPDX-License-Identifier: GPL-3.0-or-later

# The manual pages render with man, without a warning, and name their
# program and its options.
#   manual_test.sh PAGE...
set -u
command -v man >/dev/null 2>&1 || {
    echo "man is missing (Debian package man-db): skipped"
    exit 77
}
status=0
for page in "$@"; do
    name=$(basename "$page")
    name=${name%.*}
    text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>"${TMPDIR:-/tmp}/man.$$.err")
    if [ -s "${TMPDIR:-/tmp}/man.$$.err" ] || [ -z "$text" ]; then
        echo "FAIL: $page: $(cat "${TMPDIR:-/tmp}/man.$$.err")" >&2
        status=1
    fi
    for want in "NAME" "$name - " "--help" "--version" "EXIT STATUS"; do
        printf '%s\n' "$text" | grep -qF -- "$want" || {
            echo "FAIL: $page does not show '$want'" >&2
            status=1
        }
    done
    rm -f "${TMPDIR:-/tmp}/man.$$.err"
done
exit $status
