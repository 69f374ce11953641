#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 ZANTO Software
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what is missing, builds, and runs every test headless.
# ./test.sh --sanitize runs the same suite built with ASan and UBSan in
# build-sanitize/; the first finding fails the test that hit it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
case "${1:-}" in
    '') build=$root/build ;;
    --sanitize) build=$root/build-sanitize ;;
    *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
esac
"$root/scripts/setup.sh" "$@"
export QT_QPA_PLATFORM=offscreen
export ALSOFT_DRIVERS=null
if [ "${1:-}" = --sanitize ]; then
    # Leaks are findings too; what system libraries keep to the end is
    # suppressed line by line, each with its reason, in lsan.supp.
    export ASAN_OPTIONS=detect_leaks=1
    export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1
fi
cd "$build"
exec ctest --output-on-failure -j "$(nproc)"
