// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "tests/support/temp_dirs.h"

namespace {

using platform::JoinPath;
using platform::ResolvePath;

TEST(JoinPath, JoinsWithSlashAndReadsBackslashesAsSeparators) {
    // JoinPath puts one slash between the parts: "/data/" does not double it and the leading
    // backslash of "\\Zanto.VXK" is absorbed. An empty base adds no slash, so "a\\b" stays
    // relative instead of moving to the root.
    EXPECT_EQ(JoinPath("/data", "Kvr2.vxk"), "/data/Kvr2.vxk");
    EXPECT_EQ(JoinPath("/data/", "GfxData\\P116.bmp"), "/data/GfxData/P116.bmp");
    EXPECT_EQ(JoinPath("/data", "\\Zanto.VXK"), "/data/Zanto.VXK");
    EXPECT_EQ(JoinPath("", "a\\b"), "a/b");
}

class ResolvePathTest : public ::testing::Test {
protected:
    // Name.txt and name.txt in one folder need a file system that tells letter case apart. On one
    // that folds case, the second write would replace the first.
    ResolvePathTest() {
        dir.Write("GFXDATA/KRAL/KL1.BMP", "k");
        dir.Write("Texts/licence.txt", "l");
        dir.Write("both/Name.txt", "upper");
        dir.Write("both/name.txt", "lower");
    }
    std::string P(const std::string& rel) { return dir.str() + "/" + rel; }
    testsupport::TempDir dir;
};

TEST_F(ResolvePathTest, MatchesEachComponentWithoutRegardToLetterCase) {
    EXPECT_EQ(ResolvePath(dir.str() + "\\Gfxdata\\kral\\kl1.bmp"), P("GFXDATA/KRAL/KL1.BMP"));
    EXPECT_EQ(ResolvePath(P("TEXTS/LICENCE.TXT")), P("Texts/licence.txt"));
    EXPECT_TRUE(platform::FileExists(dir.str() + "/texts\\licence.txt"));
    EXPECT_TRUE(platform::DirectoryExists(P("gfxdata")));
    EXPECT_EQ(platform::FileSize(P("texts/LICENCE.txt")), 1u);
}

TEST_F(ResolvePathTest, AnExactNameWinsOverAFoldedOne) {
    // Both files match either request once case is folded, so only the exact spelling can decide
    // between them.
    EXPECT_EQ(ResolvePath(P("both/name.txt")), P("both/name.txt"));
    EXPECT_EQ(ResolvePath(P("both/Name.txt")), P("both/Name.txt"));
}

TEST_F(ResolvePathTest, MissingNamesResolveToNothing) {
    EXPECT_FALSE(ResolvePath(P("GFXDATA/KRAL/KL2.BMP")));
    EXPECT_FALSE(ResolvePath(P("nowhere/KL1.BMP")));
    EXPECT_FALSE(ResolvePath(""));
    EXPECT_FALSE(platform::FileExists(P("GFXDATA")));  // a folder is no file
    EXPECT_FALSE(platform::FileSize(P("missing")));
}

TEST_F(ResolvePathTest, RelativeNamesStartAtTheCurrentDirectory) {
    testsupport::ScopedCurrentDir cwd(dir.path());
    // The answer stays relative and takes the spelling on disk; no current directory is put in
    // front.
    EXPECT_EQ(ResolvePath("gfxdata\\kral\\kl1.bmp"), "GFXDATA/KRAL/KL1.BMP");
    EXPECT_EQ(platform::CurrentDirectory(), dir.str());
}

TEST(AsciiCase, FoldsOnlyAsciiLetters) {
    EXPECT_EQ(platform::AsciiUpper("gfx\\kl1.bmp"), "GFX\\KL1.BMP");
    // The letters ž and ť are multi-byte in UTF-8 and pass through unchanged; just l and u become
    // capitals.
    EXPECT_EQ(platform::AsciiUpper("žluť"), "žLUť");
    EXPECT_TRUE(platform::AsciiEqualsIgnoreCase("Kvr2.VXK", "kvr2.vxk"));
    EXPECT_FALSE(platform::AsciiEqualsIgnoreCase("Ž", "ž"));
}

}  // namespace
