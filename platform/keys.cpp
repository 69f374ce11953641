// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/keys.h"

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace platform {

namespace {

// One physical key of a US keyboard, by its set-1 scan code: the virtual
// key it gives, the one it gives as a keypad key (0 when not on the
// keypad), and its names without and with the extended (E0) prefix.
struct PhysicalKey {
    // Rows are in strictly ascending order of this field, which FindByScanCode relies on for its
    // binary search.
    std::uint8_t scanCode;
    // On the navigation keypad rows this is the meaning with Num Lock off: row 0x47 holds VK_HOME
    // here and Numpad(7) in keypadKey.
    std::uint8_t virtualKey;
    std::uint8_t keypadKey;
    // Null for the rows 0x5B to 0x5D, which have a name only with the extended prefix.
    const char* name;
    // When null, GetKeyNameText falls back to name even if the extended flag is set.
    const char* extendedName;
};

// Expects a digit from 0 to 9; the keypad virtual keys are consecutive, so Numpad(7) is
// VK_NUMPAD7.
constexpr int Numpad(int digit) { return VK_NUMPAD0 + digit; }

// clang-format off
constexpr PhysicalKey kPhysicalKeys[] = {
    {0x01, VK_ESCAPE, 0, "Esc", nullptr},
    {0x02, '1', 0, "1", nullptr},
    {0x03, '2', 0, "2", nullptr},
    {0x04, '3', 0, "3", nullptr},
    {0x05, '4', 0, "4", nullptr},
    {0x06, '5', 0, "5", nullptr},
    {0x07, '6', 0, "6", nullptr},
    {0x08, '7', 0, "7", nullptr},
    {0x09, '8', 0, "8", nullptr},
    {0x0A, '9', 0, "9", nullptr},
    {0x0B, '0', 0, "0", nullptr},
    {0x0C, VK_OEM_MINUS, 0, "-", nullptr},
    {0x0D, VK_OEM_PLUS, 0, "=", nullptr},
    {0x0E, VK_BACK, 0, "Backspace", nullptr},
    {0x0F, VK_TAB, 0, "Tab", nullptr},
    {0x10, 'Q', 0, "Q", nullptr},
    {0x11, 'W', 0, "W", nullptr},
    {0x12, 'E', 0, "E", nullptr},
    {0x13, 'R', 0, "R", nullptr},
    {0x14, 'T', 0, "T", nullptr},
    {0x15, 'Y', 0, "Y", nullptr},
    {0x16, 'U', 0, "U", nullptr},
    {0x17, 'I', 0, "I", nullptr},
    {0x18, 'O', 0, "O", nullptr},
    {0x19, 'P', 0, "P", nullptr},
    {0x1A, VK_OEM_4, 0, "[", nullptr},
    {0x1B, VK_OEM_6, 0, "]", nullptr},
    {0x1C, VK_RETURN, 0, "Enter", "Num Enter"},
    {0x1D, VK_CONTROL, 0, "Ctrl", "Right Ctrl"},
    {0x1E, 'A', 0, "A", nullptr},
    {0x1F, 'S', 0, "S", nullptr},
    {0x20, 'D', 0, "D", nullptr},
    {0x21, 'F', 0, "F", nullptr},
    {0x22, 'G', 0, "G", nullptr},
    {0x23, 'H', 0, "H", nullptr},
    {0x24, 'J', 0, "J", nullptr},
    {0x25, 'K', 0, "K", nullptr},
    {0x26, 'L', 0, "L", nullptr},
    {0x27, VK_OEM_1, 0, ";", nullptr},
    {0x28, VK_OEM_7, 0, "'", nullptr},
    {0x29, VK_OEM_3, 0, "`", nullptr},
    {0x2A, VK_SHIFT, 0, "Shift", nullptr},
    {0x2B, VK_OEM_5, 0, "\\", nullptr},
    {0x2C, 'Z', 0, "Z", nullptr},
    {0x2D, 'X', 0, "X", nullptr},
    {0x2E, 'C', 0, "C", nullptr},
    {0x2F, 'V', 0, "V", nullptr},
    {0x30, 'B', 0, "B", nullptr},
    {0x31, 'N', 0, "N", nullptr},
    {0x32, 'M', 0, "M", nullptr},
    {0x33, VK_OEM_COMMA, 0, ",", nullptr},
    {0x34, VK_OEM_PERIOD, 0, ".", nullptr},
    {0x35, VK_OEM_2, 0, "/", "Num /"},
    {0x36, VK_SHIFT, 0, "Right Shift", nullptr},
    {0x37, VK_MULTIPLY, VK_MULTIPLY, "Num *", "Prnt Scrn"},
    {0x38, VK_MENU, 0, "Alt", "Right Alt"},
    {0x39, VK_SPACE, 0, "Space", nullptr},
    {0x3A, VK_CAPITAL, 0, "Caps Lock", nullptr},
    {0x3B, VK_F1 + 0, 0, "F1", nullptr},
    {0x3C, VK_F1 + 1, 0, "F2", nullptr},
    {0x3D, VK_F1 + 2, 0, "F3", nullptr},
    {0x3E, VK_F1 + 3, 0, "F4", nullptr},
    {0x3F, VK_F1 + 4, 0, "F5", nullptr},
    {0x40, VK_F1 + 5, 0, "F6", nullptr},
    {0x41, VK_F1 + 6, 0, "F7", nullptr},
    {0x42, VK_F1 + 7, 0, "F8", nullptr},
    {0x43, VK_F1 + 8, 0, "F9", nullptr},
    {0x44, VK_F1 + 9, 0, "F10", nullptr},
    // Num Lock sends 0x45 with the extended flag; Pause arrives as 0x45
    // without it.
    {0x45, VK_NUMLOCK, 0, "Pause", "Num Lock"},
    {0x46, VK_SCROLL, 0, "Scroll Lock", "Break"},
    // The keypad, whose keys double as the navigation keys.
    {0x47, VK_HOME, Numpad(7), "Num 7", "Home"},
    {0x48, VK_UP, Numpad(8), "Num 8", "Up"},
    {0x49, VK_PRIOR, Numpad(9), "Num 9", "Page Up"},
    {0x4A, VK_SUBTRACT, VK_SUBTRACT, "Num -", nullptr},
    {0x4B, VK_LEFT, Numpad(4), "Num 4", "Left"},
    {0x4C, VK_CLEAR, Numpad(5), "Num 5", nullptr},
    {0x4D, VK_RIGHT, Numpad(6), "Num 6", "Right"},
    {0x4E, VK_ADD, VK_ADD, "Num +", nullptr},
    {0x4F, VK_END, Numpad(1), "Num 1", "End"},
    {0x50, VK_DOWN, Numpad(2), "Num 2", "Down"},
    {0x51, VK_NEXT, Numpad(3), "Num 3", "Page Down"},
    {0x52, VK_INSERT, Numpad(0), "Num 0", "Insert"},
    {0x53, VK_DELETE, VK_DECIMAL, "Num Del", "Delete"},
    {0x54, VK_SNAPSHOT, 0, "Sys Req", nullptr},
    {0x57, VK_F1 + 10, 0, "F11", nullptr},
    {0x58, VK_F1 + 11, 0, "F12", nullptr},
    {0x5B, VK_LWIN, 0, nullptr, "Left Windows"},
    {0x5C, VK_RWIN, 0, nullptr, "Right Windows"},
    {0x5D, VK_APPS, 0, nullptr, "Application"},
};
// clang-format on

// Virtual keys whose scan code is not the first row that gives them.
struct ExtraScanCode {
    // Unique within kExtraScanCodes, where the first match is returned.
    std::uint8_t virtualKey;
    std::uint8_t scanCode;
};

// None of these virtual keys appears in kPhysicalKeys, so without an entry here
// MapVirtualKeyToScanCode would return 0 for them. Row 0x45, for example, gives VK_NUMLOCK, so
// VK_PAUSE needs its own entry. Left and right Ctrl share 0x1D, as both Alt keys share 0x38: the
// scan code alone does not tell the sides apart.
constexpr ExtraScanCode kExtraScanCodes[] = {
    {VK_PAUSE, 0x45},    {VK_LSHIFT, 0x2A}, {VK_RSHIFT, 0x36},
    {VK_LCONTROL, 0x1D}, {VK_RCONTROL, 0x1D}, {VK_LMENU, 0x38},
    {VK_RMENU, 0x38},    {VK_DIVIDE, 0x35},
};

// A null name passes, since a row may lack either of its two names.
constexpr bool NameFits(const char* name) {
    return name == nullptr || std::string_view(name).size() <= kMaxKeyNameLength;
}

// Evaluated at compile time by the static_assert below. The comparison is >=, so a repeated scan
// code is rejected as well as a descending one.
constexpr bool PhysicalKeysAreWellFormed() {
    for (std::size_t i = 0; i < std::size(kPhysicalKeys); ++i) {
        const PhysicalKey& key = kPhysicalKeys[i];
        if (i > 0 && kPhysicalKeys[i - 1].scanCode >= key.scanCode) return false;
        if (!NameFits(key.name) || !NameFits(key.extendedName)) return false;
    }
    return true;
}
// A new row in the wrong place stops the build here instead of making the binary search miss keys
// at run time.
static_assert(PhysicalKeysAreWellFormed(), "rows ascend by scan code, names fit the buffer");

// lower_bound stops at the first row whose code is not less than the one asked for, so the
// equality test is needed to reject gaps: 0x55 lands on row 0x57 and gives nullptr. A code above
// 0x5D reaches the end. The parameter is wider than the field, so a large code is compared whole
// and cannot match by truncation.
const PhysicalKey* FindByScanCode(unsigned scanCode) {
    const auto* end = std::end(kPhysicalKeys);
    const auto* it = std::lower_bound(
        std::begin(kPhysicalKeys), end, scanCode,
        [](const PhysicalKey& key, unsigned code) { return key.scanCode < code; });
    return (it != end && it->scanCode == scanCode) ? it : nullptr;
}

// X11 key codes are evdev codes plus 8; evdev codes 1..88 are PC scan codes.
constexpr std::uint32_t kX11KeyCodeOffset = 8;
// 88 is 0x58, the F12 row, so the Windows and Application rows after it cannot be reached from a
// native code.
constexpr std::uint32_t kLastScanCodeEvdev = 88;

// Finds a key by its position, whatever the layout prints on it. Native code 38 is evdev 30, or
// 0x1E, and gives 'A'. Native code 79 is evdev 71, or 0x47, and gives VK_HOME, or VK_NUMPAD7 when
// keypad is set.
int VirtualKeyFromNativeScanCode(std::uint32_t nativeScanCode, bool keypad) {
    // Must come before the subtraction, which would wrap around for an unsigned code below 8. Code
    // 8 itself would be evdev 0, which is no key.
    if (nativeScanCode <= kX11KeyCodeOffset) return 0;
    const std::uint32_t evdev = nativeScanCode - kX11KeyCodeOffset;
    if (evdev > kLastScanCodeEvdev) return 0;
    const PhysicalKey* key = FindByScanCode(evdev);
    // Codes within the range can still have no row: 0x55 and 0x56 are missing from the table.
    if (key == nullptr) return 0;
    return (keypad && key->keypadKey != 0) ? key->keypadKey : key->virtualKey;
}

// Keys of the numeric keypad, with either Num Lock state.
int KeypadVirtualKey(int qtKey) {
    // Num Lock on gives digits; with it off the same keys arrive as the navigation keys below, so
    // both states end at the same VK_NUMPAD code.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return Numpad(qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Insert: return Numpad(0);
    case Qt::Key_End: return Numpad(1);
    case Qt::Key_Down: return Numpad(2);
    case Qt::Key_PageDown: return Numpad(3);
    case Qt::Key_Left: return Numpad(4);
    case Qt::Key_Clear: return Numpad(5);
    case Qt::Key_Right: return Numpad(6);
    case Qt::Key_Home: return Numpad(7);
    case Qt::Key_Up: return Numpad(8);
    case Qt::Key_PageUp: return Numpad(9);
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Period:
    case Qt::Key_Comma:
    // The decimal key yields a period or a comma depending on the layout, and Delete with Num Lock
    // off.
    case Qt::Key_Delete: return VK_DECIMAL;
    case Qt::Key_Slash: return VK_DIVIDE;
    case Qt::Key_Enter:
    case Qt::Key_Return: return VK_RETURN;
    // 0 hands the key on to PlainVirtualKey, so a keypad key not listed here, such as Num Lock, is
    // still found.
    default: return 0;
    }
}

// Maps a Qt key by the character or function it stands for, assuming a US layout for punctuation.
// Both characters printed on one key give the same virtual key.
int PlainVirtualKey(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
    // F1 to F24 are consecutive in both numberings, so Key_F5 becomes VK_F1 + 4, which is VK_F5.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab, though it is the same physical key.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Print:
    case Qt::Key_SysReq: return VK_SNAPSHOT;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return VK_LWIN;
    case Qt::Key_Super_R: return VK_RWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Space: return VK_SPACE;
    // US punctuation, shifted or not.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal:
    // The shifted "=" key. A keypad plus has already become VK_ADD in KeypadVirtualKey.
    case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash:
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    // Shifted digits.
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return '2';
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    // The shifted 8; a keypad asterisk has already become VK_MULTIPLY.
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    default: return 0;
    }
}

}  // namespace

