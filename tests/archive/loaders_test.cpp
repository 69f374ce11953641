// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The typed loaders over the archive module: which decoder a name gets,
// which message a failure gives, and text lines.
#include <gtest/gtest.h>

#include <functional>

#include <QBuffer>
#include <QImageWriter>

#include "archive/vxk_loaders.h"
#include "tests/archive/bmp_writer.h"
#include "tests/archive/module_fixture.h"
#include "tests/support/report_recorder.h"

using archtest::Build;
using archtest::Member;
using testsupport::Kind30;
using testsupport::ReportRecorder;

namespace {

std::string Jpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    EXPECT_TRUE(writer.write(image));
    return bytes.toStdString();
}

// The loaders' results are compared with this image by equality, so it is kept in RGB32, and its
// trip through the BMP encoder must lose nothing.
const QImage kLogo = archtest::Pattern(20, 10, 6).convertToFormat(QImage::Format_RGB32);

std::string LogoBmp() { return archtest::EncodeBmp(kLogo, 8).Bytes(); }
std::string LogoJpg() { return Jpeg(kLogo); }

class VxkLoaderTest : public archtest::ModuleTest {
protected:
    void SetUp() override {
        // The base class has to be set up before Put and Open are used.
        archtest::ModuleTest::SetUp();
        const std::string bmp = LogoBmp();
        const std::string jpg = LogoJpg();
        // Most members exist to pin down one rule: NOEXT has no extension, DIR.JPG\PIC has one
        // only in its directory, and PHOTO.JPEG holds a good JPEG under a longer extension. The
        // two CUT members are good files with their ends missing.
        Open(Put("Kvr2.vxk", Build({
                                 {"GFXDATA\\LOGO.BMP", bmp, 1},
                                 {"CATALOG\\1\\0.JPG", jpg, 0},
                                 {"CATALOG\\2\\0.jpg", jpg, 1},
                                 {"PHOTO.JPEG", jpg, 1},
                                 {"NOEXT", bmp, 0},
                                 {"DIR.JPG\\PIC", bmp, 0},
                                 {"CUT.BMP", bmp.substr(0, bmp.size() - 20), 1},
                                 {"CUT.JPG", jpg.substr(0, jpg.size() / 2), 1},
                                 {"TEXT.TXT", "A\r\nB", 0},
                             })),
             0);
    }
};

TEST_F(VxkLoaderTest, AnyBitmapChoosesTheDecoderByExtension) {
    ReportRecorder rec;
    for (const char* name : {"catalog\\1\\0.JPG", "catalog\\2\\0.jpg", "gfxdata\\logo.bmp", "noext", "dir.jpg\\pic"}) {
        QImage image;
        EXPECT_TRUE(VXK_LoadAnyBitmap(name, image)) << name;
        EXPECT_EQ(image.size(), kLogo.size());
    }
    EXPECT_TRUE(rec.events.empty());
    QImage image;
    // The content is a good JPEG, yet the message comes from VXK_LoadBitmap: .jpeg is not taken as
    // a JPEG extension, so the bitmap decoder gets the data and rejects it.
    EXPECT_FALSE(VXK_LoadAnyBitmap("photo.jpeg", image));
    EXPECT_EQ(rec.events, Kind30("VXK_LoadBitmap: Chybná struktura souboru \"photo.jpeg\""));
}

TEST_F(VxkLoaderTest, BitmapAndPictureHoldTheStoredImage) {
    QImage bitmap;
    // Starts with another size and format, to show that loading replaces both.
    QImage picture(1, 1, QImage::Format_Mono);
    ASSERT_TRUE(VXK_LoadBitmap("GfxData\\Logo.bmp", bitmap));
    ASSERT_TRUE(VXK_LoadPicture("GfxData\\Logo.bmp", picture));
    EXPECT_EQ(bitmap, kLogo);
    EXPECT_EQ(picture, kLogo);
}

TEST_F(VxkLoaderTest, JpegIsDecodedAtFullSize) {
    QImage image;
    ASSERT_TRUE(VXK_LoadJpgBitmap("catalog\\1\\0.jpg", image));
    // JPEG is lossy, so only the size is compared and not the pixels.
    EXPECT_EQ(image.size(), kLogo.size());
}

struct LoaderCase {
    // The name expected in the message, which need not be the function called: VXK_LoadAnyBitmap
    // on Cut.jpg reports as VXK_LoadJpgBitmap, the loader it hands over to.
    std::string loader;
    std::function<bool(const std::string&, QImage&)> load;
    std::string member;
    std::string message;  // after "<loader>: "
};

void PrintTo(const LoaderCase& c, std::ostream* os) { *os << c.loader << " " << c.member; }

// VxkLoaderTest already brings in testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class VxkLoaderFailureTest : public VxkLoaderTest, public ::testing::WithParamInterface<LoaderCase> {};

TEST_P(VxkLoaderFailureTest, NamesTheMemberAsGiven) {
    const LoaderCase& c = GetParam();
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QImage before = image;
    ReportRecorder rec;
    EXPECT_FALSE(c.load(c.member, image));
    EXPECT_EQ(rec.events, Kind30(c.loader + ": " + c.message));
    EXPECT_EQ(image, before);
}

const std::string kReadCut = "Při čtení dat ze souboru \"cut.bmp\" došlo k chybě";
// The name keeps the caller's spelling, Cut.jpg, although the archive stores CUT.JPG.
const std::string kReadCutJpg = "Při čtení dat ze souboru \"Cut.jpg\" došlo k chybě";

