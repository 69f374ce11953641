// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

/* The plain byte table of CRC-32 (reflected polynomial 0xEDB88320) that the
 * C anchors run. */
#pragma once
#include <stdint.h>

static void make_crc_table(uint32_t table[256]) {
    for (uint32_t k = 0; k < 256; ++k) {
        uint32_t v = k;
        for (int i = 0; i < 8; ++i) v = (v & 1) ? (v >> 1) ^ 0xEDB88320u : v >> 1;
        table[k] = v;
    }
}
