#!/bin/sh
# SPDX-FileCopyrightText: 2026 ZANTO Software
# SPDX-License-Identifier: GPL-3.0-or-later

# Licensing information for every file: `reuse lint`. Until the SPDX
# headers are in the tree, a copy of it gets them from
# scripts/spdx-headers.sh first; once they are, the tree itself is linted.
#   reuse_test.sh SOURCE_DIR
set -u
source=$1
command -v reuse >/dev/null 2>&1 || {
    echo "reuse is missing (Debian package reuse): skipped"
    exit 77
}
if head -n 5 "$source/CMakeLists.txt" | grep -q 'SPDX-License''-Identifier:'; then
    exec reuse --root "$source" lint
fi
command -v git >/dev/null 2>&1 && git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1 || {
    echo "not a git checkout, and the tree has no SPDX headers yet: skipped"
    exit 77
}
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
git -C "$source" ls-files -z --cached --others --exclude-standard |
    (cd "$source" && tar --null -T - -cf -) | tar -xf - -C "$tmp" || exit 1
bash "$source/scripts/spdx-headers.sh" "$tmp" >/dev/null || exit 1
# A second run must change nothing.
before=$(cd "$tmp" && find . -type f -exec md5sum {} + | sort)
bash "$source/scripts/spdx-headers.sh" "$tmp" >/dev/null 2>&1 || exit 1
[ "$before" = "$(cd "$tmp" && find . -type f -exec md5sum {} + | sort)" ] || {
    echo "FAIL: a second run of scripts/spdx-headers.sh changed files" >&2
    exit 1
}
exec reuse --root "$tmp" lint
