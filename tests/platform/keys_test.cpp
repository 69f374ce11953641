// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "platform/keys.h"

using namespace platform;

namespace {

// X11 key code of an evdev code.
constexpr std::uint32_t X11(std::uint32_t evdev) { return evdev + 8; }

// One key as Qt reports it and the Windows virtual key expected for it. The tables below differ in
// which of the three inputs decides the result.
struct QtCase {
    const char* label;
    int qtKey;
    // Tells keypad keys from others with the same Qt code: Key_Home gives VK_HOME without it and
    // 103, keypad 7, with it.
    bool keypad;
    // An X11 key code, eight above the evdev code, and 0 when there is none. X11(3) is 11, stands
    // for evdev code 3 and gives '2'. The values 8 and 3 give no evdev code above zero and so no
    // key.
    std::uint32_t nativeScanCode;
    // 0 means that no virtual key is found. Letters and digits use their own character codes, so
    // they are written as 'A' or '0'.
    int virtualKey;
};

// Lets a failed test print the label in place of the raw bytes of the struct.
void PrintTo(const QtCase& c, std::ostream* os) { *os << c.label; }

class VirtualKeyFromQtTest : public ::testing::TestWithParam<QtCase> {};

// Run for every row of the four tables that follow. Together they fix the order of the lookup: a
// key code that Qt knows decides first, with the keypad flag choosing between two meanings, and
// the physical place is used when the code gives nothing. Key_A with the scan code of Q therefore
// stays 'A', while the Czech letter 0x11A at evdev code 3 becomes '2'.
TEST_P(VirtualKeyFromQtTest, GivesTheWindowsVirtualKey) {
    const QtCase& c = GetParam();
    EXPECT_EQ(VirtualKeyFromQt(c.qtKey, c.keypad, c.nativeScanCode), c.virtualKey)
        << c.label;
}

// The label becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique within its table. Digit0 can appear in two tables because the table's prefix
// keeps the names apart.
std::string QtCaseName(const ::testing::TestParamInfo<QtCase>& info) { return info.param.label; }

// The native code is 0 in all these rows, so the result rests on the Qt key alone. Some expected
// values are written as plain numbers, such as 37 for Left and 0x7B for F12, which also checks the
// values behind the named constants.
INSTANTIATE_TEST_SUITE_P(
    PlainKeys, VirtualKeyFromQtTest,
    ::testing::Values(
        QtCase{"LetterA", Qt::Key_A, false, 0, 'A'},
        QtCase{"LetterZ", Qt::Key_Z, false, 0, 'Z'},
        QtCase{"Digit0", Qt::Key_0, false, 0, '0'},
        QtCase{"Digit9", Qt::Key_9, false, 0, '9'},
        QtCase{"F1", Qt::Key_F1, false, 0, VK_F1},
        QtCase{"F12", Qt::Key_F12, false, 0, 0x7B},
        QtCase{"F24", Qt::Key_F24, false, 0, VK_F24},
        QtCase{"Escape", Qt::Key_Escape, false, 0, VK_ESCAPE},
        QtCase{"Backtab", Qt::Key_Backtab, false, 0, VK_TAB},
        QtCase{"Backspace", Qt::Key_Backspace, false, 0, VK_BACK},
        QtCase{"Return", Qt::Key_Return, false, 0, VK_RETURN},
        QtCase{"Print", Qt::Key_Print, false, 0, VK_SNAPSHOT},
        QtCase{"Pause", Qt::Key_Pause, false, 0, VK_PAUSE},
        QtCase{"Left", Qt::Key_Left, false, 0, 37},
        QtCase{"Up", Qt::Key_Up, false, 0, 38},
        QtCase{"Right", Qt::Key_Right, false, 0, 39},
        QtCase{"Down", Qt::Key_Down, false, 0, 40},
        QtCase{"Home", Qt::Key_Home, false, 0, VK_HOME},
        QtCase{"PageDown", Qt::Key_PageDown, false, 0, VK_NEXT},
        QtCase{"Delete", Qt::Key_Delete, false, 0, VK_DELETE},
        QtCase{"Shift", Qt::Key_Shift, false, 0, VK_SHIFT},
        QtCase{"Control", Qt::Key_Control, false, 0, VK_CONTROL},
        QtCase{"Alt", Qt::Key_Alt, false, 0, VK_MENU},
        QtCase{"Meta", Qt::Key_Meta, false, 0, VK_LWIN},
        QtCase{"Menu", Qt::Key_Menu, false, 0, VK_APPS},
        QtCase{"CapsLock", Qt::Key_CapsLock, false, 0, VK_CAPITAL},
        QtCase{"NumLock", Qt::Key_NumLock, false, 0, VK_NUMLOCK},
        QtCase{"ScrollLock", Qt::Key_ScrollLock, false, 0, VK_SCROLL},
        QtCase{"Space", Qt::Key_Space, false, 0, VK_SPACE},
        // Unknown keys without a usable key code.
        QtCase{"Unknown", Qt::Key_unknown, false, 0, 0},
        QtCase{"NoKey", 0, false, 0, 0}),
    QtCaseName);

// A character key and its shifted character are one key.
INSTANTIATE_TEST_SUITE_P(
    Punctuation, VirtualKeyFromQtTest,
    ::testing::Values(
        QtCase{"Semicolon", Qt::Key_Semicolon, false, 0, 0xBA},
        QtCase{"Colon", Qt::Key_Colon, false, 0, 0xBA},
        QtCase{"Equal", Qt::Key_Equal, false, 0, 0xBB},
        QtCase{"Plus", Qt::Key_Plus, false, 0, 0xBB},
        QtCase{"Comma", Qt::Key_Comma, false, 0, 0xBC},
        QtCase{"Less", Qt::Key_Less, false, 0, 0xBC},
        QtCase{"Minus", Qt::Key_Minus, false, 0, 0xBD},
        QtCase{"Underscore", Qt::Key_Underscore, false, 0, 0xBD},
        QtCase{"Period", Qt::Key_Period, false, 0, 0xBE},
        QtCase{"Greater", Qt::Key_Greater, false, 0, 0xBE},
        QtCase{"Slash", Qt::Key_Slash, false, 0, 0xBF},
        QtCase{"Question", Qt::Key_Question, false, 0, 0xBF},
        QtCase{"QuoteLeft", Qt::Key_QuoteLeft, false, 0, 0xC0},
        QtCase{"Tilde", Qt::Key_AsciiTilde, false, 0, 0xC0},
        QtCase{"BracketLeft", Qt::Key_BracketLeft, false, 0, 0xDB},
        QtCase{"BraceLeft", Qt::Key_BraceLeft, false, 0, 0xDB},
        QtCase{"Backslash", Qt::Key_Backslash, false, 0, 0xDC},
        QtCase{"Bar", Qt::Key_Bar, false, 0, 0xDC},
        QtCase{"BracketRight", Qt::Key_BracketRight, false, 0, 0xDD},
        QtCase{"BraceRight", Qt::Key_BraceRight, false, 0, 0xDD},
        QtCase{"Apostrophe", Qt::Key_Apostrophe, false, 0, 0xDE},
        QtCase{"QuoteDbl", Qt::Key_QuoteDbl, false, 0, 0xDE},
        QtCase{"Exclam", Qt::Key_Exclam, false, 0, '1'},
        QtCase{"At", Qt::Key_At, false, 0, '2'},
        QtCase{"NumberSign", Qt::Key_NumberSign, false, 0, '3'},
        QtCase{"Dollar", Qt::Key_Dollar, false, 0, '4'},
        QtCase{"Percent", Qt::Key_Percent, false, 0, '5'},
        QtCase{"Circum", Qt::Key_AsciiCircum, false, 0, '6'},
        QtCase{"Ampersand", Qt::Key_Ampersand, false, 0, '7'},
        QtCase{"Asterisk", Qt::Key_Asterisk, false, 0, '8'},
        QtCase{"ParenLeft", Qt::Key_ParenLeft, false, 0, '9'},
        QtCase{"ParenRight", Qt::Key_ParenRight, false, 0, '0'}),
    QtCaseName);

// Keypad keys with Num Lock on (digits) and off (navigation meanings).
INSTANTIATE_TEST_SUITE_P(
    Keypad, VirtualKeyFromQtTest,
    ::testing::Values(
        QtCase{"Digit0", Qt::Key_0, true, 0, 96},
        QtCase{"Digit4", Qt::Key_4, true, 0, 100},
        QtCase{"Digit9", Qt::Key_9, true, 0, 105},
        QtCase{"Insert", Qt::Key_Insert, true, 0, 96},
        QtCase{"End", Qt::Key_End, true, 0, 97},
        QtCase{"Down", Qt::Key_Down, true, 0, 98},
        QtCase{"PageDown", Qt::Key_PageDown, true, 0, 99},
        QtCase{"Left", Qt::Key_Left, true, 0, 100},
        QtCase{"Clear", Qt::Key_Clear, true, 0, 101},
        QtCase{"Right", Qt::Key_Right, true, 0, 102},
        QtCase{"Home", Qt::Key_Home, true, 0, 103},
        QtCase{"Up", Qt::Key_Up, true, 0, 104},
        QtCase{"PageUp", Qt::Key_PageUp, true, 0, 105},
        QtCase{"Multiply", Qt::Key_Asterisk, true, 0, VK_MULTIPLY},
        QtCase{"Add", Qt::Key_Plus, true, 0, VK_ADD},
        QtCase{"Subtract", Qt::Key_Minus, true, 0, VK_SUBTRACT},
        QtCase{"DecimalPeriod", Qt::Key_Period, true, 0, VK_DECIMAL},
        QtCase{"DecimalComma", Qt::Key_Comma, true, 0, VK_DECIMAL},
        QtCase{"DecimalDelete", Qt::Key_Delete, true, 0, VK_DECIMAL},
        QtCase{"Divide", Qt::Key_Slash, true, 0, VK_DIVIDE},
        QtCase{"Enter", Qt::Key_Enter, true, 0, VK_RETURN},
        // A keypad key without a keypad meaning keeps its plain one.
        QtCase{"Equal", Qt::Key_Equal, true, 0, 0xBB}),
    QtCaseName);

// Keys Qt gives no Latin code for are taken by their physical place.
INSTANTIATE_TEST_SUITE_P(
    NativeScanCode, VirtualKeyFromQtTest,
    ::testing::Values(
        QtCase{"CzechEcaron", 0x11A, false, X11(3), '2'},
        QtCase{"CzechScaron", 0x160, false, X11(4), '3'},
        QtCase{"CzechYacute", Qt::Key_Yacute, false, X11(8), '7'},
        QtCase{"CzechEacute", Qt::Key_Eacute, false, X11(11), '0'},
        QtCase{"CzechUring", 0x16E, false, X11(39), 0xBA},
        QtCase{"CzechUacute", Qt::Key_Uacute, false, X11(26), 0xDB},
        QtCase{"DeadKey", Qt::Key_Dead_Acute, false, X11(13), 0xBB},
        QtCase{"Escape", Qt::Key_unknown, false, X11(1), VK_ESCAPE},
        QtCase{"NumLock", Qt::Key_unknown, false, X11(69), VK_NUMLOCK},
        QtCase{"F12", Qt::Key_unknown, false, X11(88), 0x7B},
        QtCase{"KeypadSeven", Qt::Key_unknown, true, X11(71), 103},
        QtCase{"NavigationHome", Qt::Key_unknown, false, X11(71), VK_HOME},
        QtCase{"KeypadDecimal", Qt::Key_unknown, true, X11(83), VK_DECIMAL},
        // A Latin key code wins over the physical place (AZERTY A on Q).
        QtCase{"LatinCodeFirst", Qt::Key_A, false, X11(16), 'A'},
        // Outside the range of scan codes, or no evdev code at all.
        QtCase{"EvdevZero", 0x11A, false, 8, 0},
        QtCase{"BelowOffset", 0x11A, false, 3, 0},
        QtCase{"BeyondScanCodes", 0x11A, false, X11(89), 0},
        QtCase{"UnusedScanCode", 0x11A, false, X11(85), 0},
        QtCase{"NoNativeCode", 0x11A, false, 0, 0}),
    QtCaseName);

// A virtual key and the scan code it must map to, where 0 stands for a key without one.
struct ScanCase {
    unsigned virtualKey;
    unsigned scanCode;
};

// Prints the number in decimal while the test's name has it in hexadecimal: 'A' shows as "vk 65"
// and as Vk41.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << "vk " << c.virtualKey; }

class MapVirtualKeyToScanCodeTest : public ::testing::TestWithParam<ScanCase> {};

// The virtual key is the only input, so left and right keys can differ only where they have
// virtual keys of their own.
TEST_P(MapVirtualKeyToScanCodeTest, GivesTheUsScanCode) {
    EXPECT_EQ(MapVirtualKeyToScanCode(GetParam().virtualKey), GetParam().scanCode);
}

std::string ScanCaseName(const ::testing::TestParamInfo<ScanCase>& info) {
    // Large enough for any 32-bit value: two letters, eight hexadecimal digits and the end mark
    // make 11.
    char buf[16];
    // At least two digits, more when needed: 0x07 gives Vk07 and 0x141 gives Vk141. A virtual key
    // listed twice in the table would give two tests the same name.
    std::snprintf(buf, sizeof buf, "Vk%02X", info.param.virtualKey);
    return buf;
}

// Letters follow their place on the US keyboard and not the alphabet: 'Q' is 0x10 and 'A' is 0x1E.
// Several virtual keys share a scan code, since the result does not say whether a key is an
// extended one: keypad 7 (103) and VK_HOME both give 0x47, and VK_DIVIDE and the slash key 0xBF
// both give 0x35. Both Ctrl keys give 0x1D, but the right Shift has its own 0x36.
INSTANTIATE_TEST_SUITE_P(
    UsLayout, MapVirtualKeyToScanCodeTest,
    ::testing::Values(
        ScanCase{'A', 0x1E}, ScanCase{'Q', 0x10}, ScanCase{'Z', 0x2C}, ScanCase{'M', 0x32},
        ScanCase{'P', 0x19}, ScanCase{'L', 0x26},
        ScanCase{'1', 0x02}, ScanCase{'9', 0x0A}, ScanCase{'0', 0x0B},
        ScanCase{0xBA, 0x27}, ScanCase{0xBB, 0x0D}, ScanCase{0xBC, 0x33}, ScanCase{0xBD, 0x0C},
        ScanCase{0xBE, 0x34}, ScanCase{0xBF, 0x35}, ScanCase{0xC0, 0x29}, ScanCase{0xDB, 0x1A},
        ScanCase{0xDC, 0x2B}, ScanCase{0xDD, 0x1B}, ScanCase{0xDE, 0x28},
        ScanCase{0x70, 0x3B}, ScanCase{0x79, 0x44}, ScanCase{0x7A, 0x57}, ScanCase{0x7B, 0x58},
        ScanCase{VK_ESCAPE, 0x01}, ScanCase{VK_BACK, 0x0E}, ScanCase{VK_TAB, 0x0F},
        ScanCase{VK_RETURN, 0x1C}, ScanCase{VK_CONTROL, 0x1D}, ScanCase{VK_SHIFT, 0x2A},
        ScanCase{VK_MENU, 0x38}, ScanCase{VK_SPACE, 0x39}, ScanCase{VK_CAPITAL, 0x3A},
        ScanCase{VK_NUMLOCK, 0x45}, ScanCase{VK_SCROLL, 0x46},
        ScanCase{96, 0x52}, ScanCase{97, 0x4F}, ScanCase{98, 0x50}, ScanCase{99, 0x51},
        ScanCase{100, 0x4B}, ScanCase{101, 0x4C}, ScanCase{102, 0x4D}, ScanCase{103, 0x47},
        ScanCase{104, 0x48}, ScanCase{105, 0x49},
        ScanCase{VK_MULTIPLY, 0x37}, ScanCase{VK_ADD, 0x4E}, ScanCase{VK_SUBTRACT, 0x4A},
        ScanCase{VK_DECIMAL, 0x53}, ScanCase{VK_DIVIDE, 0x35},
        ScanCase{VK_LEFT, 0x4B}, ScanCase{VK_UP, 0x48}, ScanCase{VK_RIGHT, 0x4D},
        ScanCase{VK_DOWN, 0x50}, ScanCase{VK_HOME, 0x47}, ScanCase{VK_END, 0x4F},
        ScanCase{VK_PRIOR, 0x49}, ScanCase{VK_NEXT, 0x51}, ScanCase{VK_INSERT, 0x52},
        ScanCase{VK_DELETE, 0x53},
        ScanCase{VK_LSHIFT, 0x2A}, ScanCase{VK_RSHIFT, 0x36}, ScanCase{VK_LCONTROL, 0x1D},
        ScanCase{VK_RCONTROL, 0x1D}, ScanCase{VK_LMENU, 0x38}, ScanCase{VK_RMENU, 0x38},
        ScanCase{VK_LWIN, 0x5B}, ScanCase{VK_RWIN, 0x5C}, ScanCase{VK_APPS, 0x5D},
        // No scan code: nothing, mouse buttons, unassigned, beyond a byte.
        ScanCase{0x00, 0}, ScanCase{0x01, 0}, ScanCase{0x07, 0}, ScanCase{0xFF, 0},
        ScanCase{0x141, 0}),
    ScanCaseName);

// An input for GetKeyNameText() and the name it must give; an empty name means that the key has
// none.
struct NameCase {
    // Laid out as the Windows function of that name takes it: the scan code in bits 16 to 23, with
    // the extended and "do not care" flags above it.
    std::uint32_t parameter;
    const char* name;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << "parameter " << c.parameter; }

// Puts the scan code in its place with no flag set: 0x1E becomes 0x001E0000.
constexpr std::uint32_t Plain(unsigned scanCode) { return scanCode << 16; }
// The same scan code marked as an extended key, which often names a different key: 0x47 is "Num 7"
// plain and "Home" extended.
constexpr std::uint32_t Ext(unsigned scanCode) { return (scanCode << 16) | kKeyExtendedFlag; }

class GetKeyNameTextTest : public ::testing::TestWithParam<NameCase> {};

// Each row checks one parameter; the tables cover plain codes, extended codes, the remaining bits
// and codes without a name.
TEST_P(GetKeyNameTextTest, GivesTheEnglishName) {
    EXPECT_EQ(GetKeyNameText(GetParam().parameter), GetParam().name);
}

std::string NameCaseName(const ::testing::TestParamInfo<NameCase>& info) {
    // "Param", eight digits and the end mark take 14 of these bytes.
    char buf[24];
    // Always eight digits, so Plain(0x1E) is named Param001E0000 and a flag shows in the leading
    // digits. The cast gives %X the unsigned int it requires, whatever type std::uint32_t stands
    // for.
    std::snprintf(buf, sizeof buf, "Param%08X", static_cast<unsigned>(info.param.parameter));
    return buf;
}

// Without the extended flag the codes 0x47 to 0x53 name the keypad and not the navigation keys.
// 0x45 is "Pause" here, although VK_NUMLOCK maps to that same scan code above: a caller that wants
// "Num Lock" must add the extended flag itself.
INSTANTIATE_TEST_SUITE_P(
    PlainScanCodes, GetKeyNameTextTest,
    ::testing::Values(
        NameCase{Plain(0x01), "Esc"}, NameCase{Plain(0x0E), "Backspace"},
        NameCase{Plain(0x0F), "Tab"}, NameCase{Plain(0x1C), "Enter"},
        NameCase{Plain(0x1D), "Ctrl"}, NameCase{Plain(0x2A), "Shift"},
        NameCase{Plain(0x36), "Right Shift"}, NameCase{Plain(0x37), "Num *"},
        NameCase{Plain(0x38), "Alt"}, NameCase{Plain(0x39), "Space"},
        NameCase{Plain(0x3A), "Caps Lock"}, NameCase{Plain(0x3B), "F1"},
        NameCase{Plain(0x44), "F10"}, NameCase{Plain(0x57), "F11"}, NameCase{Plain(0x58), "F12"},
        NameCase{Plain(0x45), "Pause"}, NameCase{Plain(0x46), "Scroll Lock"},
        NameCase{Plain(0x47), "Num 7"}, NameCase{Plain(0x48), "Num 8"},
        NameCase{Plain(0x49), "Num 9"}, NameCase{Plain(0x4A), "Num -"},
        NameCase{Plain(0x4B), "Num 4"}, NameCase{Plain(0x4C), "Num 5"},
        NameCase{Plain(0x4D), "Num 6"}, NameCase{Plain(0x4E), "Num +"},
        NameCase{Plain(0x4F), "Num 1"}, NameCase{Plain(0x50), "Num 2"},
        NameCase{Plain(0x51), "Num 3"}, NameCase{Plain(0x52), "Num 0"},
        NameCase{Plain(0x53), "Num Del"}, NameCase{Plain(0x54), "Sys Req"},
        NameCase{Plain(0x1E), "A"}, NameCase{Plain(0x10), "Q"}, NameCase{Plain(0x32), "M"},
        NameCase{Plain(0x02), "1"}, NameCase{Plain(0x0B), "0"},
        NameCase{Plain(0x0C), "-"}, NameCase{Plain(0x0D), "="}, NameCase{Plain(0x1A), "["},
        NameCase{Plain(0x1B), "]"}, NameCase{Plain(0x27), ";"}, NameCase{Plain(0x28), "'"},
        NameCase{Plain(0x29), "`"}, NameCase{Plain(0x2B), "\\"}, NameCase{Plain(0x33), ","},
        NameCase{Plain(0x34), "."}, NameCase{Plain(0x35), "/"}),
    NameCaseName);

// The flag picks the second key that shares a scan code: 0x35 turns from "/" into "Num /", and
// 0x1D from "Ctrl" into "Right Ctrl". A scan code taken from MapVirtualKeyToScanCode() needs it
// for the navigation keys: VK_LEFT gives 0x4B, which reads "Left" only with the flag and "Num 4"
// without it.
INSTANTIATE_TEST_SUITE_P(
    ExtendedScanCodes, GetKeyNameTextTest,
    ::testing::Values(
        NameCase{Ext(0x1C), "Num Enter"}, NameCase{Ext(0x1D), "Right Ctrl"},
        NameCase{Ext(0x35), "Num /"}, NameCase{Ext(0x37), "Prnt Scrn"},
        NameCase{Ext(0x38), "Right Alt"}, NameCase{Ext(0x45), "Num Lock"},
        NameCase{Ext(0x46), "Break"}, NameCase{Ext(0x47), "Home"}, NameCase{Ext(0x48), "Up"},
        NameCase{Ext(0x49), "Page Up"}, NameCase{Ext(0x4B), "Left"},
        NameCase{Ext(0x4D), "Right"}, NameCase{Ext(0x4F), "End"}, NameCase{Ext(0x50), "Down"},
        NameCase{Ext(0x51), "Page Down"}, NameCase{Ext(0x52), "Insert"},
        NameCase{Ext(0x53), "Delete"}, NameCase{Ext(0x5B), "Left Windows"},
        NameCase{Ext(0x5C), "Right Windows"}, NameCase{Ext(0x5D), "Application"},
        // Without an extended name of its own the plain name is used.
        NameCase{Ext(0x1E), "A"}, NameCase{Ext(0x2A), "Shift"}, NameCase{Ext(0x4C), "Num 5"},
        NameCase{Ext(0x4A), "Num -"}),
    NameCaseName);

// Sets bits on top of codes whose names are known from the tables above, so that a change of name
// can only come from those bits. Plain(0x1E) with a repeat count of 1 is 0x001E0001 and still "A".
// The "do not care" flag turns "Right Shift" into "Shift", yet Ext(0x4B) stays "Left" and does not
// fall back to "Num 4".
INSTANTIATE_TEST_SUITE_P(
    OtherBits, GetKeyNameTextTest,
    ::testing::Values(
        // The low 16 bits (repeat count) and bits 26..31 do not matter.
        NameCase{Plain(0x1E) | 0x0001u, "A"}, NameCase{Ext(0x4B) | 0xFFFFu, "Left"},
        NameCase{Plain(0x4B) | 0xFC000000u, "Num 4"},
        // "Do not care" merges left and right Shift, Ctrl and Alt ...
        NameCase{Plain(0x36) | kKeyDontCareFlag, "Shift"},
        NameCase{Ext(0x1D) | kKeyDontCareFlag, "Ctrl"},
        NameCase{Ext(0x38) | kKeyDontCareFlag, "Alt"},
        // ... and leaves the navigation keys alone.
        NameCase{Ext(0x4B) | kKeyDontCareFlag, "Left"}),
    NameCaseName);

// A code without a name gives an empty text. Plain(0x5B) belongs here although Ext(0x5B) is "Left
// Windows": an extended code falls back to the plain name, but a plain code never borrows the
// extended one.
INSTANTIATE_TEST_SUITE_P(
    Unnamed, GetKeyNameTextTest,
    ::testing::Values(
        NameCase{Plain(0x00), ""}, NameCase{Ext(0x00), ""}, NameCase{Plain(0x55), ""},
        NameCase{Plain(0x56), ""}, NameCase{Plain(0x5B), ""}, NameCase{Plain(0x7F), ""},
        NameCase{Plain(0xFF), ""}, NameCase{Ext(0xFF), ""}),
    NameCaseName);

TEST(GetKeyNameTextLimits, NoNameIsLongerThanTheBuffer) {
    // Goes through all 256 values of the scan code byte, named or not, so a name added later is
    // checked without a new row. The 32-bit type leaves room for the shift by 16.
    for (std::uint32_t scan = 0; scan <= 0xFF; ++scan) {
        // Tried one at a time: no flag, extended, and "do not care", which makes 768 calls in all.
        for (std::uint32_t flags : {0u, kKeyExtendedFlag, kKeyDontCareFlag}) {
            // A name of exactly the greatest length is still allowed.
            EXPECT_LE(GetKeyNameText((scan << 16) | flags).size(), kMaxKeyNameLength)
                << "scan code " << scan;
        }
    }
}

// Every virtual key of a Qt key maps to a scan code, so that it has a name.
TEST(VirtualKeyFromQtNames, MappedKeysHaveScanCodes) {
    // Pairs of a Qt key and its keypad flag, a sample from the tables above with letters, digits,
    // shifted characters, keypad keys and locks.
    const std::vector<std::pair<int, bool>> keys = {
        {Qt::Key_A, false},      {Qt::Key_5, false},     {Qt::Key_F11, false},
        {Qt::Key_Colon, false},  {Qt::Key_Bar, false},   {Qt::Key_Home, true},
        {Qt::Key_Clear, true},   {Qt::Key_Asterisk, true}, {Qt::Key_Delete, true},
        {Qt::Key_Escape, false}, {Qt::Key_CapsLock, false}, {Qt::Key_ScrollLock, false}};
    for (const auto& [qtKey, keypad] : keys) {
        // The native code is 0, so the key must be found by its Qt code and can't be rescued by
        // its physical place.
        const int vk = VirtualKeyFromQt(qtKey, keypad, 0);
        // Joins the two mappings: Key_Colon gives 0xBA and that gives 0x27, while Key_Home on the
        // keypad gives 103 and then 0x47. A Qt key that is not mapped fails here as well, because
        // virtual key 0 has the scan code 0.
        EXPECT_NE(MapVirtualKeyToScanCode(static_cast<unsigned>(vk)), 0u)
            << "Qt key " << qtKey << " vk " << vk;
    }
}

}  // namespace
