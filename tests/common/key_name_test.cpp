// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "common/key_name.h"

namespace {

struct KeyNameCase {
    std::uint16_t keyCode;
    const char* name;
};

void PrintTo(const KeyNameCase& c, std::ostream* os) { *os << "key code " << c.keyCode; }

class VxGetKeyNameTest : public ::testing::TestWithParam<KeyNameCase> {};

TEST_P(VxGetKeyNameTest, NamesTheKey) {
    EXPECT_EQ(VX_GetKeyName(GetParam().keyCode), GetParam().name);
}

std::string KeyNameCaseName(const ::testing::TestParamInfo<KeyNameCase>& info) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Vk%02X", static_cast<unsigned>(info.param.keyCode));
    return buf;
}

// The default bindings: Up, LeftUp, Left, LeftDown, Down, RightDown, Right, RightUp.
INSTANTIATE_TEST_SUITE_P(
    DefaultBindings, VxGetKeyNameTest,
    ::testing::Values(KeyNameCase{104, "Num 8"}, KeyNameCase{103, "Num 7"},
                      KeyNameCase{100, "Num 4"}, KeyNameCase{97, "Num 1"},
                      KeyNameCase{98, "Num 2"}, KeyNameCase{99, "Num 3"},
                      KeyNameCase{102, "Num 6"}, KeyNameCase{105, "Num 9"}),
    KeyNameCaseName);

// The keys of the fixed table: navigation keys by their own names, not as
// the keypad keys that share their scan codes.
INSTANTIATE_TEST_SUITE_P(
    FixedScanCodes, VxGetKeyNameTest,
    ::testing::Values(KeyNameCase{0x13, "Pause"}, KeyNameCase{0x21, "Page Up"},
                      KeyNameCase{0x22, "Page Down"}, KeyNameCase{0x23, "End"},
                      KeyNameCase{0x24, "Home"}, KeyNameCase{0x25, "Left"},
                      KeyNameCase{0x26, "Up"}, KeyNameCase{0x27, "Right"},
                      KeyNameCase{0x28, "Down"}, KeyNameCase{0x2D, "Insert"},
                      KeyNameCase{0x2E, "Delete"}, KeyNameCase{0x6F, "Num /"},
                      KeyNameCase{0x90, "Num Lock"}),
    KeyNameCaseName);

// Everything else goes through the scan-code mapping without the extended flag.
INSTANTIATE_TEST_SUITE_P(
    MappedScanCodes, VxGetKeyNameTest,
    ::testing::Values(KeyNameCase{0x64, "Num 4"}, KeyNameCase{0x60, "Num 0"},
                      KeyNameCase{0x6A, "Num *"}, KeyNameCase{0x6B, "Num +"},
                      KeyNameCase{0x6D, "Num -"}, KeyNameCase{0x6E, "Num Del"},
                      KeyNameCase{'A', "A"}, KeyNameCase{'W', "W"}, KeyNameCase{'Z', "Z"},
                      KeyNameCase{'0', "0"}, KeyNameCase{'7', "7"},
                      KeyNameCase{0xBA, ";"}, KeyNameCase{0xBF, "/"}, KeyNameCase{0xDC, "\\"},
                      KeyNameCase{0x70, "F1"}, KeyNameCase{0x7B, "F12"},
                      KeyNameCase{0x1B, "Esc"}, KeyNameCase{0x0D, "Enter"},
                      KeyNameCase{0x20, "Space"}, KeyNameCase{0x08, "Backspace"},
                      KeyNameCase{0x10, "Shift"}, KeyNameCase{0xA1, "Right Shift"},
                      // Right Ctrl maps to the plain Ctrl scan code.
                      KeyNameCase{0xA3, "Ctrl"}, KeyNameCase{0x91, "Scroll Lock"},
                      KeyNameCase{0x14, "Caps Lock"}),
    KeyNameCaseName);

// Codes the keyboard cannot name give an empty text.
INSTANTIATE_TEST_SUITE_P(
    Unnamed, VxGetKeyNameTest,
    ::testing::Values(KeyNameCase{0x00, ""}, KeyNameCase{0x01, ""}, KeyNameCase{0xFF, ""},
                      KeyNameCase{0x0141, ""}, KeyNameCase{0xFFFF, ""},
                      // The Windows keys have names only as extended keys.
                      KeyNameCase{0x5B, ""}),
    KeyNameCaseName);

}  // namespace
