// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "common/cp1250.h"

namespace {

// Checks the conversion between UTF-8 and code page 1250, with pairs of equal texts run in both
// directions and separate tests for input that has no counterpart.
struct Case {
    const char* utf8;
    const char* cp1250;
};

class Cp1250Test : public ::testing::TestWithParam<Case> {};

TEST_P(Cp1250Test, ConvertsBothWays) {
    EXPECT_EQ(vx::Utf8ToCp1250(GetParam().utf8), GetParam().cp1250);
    EXPECT_EQ(vx::Cp1250ToUtf8(GetParam().cp1250), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Cp1250Test,
    ::testing::Values(Case{"", ""}, Case{"Kvarelo 2.10", "Kvarelo 2.10"},
                      // The Czech letters.
                      Case{"ěščřžýáíéúůďťňó", "\xEC\x9A\xE8\xF8\x9E\xFD\xE1\xED\xE9\xFA\xF9\xEF\x9D\xF2\xF3"},
                      Case{"ĚŠČŘŽÝÁÍÉÚŮĎŤŇÓ", "\xCC\x8A\xC8\xD8\x8E\xDD\xC1\xCD\xC9\xDA\xD9\xCF\x8D\xD2\xD3"},
                      Case{"„uvozovky“ – € ©", "\x84uvozovky\x93 \x96 \x80 \xA9"}));

TEST(Cp1250, UnknownCharactersAndBrokenUtf8BecomeQuestionMarks) {
    // One mark stands for a whole character, not for a byte: these two take six bytes in UTF-8.
    EXPECT_EQ(vx::Utf8ToCp1250("日本"), "??");
    // The byte C3 opens a two-byte sequence that the end of the string cuts short.
    EXPECT_EQ(vx::Utf8ToCp1250("a\xC3"), "a?");
    EXPECT_EQ(vx::Utf8ToCp1250("\xFF"), "?");
}

TEST(Cp1250, UnassignedBytesBecomeTheReplacementCharacter) {
    // EF BF BD is U+FFFD in UTF-8, once for each byte.
    EXPECT_EQ(vx::Cp1250ToUtf8("\x81\x98"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