// Tries the keypad table, then the plain one, then the key's position, and takes the first nonzero
// answer. The keypad goes first because Qt uses the same key values for both places: Key_7 is
// VK_NUMPAD7 with keypad set and '7' without it.
int VirtualKeyFromQt(int qtKey, bool keypad, std::uint32_t nativeScanCode) {
    int vk = keypad ? KeypadVirtualKey(qtKey) : 0;
    if (vk == 0) vk = PlainVirtualKey(qtKey);
    // Reached for keys neither table knows, such as the letters of a Cyrillic layout, which then
    // act as the US key in the same place.
    if (vk == 0) vk = VirtualKeyFromNativeScanCode(nativeScanCode, keypad);
    return vk;
}

unsigned MapVirtualKeyToScanCode(unsigned virtualKey) {
    // Needed because keypadKey is 0 in most rows: a search for 0 would match the first row and
    // return the code of Esc.
    if (virtualKey == 0) return 0;
    for (const ExtraScanCode& extra : kExtraScanCodes) {
        if (extra.virtualKey == virtualKey) return extra.scanCode;
    }
    // The first row wins: the left Shift before the right one.
    for (const PhysicalKey& key : kPhysicalKeys) {
        // Either meaning of a keypad key leads to its row, so VK_HOME and VK_NUMPAD7 both give
        // 0x47. The result carries no extended flag.
        if (key.virtualKey == virtualKey || key.keypadKey == virtualKey) return key.scanCode;
    }
    // No row gives this key, as with VK_F13.
    return 0;
}

// Bits 16 to 23 of the parameter hold the scan code, so 0x001E0000 gives "A". Scan code 0x47 gives
// "Num 7", or "Home" with the extended flag. Unknown codes give an empty string.
std::string GetKeyNameText(std::uint32_t keyParameter) {
    unsigned scanCode = (keyParameter >> 16) & 0xFF;
    bool extended = (keyParameter & kKeyExtendedFlag) != 0;
    if ((keyParameter & kKeyDontCareFlag) != 0) {
        // One name for the left and the right Shift, Ctrl and Alt.
        if (scanCode == 0x36) scanCode = 0x2A;
        // The right Ctrl and Alt differ from the left ones only by the extended flag, so clearing
        // it is enough; the right Shift has a row of its own and needs its scan code replaced.
        if (scanCode == 0x1D || scanCode == 0x38) extended = false;
    }
    const PhysicalKey* key = FindByScanCode(scanCode);
    if (key == nullptr) return {};
    const char* name = (extended && key->extendedName != nullptr) ? key->extendedName : key->name;
    // Row 0x5B without the extended flag has no name, and a std::string must not be built from a
    // null pointer.
    return name != nullptr ? std::string(name) : std::string();
}

}  // namespace platform
