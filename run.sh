#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 ZANTO Software
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what is missing, builds the game and starts it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$root/scripts/setup.sh"
game="$root/build/bin/Kvr2"
# The game finds its data archives in the current directory.
mkdir -p "$root/build/data"
cd "$root/build/data"
exec "$game"
