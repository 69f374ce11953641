#!/bin/sh
# SPDX-FileCopyrightText: 2026 ZANTO Software
# SPDX-License-Identifier: GPL-3.0-or-later

# Validates the metainfo offline; skipped where Debian has no appstreamcli.
if ! command -v appstreamcli >/dev/null 2>&1; then
    echo "appstreamcli is missing (Debian package appstream): skipped"
    exit 77
fi
exec appstreamcli validate --no-net "$1"
