// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/key_name.h"

#include <algorithm>
#include <array>

#include "platform/keys.h"

namespace {

struct FixedScanCode {
    int virtualKey;
    unsigned scanCode;
    bool extended;
};

// Keys whose scan code the virtual-key mapping would give as the keypad's
// (or not at all): the navigation keys, Pause, Num Lock and keypad divide.
constexpr std::array<FixedScanCode, 13> kFixedScanCodes{{
    {platform::VK_PAUSE, 0x45, false},
    {platform::VK_PRIOR, 0x49, true},
    {platform::VK_NEXT, 0x51, true},
    {platform::VK_END, 0x4F, true},
    {platform::VK_HOME, 0x47, true},
    {platform::VK_LEFT, 0x4B, true},
    {platform::VK_UP, 0x48, true},
    {platform::VK_RIGHT, 0x4D, true},
    {platform::VK_DOWN, 0x50, true},
    {platform::VK_INSERT, 0x52, true},
    {platform::VK_DELETE, 0x53, true},
    {platform::VK_DIVIDE, 0x35, true},
    {platform::VK_NUMLOCK, 0x45, true},
}};

}  // namespace

std::string VX_GetKeyName(std::uint16_t keyCode) {
    unsigned scanCode = 0;
    bool extended = false;
    const auto fixed = std::find_if(kFixedScanCodes.begin(), kFixedScanCodes.end(),
                                    [keyCode](const FixedScanCode& f) { return f.virtualKey == keyCode; });
    if (fixed != kFixedScanCodes.end()) {
        scanCode = fixed->scanCode;
        extended = fixed->extended;
    } else {
        scanCode = platform::MapVirtualKeyToScanCode(keyCode);
    }
    const std::uint32_t parameter = ((scanCode & 0xFFu) << 16) | (extended ? platform::kKeyExtendedFlag : 0u);
    return platform::GetKeyNameText(parameter);
}
