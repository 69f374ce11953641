// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Windows virtual-key codes and key names for Qt key events.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Virtual-key codes the game refers to by name.
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_CLEAR = 0x0C;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_CAPITAL = 0x14;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_SNAPSHOT = 0x2C;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_LWIN = 0x5B;
inline constexpr int VK_RWIN = 0x5C;
inline constexpr int VK_APPS = 0x5D;
inline constexpr int VK_NUMPAD0 = 0x60;
inline constexpr int VK_NUMPAD9 = 0x69;
inline constexpr int VK_MULTIPLY = 0x6A;
inline constexpr int VK_ADD = 0x6B;
inline constexpr int VK_SUBTRACT = 0x6D;
inline constexpr int VK_DECIMAL = 0x6E;
inline constexpr int VK_DIVIDE = 0x6F;
inline constexpr int VK_F1 = 0x70;
inline constexpr int VK_F24 = 0x87;
inline constexpr int VK_NUMLOCK = 0x90;
inline constexpr int VK_SCROLL = 0x91;
inline constexpr int VK_LSHIFT = 0xA0;
inline constexpr int VK_RSHIFT = 0xA1;
inline constexpr int VK_LCONTROL = 0xA2;
inline constexpr int VK_RCONTROL = 0xA3;
inline constexpr int VK_LMENU = 0xA4;
inline constexpr int VK_RMENU = 0xA5;
// Character keys of the US layout, named by their unshifted character.
inline constexpr int VK_OEM_1 = 0xBA;       // ;
inline constexpr int VK_OEM_PLUS = 0xBB;    // =
inline constexpr int VK_OEM_COMMA = 0xBC;   // ,
inline constexpr int VK_OEM_MINUS = 0xBD;   // -
inline constexpr int VK_OEM_PERIOD = 0xBE;  // .
inline constexpr int VK_OEM_2 = 0xBF;       // /
inline constexpr int VK_OEM_3 = 0xC0;       // `
inline constexpr int VK_OEM_4 = 0xDB;       // [
inline constexpr int VK_OEM_5 = 0xDC;       // backslash
inline constexpr int VK_OEM_6 = 0xDD;       // ]
inline constexpr int VK_OEM_7 = 0xDE;       // '

// Flags of the key parameter of GetKeyNameText, above the scan code in
// bits 16..23.
inline constexpr std::uint32_t kKeyExtendedFlag = 1u << 24;
inline constexpr std::uint32_t kKeyDontCareFlag = 1u << 25;
// The longest key name GetKeyNameText returns.
inline constexpr std::size_t kMaxKeyNameLength = 49;

// The virtual-key code of a Qt key event: qtKey is QKeyEvent::key(),
// keypad tells that Qt::KeypadModifier was set, nativeScanCode is
// QKeyEvent::nativeScanCode() (an X11/evdev key code, 0 when unknown) and
// serves keys that Qt gives no Latin key code for. Keys of the numeric
// keypad give VK_NUMPAD0..VK_NUMPAD9 and the keypad operators whatever the
// Num Lock state. 0 when the key has no virtual-key code.
int VirtualKeyFromQt(int qtKey, bool keypad, std::uint32_t nativeScanCode);

// The scan code of a virtual key on an English (US) keyboard, as the
// Windows mapping of virtual keys to scan codes gives it; 0 when none.
unsigned MapVirtualKeyToScanCode(unsigned virtualKey);

// The English name of a key, as the Windows key-name query gives it for a
// key parameter: scan code in bits 16..23, the extended flag in bit 24,
// bit 25 "do not care about left or right". Empty when the key has no name;
// at most 49 characters.
std::string GetKeyNameText(std::uint32_t keyParameter);

}  // namespace platform
