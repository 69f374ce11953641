// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The library's last-error text: 256 bytes of Windows-1250, " " when the
// library is loaded. Messages are written in UTF-8 and encoded on the way in.

#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace vxs {

inline constexpr std::size_t kErrorTextSize = 256;  // 255 characters and the terminator

// The text as it stands; stays valid until the next SetErrorText.
const char* ErrorText() noexcept;

// Replaces the text by the pieces one after the other, each UTF-8, encoded to
// Windows-1250 and cut after 255 characters.
void SetErrorText(std::initializer_list<std::string_view> pieces) noexcept;

// Appends UTF-8 text encoded to Windows-1250 to a fixed buffer, always
// keeping it terminated. ASCII and the Czech letters are encoded; any other
// character, and any byte that is not valid UTF-8, becomes "?".
class Windows1250Writer {
public:
    Windows1250Writer(char* out, std::size_t capacity) noexcept;
    void Append(std::string_view utf8) noexcept;
    std::size_t size() const noexcept { return size_; }

private:
    void Put(char c) noexcept;
    char* out_;
    std::size_t capacity_;
    std::size_t size_ = 0;
};

}  // namespace vxs
