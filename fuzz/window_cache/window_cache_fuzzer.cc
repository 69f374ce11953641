// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads a damaged window-table cache file: the input is a list of patches,
// each four bytes of offset and one byte of value, applied to the file of a
// freshly built table. A file that is taken must give the table its bytes
// describe, byte for byte, and every value within what the build can give.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/window_table.h"
#include "fuzz/fuzz_support.h"

namespace {

const std::vector<std::uint8_t>& GoodFile() {
    static const std::vector<std::uint8_t> file = engine::WindowTable::Build()->FileBytes();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file = GoodFile();
    bool changed = false;
    for (std::size_t i = 0; i + 5 <= size; i += 5) {
        const std::uint32_t at = static_cast<std::uint32_t>(data[i]) | static_cast<std::uint32_t>(data[i + 1]) << 8 |
                                 static_cast<std::uint32_t>(data[i + 2]) << 16 |
                                 static_cast<std::uint32_t>(data[i + 3]) << 24;
        std::size_t offset = at % (file.size() + 16);
        if (offset >= file.size()) {
            file.resize(offset % 7 == 0 ? file.size() - 1 : file.size() + 1, data[i + 4]);  // a wrong length
            changed = true;
            continue;
        }
        changed = changed || file[offset] != data[i + 4];
        file[offset] = data[i + 4];
    }
    auto table = engine::WindowTable::FromFileBytes(file);
    fuzzsupport::Require(changed || table, "window cache", "a good cache file was refused");
    if (table) {
        fuzzsupport::Require(table->FileBytes() == file, "window cache",
                             "a taken cache file does not describe the table it gave");
        fuzzsupport::Require(table->MaxValue() <= engine::WindowTable::kSquares, "window cache",
                             "a taken cache file holds an impossible value");
    }
    return 0;
}
