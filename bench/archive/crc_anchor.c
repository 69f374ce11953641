// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

/* The anchor of "vxk crc": a byte-table CRC-32 over a file read in 64 KB
 * pieces. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

#include "crc_table.h"

static uint32_t table[256];
static unsigned char piece[65536];

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    make_crc_table(table);
    int fd = open(argv[1], O_RDONLY);
    if (fd < 0) return 1;
    uint32_t c = 0;
    ssize_t n;
    while ((n = read(fd, piece, sizeof piece)) > 0)
        for (ssize_t i = 0; i < n; ++i) c = (c >> 8) ^ table[(c ^ piece[i]) & 0xFF];
    close(fd);
    if (n < 0) return 1;
    printf("%08x  %s\n", c, argv[1]);
    return 0;
}