// Cut data gives the read message, while whole data of the wrong kind gives the one about a bad
// structure. Both come from the loader, with the member's name as the caller wrote it.
INSTANTIATE_TEST_SUITE_P(
    VxkLoaderFailures, VxkLoaderFailureTest,
    ::testing::Values(
        LoaderCase{"VXK_LoadBitmap", VXK_LoadBitmap, "cut.bmp", kReadCut},
        LoaderCase{"VXK_LoadPicture", VXK_LoadPicture, "cut.bmp", kReadCut},
        LoaderCase{"VXK_LoadJpgBitmap", VXK_LoadJpgBitmap, "Cut.jpg", kReadCutJpg},
        LoaderCase{"VXK_LoadJpgBitmap", VXK_LoadAnyBitmap, "Cut.jpg", kReadCutJpg},
        LoaderCase{"VXK_LoadBitmap", VXK_LoadBitmap, "catalog\\1\\0.jpg",
                   "Chybná struktura souboru \"catalog\\1\\0.jpg\""},
        LoaderCase{"VXK_LoadPicture", VXK_LoadPicture, "text.txt", "Chybná struktura souboru \"text.txt\""},
        LoaderCase{"VXK_LoadJpgBitmap", VXK_LoadJpgBitmap, "gfxdata\\logo.bmp",
                   "Chybná struktura souboru \"gfxdata\\logo.bmp\""}),
    [](const auto& p) { return "Case" + std::to_string(p.index); });

// A failed lookup is reported once, by the lookup itself and with the name in capitals; the
// loaders add no message of their own.
TEST_F(VxkLoaderTest, MissingMemberGivesOnlyTheLookupMessage) {
    ReportRecorder rec;
    QImage image;
    std::vector<std::string> lines;
    EXPECT_FALSE(VXK_LoadAnyBitmap("gfxdata\\none.jpg", image));
    EXPECT_EQ(rec.events, Kind30("VXK_GetFileLocation: Nemohu najít soubor: \"GFXDATA\\NONE.JPG\""));
    // Without this the first event would still be in the list when the second is compared.
    rec.Clear();
    EXPECT_FALSE(VXK_LoadString("none.txt", lines));
    EXPECT_EQ(rec.events, Kind30("VXK_GetFileLocation: Nemohu najít soubor: \"NONE.TXT\""));
}

TEST_F(VxkLoaderTest, LoadedTargetsOwnTheirContent) {
    QImage picture;
    std::vector<std::string> lines;
    ASSERT_TRUE(VXK_LoadPicture("gfxdata\\logo.bmp", picture));
    ASSERT_TRUE(VXK_LoadString("text.txt", lines));
    EXPECT_EQ(picture, kLogo);
    EXPECT_EQ(lines, (std::vector<std::string>{"A", "B"}));
}

TEST_F(VxkLoaderTest, StringListCopiesALooseFileWhole) {
    std::string text = "Kvarelo\r\n\x8A\x9A\xE8\r\n";  // Windows-1250 bytes stay as they are
    text += std::string(100000, 'x');
    // The file on disk differs from the requested name in case and in its separator, and must
    // still be found.
    dir.Write("Texty/Napoveda.txt", text);
    std::vector<std::string> lines = {"old"};
    ASSERT_TRUE(VXK_LoadString("texty\\napoveda.txt", lines));
    // Three lines and not four: the old entry is gone, and the long last line counts although no
    // line break follows it.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "\x8A\x9A\xE8");
    EXPECT_EQ(lines[2].size(), 100000u);
}

struct LinesCase {
    std::string text;
    std::vector<std::string> lines;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.text); }

class VxkSplitLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(VxkSplitLinesTest, SplitsAtEveryKindOfLineBreak) {
    const std::string& t = GetParam().text;
    EXPECT_EQ(vxk::SplitLines({reinterpret_cast<const std::uint8_t*>(t.data()), t.size()}), GetParam().lines);
}

// A break ends a line, so one at the very end adds no empty line. CR LF counts as one break but LF
// CR as two: "A\r\r\nB" splits after the first CR and again after CR LF, giving A, an empty line
// and B. A zero byte ends the text, so "B\0C" gives only B; those strings carry an explicit length
// because a plain literal would stop at the zero.
INSTANTIATE_TEST_SUITE_P(
    VxkLines, VxkSplitLinesTest,
    ::testing::Values(LinesCase{"A\r\nB", {"A", "B"}}, LinesCase{"A\r\n", {"A"}}, LinesCase{"", {}},
                      LinesCase{"A", {"A"}}, LinesCase{"A\rB\nC\r\nD", {"A", "B", "C", "D"}},
                      LinesCase{"A\n\nB", {"A", "", "B"}}, LinesCase{"\r\n", {""}},
                      LinesCase{"A\r\r\nB", {"A", "", "B"}}, LinesCase{"A\n\r", {"A", ""}},
                      LinesCase{std::string("A\r\nB\0C\r\nD", 9), {"A", "B"}},
                      LinesCase{std::string("\0A", 2), {}}),
    [](const auto& p) { return "Case" + std::to_string(p.index); });

TEST_F(VxkLoaderTest, EmptyTextMemberGivesAnEmptyList) {
    Open(Put("t.vxk", Build({{"EMPTY.TXT", "", 1}})), 1);
    // An empty member is a success and not a failure, and the old entry must go even though there
    // is nothing to put in its place.
    std::vector<std::string> lines = {"old"};
    EXPECT_TRUE(VXK_LoadString("empty.txt", lines));
    EXPECT_TRUE(lines.empty());
}

}  // namespace
