// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Turns a UTF-8 text into the form of the archives' texts: Windows-1250
// with CR LF line ends.
//
//   kvr_text_cp1250 INPUT OUTPUT

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "common/cp1250.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kvr_text_cp1250 INPUT OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "kvr_text_cp1250: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream content;
    content << in.rdbuf();
    std::string text;
    for (char c : content.str()) {
        if (c == '\r') continue;
        if (c == '\n') text += '\r';
        text += c;
    }
    std::string bytes = vx::Utf8ToCp1250(text);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << "kvr_text_cp1250: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
