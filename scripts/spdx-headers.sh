#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 ZANTO Software
# SPDX-License-Identifier: GPL-3.0-or-later

# Gives every file under version control that has no SPDX header one, as a
# comment in the file's own syntax. Files that .reuse/dep5 covers are left
# alone; a file that cannot hold a comment gets a FILE.license beside it.
# Running it again changes nothing.
#   scripts/spdx-headers.sh [FOLDER]   (default: the checkout holding this script)
set -euo pipefail

root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
cd "$root"

holder="2026 ZANTO Software"
# Spelt in two parts so that this script does not read as licensed by them.
tag_copyright="SPDX-File""CopyrightText"
tag_license="SPDX-License""-Identifier"
code_license=GPL-3.0-or-later
metadata_license=CC0-1.0

# The Files patterns of .reuse/dep5; "*" matches across folders there, as it
# does in [[ == ]].
covered=()
if [ -f .reuse/dep5 ]; then
    in_files=0
    while IFS= read -r line; do
        case $line in
        Files:*) in_files=1; line=${line#Files:} ;;
        " "* | $'\t'*) ;;
        *) in_files=0 ;;
        esac
        if [ "$in_files" = 1 ]; then
            read -r -a patterns <<<"$line"
            covered+=("${patterns[@]}")
        fi
    done <.reuse/dep5
fi

is_covered() {
    local pattern
    for pattern in "${covered[@]}"; do
        # shellcheck disable=SC2053
        [[ $1 == $pattern ]] && return 0
    done
    return 1
}

# The comment style of a file: line PREFIX, or block, xml, man; empty if none.
style_of() {
    local f=$1 name=${1##*/}
    case $name in
    *.cpp | *.cc | *.cxx | *.c | *.h | *.hpp | *.hh | *.inc | *.cpp.in | *.c.in | *.h.in | *.hpp.in) echo line-// ;;
    CMakeLists.txt | *.cmake | *.cmake.in | *.sh | *.bash | *.py | *.pc.in | *.desktop | *.toml | *.yml | \
        *.yaml | *.cfg | *.conf | *.ini | .gitignore | .gitattributes | .clang-format | .clang-tidy | \
        packages.txt | *.supp | *.dict | Dockerfile) echo line-# ;;
    *.map | *.css) echo block ;;
    *.xml | *.md | *.html | *.svg | *.ui | *.qrc) echo xml ;;
    *.[1-9]) echo man ;;
    *)
        # Scripts without an extension, known by their first line.
        if head -c 2 "$f" | grep -q '^#!'; then echo line-#; fi ;;
    esac
}

header_lines() {
    local license=$1
    printf '%s: %s\n' "$tag_copyright" "$holder"
    printf '%s: %s\n' "$tag_license" "$license"
}

# Writes the header for style into stdout.
comment() {
    local style=$1 license=$2
    case $style in
    line-*) header_lines "$license" | sed "s|^|${style#line-} |"; echo ;;
    block) echo "/*"; header_lines "$license" | sed 's|^| * |'; echo " */" ;;
    xml) echo "<!--"; header_lines "$license"; echo "-->" ;;
    man) header_lines "$license" | sed 's|^|.\\" |' ;;
    esac
}

# How many leading lines must stay first: a "#!" line, an XML declaration,
# a man page's preprocessor line.
keep_first() {
    local first
    first=$(head -n 1 "$1")
    case $first in
    '#!'* | '<?xml'* | "'\\\""*) echo 1 ;;
    *) echo 0 ;;
    esac
}

added=0 sidecars=0
while IFS= read -r -d '' f; do
    [ -f "$f" ] && [ ! -L "$f" ] || continue
    case $f in
    LICENSES/* | .reuse/* | LICENSE | COPYING | *.license) continue ;;
    esac
    is_covered "$f" && continue
    [ -f "$f.license" ] && continue
    head -n 30 "$f" | grep -aq "$tag_license:" && continue

    license=$code_license
    case $f in
    *.metainfo.xml | *.appdata.xml | *.desktop) license=$metadata_license ;;
    esac
    style=
    grep -Iq . "$f" 2>/dev/null && style=$(style_of "$f")
    if [ -z "$style" ]; then
        # Binary, or a text format without comments.
        header_lines "$license" >"$f.license"
        sidecars=$((sidecars + 1))
        echo "$f.license"
        continue
    fi
    keep=$(keep_first "$f")
    tmp=$(mktemp)
    {
        head -n "$keep" "$f"
        comment "$style" "$license"
        tail -n +"$((keep + 1))" "$f"
    } >"$tmp"
    chmod --reference="$f" "$tmp"
    mv "$tmp" "$f"
    added=$((added + 1))
done < <(if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard
else
    find . -path ./.git -prune -o -path './build*' -prune -o -type f -printf '%P\0'
fi)

echo "SPDX headers added to $added files, $sidecars .license files written" >&2
