// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "soundlib/error_text.h"

#include <cstring>

namespace vxs {

namespace {

// Holds one error message for the whole program, converted from UTF-8 to Windows-1250 and kept
// zero-terminated. SetErrorText() joins its pieces through a Windows1250Writer, which decodes each
// code point, encodes it as one byte and cuts off what does not fit. ErrorText() returns this same
// array each time, so a pointer obtained earlier shows the new text after the next SetErrorText().
char g_errorText[kErrorTextSize] = " ";

struct Mapping {
    char32_t codePoint;
    unsigned char byte;
};

// The Czech letters in Windows-1250.
constexpr Mapping kCzech[] = {
    {U'Á', 0xC1}, {U'á', 0xE1}, {U'Č', 0xC8}, {U'č', 0xE8}, {U'Ď', 0xCF}, {U'ď', 0xEF},
    {U'É', 0xC9}, {U'é', 0xE9}, {U'Ě', 0xCC}, {U'ě', 0xEC}, {U'Í', 0xCD}, {U'í', 0xED},
    {U'Ň', 0xD2}, {U'ň', 0xF2}, {U'Ó', 0xD3}, {U'ó', 0xF3}, {U'Ř', 0xD8}, {U'ř', 0xF8},
    {U'Š', 0x8A}, {U'š', 0x9A}, {U'Ť', 0x8D}, {U'ť', 0x9D}, {U'Ú', 0xDA}, {U'ú', 0xFA},
    {U'Ů', 0xD9}, {U'ů', 0xF9}, {U'Ý', 0xDD}, {U'ý', 0xFD}, {U'Ž', 0x8E}, {U'ž', 0x9E},
};

// ASCII passes unchanged; a character outside the table, U+FFFD included, becomes a question mark.
char Encode(char32_t c) noexcept {
    if (c < 0x80) return static_cast<char>(c);
    for (const Mapping& m : kCzech)
        if (m.codePoint == c) return static_cast<char>(m.byte);
    return '?';
}

// Decodes one UTF-8 sequence at the front of text and drops it from there;
// a byte that starts no valid sequence is dropped alone and gives U+FFFD.
char32_t NextCodePoint(std::string_view& text) noexcept {
    // Needs a non-empty text, which the loop in Append() ensures.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t c = 0;
    if (lead < 0x80) {
        length = 1;
        c = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    }
    // Covers a byte that cannot lead a sequence and a sequence cut off by the end of the text.
    if (length == 0 || length > text.size()) {
        text.remove_prefix(1);
        return U'\uFFFD';
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            text.remove_prefix(1);
            return U'\uFFFD';
        }
        // Each further byte adds six bits: C4 8D gives (4 << 6) | 0x0D = U+010D, the letter č.
        c = (c << 6) | (next & 0x3F);
    }
    text.remove_prefix(length);
    return c;
}

}  // namespace

Windows1250Writer::Windows1250Writer(char* out, std::size_t capacity) noexcept
    : out_(out), capacity_(capacity) {
    if (capacity_ > 0) out_[0] = '\0';
}

void Windows1250Writer::Put(char c) noexcept {
    // Reserves the last byte for the terminator, so a capacity of 0 or 1 stores no character.
    if (size_ + 1 >= capacity_) return;
    out_[size_++] = c;
    out_[size_] = '\0';
}

void Windows1250Writer::Append(std::string_view utf8) noexcept {
    while (!utf8.empty() && size_ + 1 < capacity_) Put(Encode(NextCodePoint(utf8)));
}

const char* ErrorText() noexcept { return g_errorText; }

void SetErrorText(std::initializer_list<std::string_view> pieces) noexcept {
    // Built aside first: a piece may be the old text itself.
    char text[kErrorTextSize];
    Windows1250Writer writer(text, kErrorTextSize);
    for (std::string_view piece : pieces) writer.Append(piece);
    // The extra byte copies the terminator too.
    std::memcpy(g_errorText, text, writer.size() + 1);
}

}  // namespace vxs
