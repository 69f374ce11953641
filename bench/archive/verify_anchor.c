// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

/* The anchor of "vxk verify": reads the archive whole, then inflates each
 * zlib member with zlib's uncompress() into a buffer of its original size
 * and runs a byte-table CRC-32 over it (stored members: the CRC over the
 * bytes in place). No checks beyond what that needs. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <zlib.h>

#include "crc_table.h"

static uint32_t table[256];

static int32_t get32(const unsigned char* p) {
    return (int32_t)((uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24);
}

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    make_crc_table(table);
    FILE* f = fopen(argv[1], "rb");
    if (!f) return 1;
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    unsigned char* a = malloc((size_t)size);
    if (!a || fread(a, 1, (size_t)size, f) != (size_t)size) return 1;
    fclose(f);
    int32_t n = get32(a + 109);
    const unsigned char* entries = a + 130;
    int32_t names = get32(a + 131 + 36 * (long)n);
    const unsigned char* data = a + 135 + 36 * (long)n + names;
    uint32_t sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        const unsigned char* e = entries + 36 * (long)i;
        int32_t orig = get32(e + 4), stored = get32(e + 8), offset = get32(e + 12), method = get32(e + 24);
        const unsigned char* in = data + offset + 5;
        unsigned char* out = (unsigned char*)in;
        uLongf got = (uLongf)orig;
        if (method == 1) {
            out = malloc(orig > 0 ? (size_t)orig : 1);
            if (!out || uncompress(out, &got, in, (uLong)stored) != Z_OK) return 1;
        }
        uint32_t c = 0;
        for (uLongf k = 0; k < got; ++k) c = (c >> 8) ^ table[(c ^ out[k]) & 0xFF];
        sum ^= c;
        if (method == 1) free(out);
    }
    printf("%d members %08x\n", n, sum);
    free(a);
    return 0;
}
