// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The bitmap reader: every accepted layout decodes to the picture it holds,
// and damaged files are told apart as data that ends early or invalid data.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include <QBuffer>
#include <QFile>

#include "archive/bmp_reader.h"
#include "tests/archive/bmp_writer.h"

using archtest::Bmp;
using archtest::EncodeBmp;
using vxk::DecodeResult;

namespace {

// Feeds vxk::ReadBmp with bitmaps encoded in memory or loaded from fixtures, and compares the
// result code and the picture with what each case expects. The cases sit in tables whose entries
// hold a function that makes the input, and parameterised suites run through them; single tests
// cover scaling, size and run-length details. Pictures are also held against Qt's own reader where
// the two are comparable. Span hands the reader a view without copying, so the string has to live
// until the call returns; a temporary inside an assertion does.
std::span<const std::uint8_t> Span(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Gives expected pictures the format that the reader is required to return for bitmaps without
// alpha, since images of different formats don't compare equal.
QImage Opaque(const QImage& image) {
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    return out;
}

// Colours whose channels are 0 or 255, exact in every bit depth.
QImage Primaries(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each bit of k switches one channel, so k runs through the eight corner colours. At x
            // = 3, y = 1 it is 5, which sets red and blue; the pixel at the origin has k = 0 and
            // is black.
            const int k = (x + 2 * y) % 8;
            image.setPixel(x, y, qRgb(k & 1 ? 255 : 0, k & 2 ? 255 : 0, k & 4 ? 255 : 0));
        }
    return image;
}

// One bitmap layout and the picture it has to give. The label also becomes part of the test's
// name, so it must be unique in its table and hold only letters, digits and underscores. The flag
// alpha selects whether ARGB32 or RGB32 is required as the result's format.
struct LayoutCase {
    std::string label;
    std::function<Bmp()> make;
    QImage expected;
    bool alpha = false;
    bool comparableWithQt = true;  // Qt widens 5- and 6-bit channels without filling the low bits
};

// GoogleTest finds this overload by the argument's type and prints the label for a case, instead
// of dumping the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.label; }

// The lambdas capture the pictures by value because they run after this function has returned.
// Several widths are chosen so that rows need padding to a multiple of four bytes: 13 pixels of 1
// bit fill 2 bytes and are padded to 4, and 11 pixels of 24 bits fill 33 bytes and are padded to
// 36.
std::vector<LayoutCase> Layouts() {
    const QImage p2 = archtest::Pattern(13, 5, 2);
    const QImage p16 = archtest::Pattern(7, 6, 16);
    const QImage p5 = archtest::Pattern(5, 4, 5);
    const QImage many = archtest::Pattern(11, 9, 200);
    const QImage prim = Primaries(9, 4);
    const QImage wide = archtest::Pattern(5000, 10, 300);
    return {
        {"Bits1", [=] { return EncodeBmp(p2, 1); }, Opaque(p2)},
        {"Bits4", [=] { return EncodeBmp(p16, 4); }, Opaque(p16)},
        {"Bits8ShortPalette", [=] { return EncodeBmp(p5, 8); }, Opaque(p5)},
        {"Bits8TopDown", [=] { return EncodeBmp(many, 8, true); }, Opaque(many)},
        {"Bits24", [=] { return EncodeBmp(many, 24); }, Opaque(many)},
        {"Bits24TopDown", [=] { return EncodeBmp(many, 24, true); }, Opaque(many)},
        {"Wide5000x10", [=] { return EncodeBmp(wide, 24); }, Opaque(wide)},
        {"Bits32", [=] { return EncodeBmp(many, 32); }, Opaque(many)},
        {"Bits16Rgb555", [=] { return EncodeBmp(prim, 16); }, prim, false, false},
        {"Bits16Bitfields565", [=] { return EncodeBmp(prim, 16, false, {0xF800, 0x07E0, 0x001F}); }, prim, false, false},
        {"Bits16BitfieldsV4TopDown",
         [=] { return EncodeBmp(prim, 16, true, {0xF800, 0x07E0, 0x001F, 0}, 108); }, prim, false, false},
        {"Bits32BitfieldsBgr",
         [=] { return EncodeBmp(many, 32, false, {0x000000FF, 0x0000FF00, 0x00FF0000}); },
         Opaque(many)},
        {"Bits32BitfieldsV5Alpha",
         [=] { return EncodeBmp(many, 32, false, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, 124); },
         many.convertToFormat(QImage::Format_ARGB32), true},
        {"Bits32V4RgbIgnoresAlphaMask",
         [=] {
             // A header of 108 bytes has room for masks even when the compression gives them no
             // meaning. A reader that followed the alpha mask set here would return ARGB32, while
             // this case requires RGB32.
             Bmp b = EncodeBmp(many, 32, false, {}, 108);
             b.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};  // BI_RGB: masks are not used
             return b;
         },
         Opaque(many)},
    };
}

class VxkBmpLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(VxkBmpLayoutTest, DecodesThePicture) {
    const LayoutCase& c = GetParam();
    const std::string bytes = c.make().Bytes();
    QImage image;
    // Stops the test on failure, so that the checks below don't run on an image that was never
    // filled.
    ASSERT_EQ(vxk::ReadBmp(Span(bytes), image), DecodeResult::Ok);
    EXPECT_EQ(image.format(), c.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    EXPECT_EQ(image, c.expected);
}

// The same table drives two suites; the last argument names each test after its label, which is
// easier to select and read than a running number.
INSTANTIATE_TEST_SUITE_P(VxkLayouts, VxkBmpLayoutTest, ::testing::ValuesIn(Layouts()),
                         [](const auto& p) { return p.param.label; });

// A suite of its own because it runs on a shorter list than the layout test.
class VxkBmpQtAgreementTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(VxkBmpQtAgreementTest, AgreesWithQtsOwnReader) {
    const std::string bytes = GetParam().make().Bytes();
    QImage ours;
    ASSERT_EQ(vxk::ReadBmp(Span(bytes), ours), DecodeResult::Ok);
    // Naming the format makes Qt use its BMP handler rather than guess from the content.
    QImage theirs = QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "BMP");
    ASSERT_FALSE(theirs.isNull());
    // Qt may return another format, such as an indexed one for bitmaps with a palette, so its
    // picture is converted before the comparison.
    EXPECT_EQ(ours, theirs.convertToFormat(ours.format()));
}

// Drops the three 16-bit cases, whose flag is false, and keeps the others in their order.
std::vector<LayoutCase> QtComparable() {
    std::vector<LayoutCase> out;
    for (const LayoutCase& c : Layouts())
        if (c.comparableWithQt) out.push_back(c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(VxkLayouts, VxkBmpQtAgreementTest, ::testing::ValuesIn(QtComparable()),
                         [](const auto& p) { return p.param.label; });

TEST(VxkBmpReader, IndexBeyondThePaletteIsBlack) {
    Bmp b = EncodeBmp(archtest::Pattern(4, 1, 2), 8);
    // The row is 4 pixels of one byte each and needs no padding, so this byte is the pixel at x =
    // 2. The index 200 lies far beyond the two colours of the pattern.
    b.pixels[2] = static_cast<char>(200);
    QImage image;
    ASSERT_EQ(vxk::ReadBmp(Span(b.Bytes()), image), DecodeResult::Ok);
    EXPECT_EQ(image.pixel(2, 0), qRgb(0, 0, 0));
    // The neighbour must keep its colour: a bad index affects its own pixel and not the rest of
    // the row.
    EXPECT_EQ(image.pixel(1, 0), Opaque(archtest::Pattern(4, 1, 2)).pixel(1, 0));
}

TEST(VxkBmpReader, SixteenBitChannelsScaleToTheNearestByte) {
    Bmp b = EncodeBmp(Primaries(1, 1), 16);
    // The value is stored low byte first, and the two zero bytes pad the row to four. The length
    // is passed because the text contains zero bytes.
    b.pixels = std::string("\x10\x42\0\0", 4);  // 0x4210: 16 in each 5-bit channel
    QImage image;
    ASSERT_EQ(vxk::ReadBmp(Span(b.Bytes()), image), DecodeResult::Ok);
    // The expected value tells rounding from simpler conversions: cutting off the fraction would
    // give 131, and shifting left by three bits 128.
    EXPECT_EQ(image.pixel(0, 0), qRgb(132, 132, 132));  // 16 * 255 / 31 = 131.6
}

TEST(VxkBmpReader, SquareOf4096Decodes) {
    Bmp b = EncodeBmp(Primaries(1, 1), 8);
    b.width = 4096;
    b.height = -4096;
    // The header was changed after encoding, so the pixel data has to be made to match. A row of
    // 4096 bytes needs no padding, which gives 16777216 bytes in all. The negative height means
    // that the top row comes first.
    b.pixels.assign(4096u * 4096u, '\0');
    QImage image;
    ASSERT_EQ(vxk::ReadBmp(Span(b.Bytes()), image), DecodeResult::Ok);
    EXPECT_EQ(image.size(), QSize(4096, 4096));
}

TEST(VxkBmpReader, FailureLeavesTheImageAlone) {
    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QImage before = image;
    // The signature is right but the data stops after four bytes, which counts as an early end and
    // not as invalid data.
    EXPECT_EQ(vxk::ReadBmp(Span("BMxx"), image), DecodeResult::ReadFailure);
    EXPECT_EQ(image, before);
}

// Bitmaps made by ImageMagick: RLE8 and the OS/2 core header, against the
// same pictures as ImageMagick decodes them (PNG) and as Qt reads them.
class VxkBmpFixtureTest : public ::testing::TestWithParam<const char*> {};

// Uses EXPECT_TRUE because the ASSERT macros return without a value and so can't be used in a
// function that returns a string. If the file can't be opened, the failure is recorded and the
// caller goes on with an empty string.
std::string Fixture(const std::string& name) {
    QFile file(QString::fromStdString(std::string(KVR_ARCHIVE_FIXTURES) + "/" + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

TEST_P(VxkBmpFixtureTest, MatchesImageMagicksAndQtsPixels) {
    const std::string name = GetParam();
    const std::string bytes = Fixture(name + ".bmp");
    QImage ours;
    ASSERT_EQ(vxk::ReadBmp(Span(bytes), ours), DecodeResult::Ok);
    const QImage reference(QString::fromStdString(std::string(KVR_ARCHIVE_FIXTURES) + "/" + name + ".png"));
    // A missing or unreadable PNG would otherwise show up as a puzzling difference in pixels.
    ASSERT_FALSE(reference.isNull());
    EXPECT_EQ(ours, reference.convertToFormat(QImage::Format_RGB32));
    const QImage qt = QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "BMP");
    // Qt's result needs no null check of its own: a null image can't equal the picture decoded
    // above, so the comparison fails by itself.
    EXPECT_EQ(ours, qt.convertToFormat(QImage::Format_RGB32));
}

// Each name needs both a .bmp and a .png among the fixtures. No naming function is given, so the
// tests are numbered from 0 in this order.
INSTANTIATE_TEST_SUITE_P(VxkImageMagick, VxkBmpFixtureTest,
                         ::testing::Values("rle8", "os2_4", "os2_8", "os2_24"));

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);

// A run-length coded bitmap with index 0 white, 1 red, 2 green, 3 blue.
Bmp Rle(int bits, int width, int height, const std::string& codes) {
    Bmp b;
    b.bits = static_cast<std::uint16_t>(bits);
    // In the BMP header, 1 stands for RLE8 and 2 for RLE4, so any depth other than 8 passed here
    // is marked as RLE4.
    b.compression = bits == 8 ? 1 : 2;
    b.width = width;
    b.height = height;
    b.palette = {kWhite, kRed, kGreen, kBlue};
    b.pixels = codes;
    return b;
}

// Takes the rows from top to bottom, the reverse of the order in which run-length codes fill a
// picture. The width comes from the first row, so there must be at least one row, and no row may
// be shorter than the first.
QImage Rows(const std::vector<std::vector<QRgb>>& rows) {
    QImage image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, rows[y][x]);
    return image;
}

// RLE8 of 5 x 3, bottom row first: 2 red, an absolute run of 3 (padded),
// end of line; a move to (1, 2); 2 blue; no end-of-bitmap mark.
Bmp Rle8Sample() {
    // The codes are 02 01, then 00 03 with indexes 2, 3, 2 and a pad byte, 00 00, the move 00 02
    // 01 01, and 02 03. After the end of line the position is (0, 1), counted from the bottom, so
    // a move by one each way leads to (1, 2).
    return Rle(8, 5, 3, std::string("\x02\x01\x00\x03\x02\x03\x02\x00\x00\x00\x00\x02\x01\x01\x02\x03", 16));
}

// RLE4 of 7 x 2: 4 alternating red and green, an absolute run of 3, end of
// line; an absolute run of 5 (three bytes, padded), 2 red, end of bitmap.
Bmp Rle4Sample() {
    // Each byte holds two pixels, high half first: 04 12 gives 1, 2, 1, 2. The absolute run 31 20
    // gives 3, 1, 2, and its last half byte is unused. The run of 5 reads 3, 0, 3, 0, 2 from 30 30
    // 20 and skips the pad byte.
    return Rle(4, 7, 2, std::string("\x04\x12\x00\x03\x31\x20\x00\x00\x00\x05\x30\x30\x20\x00\x02\x11\x00\x01", 18));
}

TEST(VxkBmpReader, RunLengthCodesWithMovesAndEarlyEnds) {
    QImage image;
    ASSERT_EQ(vxk::ReadBmp(Span(Rle8Sample().Bytes()), image), DecodeResult::Ok);
    // Pixels that no code reaches take the colour of index 0. It is white in this palette, so they
    // can't be confused with an image merely cleared to zero, which would be black.
    EXPECT_EQ(image, Rows({{kWhite, kBlue, kBlue, kWhite, kWhite},
                           {kWhite, kWhite, kWhite, kWhite, kWhite},
                           {kRed, kRed, kGreen, kBlue, kGreen}}));
    ASSERT_EQ(vxk::ReadBmp(Span(Rle4Sample().Bytes()), image), DecodeResult::Ok);
    EXPECT_EQ(image, Rows({{kBlue, kWhite, kBlue, kWhite, kGreen, kRed, kRed},
                           {kRed, kGreen, kRed, kGreen, kBlue, kRed, kGreen}}));
    // Qt reads the same pixels (of the RLE8 sample it leaves the pixels after
    // the last code black, not index 0).
    const std::string bytes = Rle4Sample().Bytes();
    const QImage qt = QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "BMP");
    EXPECT_EQ(image, qt.convertToFormat(QImage::Format_RGB32));
}

TEST(VxkBmpReader, WidePictureWithOnlyAnEndMarkIsIndexZero) {
    QImage image;
    // Two bytes of codes stand for 50000 pixels, so for run-length data the size of the input says
    // nothing about the size of the picture.
    ASSERT_EQ(vxk::ReadBmp(Span(Rle(8, 5000, 10, std::string("\x00\x01", 2)).Bytes()), image), DecodeResult::Ok);
    ASSERT_EQ(image.size(), QSize(5000, 10));
    // Checks the last pixel of the bottom row; white shows that the fill took its colour from the
    // palette.
    EXPECT_EQ(image.pixel(4999, 9), kWhite);
}

// Holds a function that makes raw bytes rather than a Bmp, because cut files and changed fixtures
// can't be described by header fields. The run-length table also uses this type for inputs that
// must decode.
struct DamageCase {
    std::string label;
    std::function<std::string()> make;
    DecodeResult expected;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.label; }

// A valid 8-bit bitmap of 6 x 3 with 5 colours, to be broken.
Bmp Base8() { return EncodeBmp(archtest::Pattern(6, 3, 5), 8); }
// A row of 6 pixels takes 18 bytes and is padded to 20, so three rows make 60 bytes, and a cut of
// 30 bytes from the end leaves half of the pixels.
Bmp Base24() { return EncodeBmp(archtest::Pattern(6, 3, 5), 24); }
// The 8-bit OS/2 fixture, to be broken.
std::string CoreBytes() { return Fixture("os2_8.bmp"); }
// The three masks follow the headers and occupy bytes 54 to 65, so a file cut to 60 bytes ends
// inside the second one.
Bmp Base16() { return EncodeBmp(Primaries(6, 3), 16, false, {0xF800, 0x07E0, 0x001F}); }

// Applies the change to the description before it is turned into bytes. Each call builds a fresh
// bitmap, so a change never carries over from one case to another. Both functions are captured by
// value because the returned one outlives this call.
std::function<std::string()> Broken(std::function<Bmp()> base, std::function<void(Bmp&)> change) {
    return [=] {
        Bmp b = base();
        change(b);
        return b.Bytes();
    };
}

// Shortens the finished bytes instead, leaving the header as it was. The callback receives the
// full length, so a case can ask for a fixed size, such as 14 for the file header alone, or count
// back from the end.
std::function<std::string()> Cut(std::function<Bmp()> base, std::function<std::size_t(std::size_t)> size) {
    return [=] {
        std::string bytes = base().Bytes();
        return bytes.substr(0, size(bytes.size()));
    };
}

// The split follows one rule: a header that is acceptable in itself but asks for more bytes than
// there are gives ReadFailure, even with sides of INT_MAX, while contents that no further bytes
// could mend give InvalidData. Cases about invalid sizes therefore have to supply enough data, or
// use run-length codes, whose length doesn't depend on the size of the picture.
std::vector<DamageCase> Damages() {
    const auto invalid = DecodeResult::InvalidData;
    const auto early = DecodeResult::ReadFailure;
    return {
        // Data that ends before the decoder has what it needs.
        {"Empty", [] { return std::string(); }, early},
        {"OneByte", [] { return std::string("B"); }, early},
        {"FileHeaderOnly", Cut(Base8, [](std::size_t) { return std::size_t{14}; }), early},
        {"InInfoHeader", Cut(Base8, [](std::size_t) { return std::size_t{30}; }), early},
        {"InPalette", Cut(Base8, [](std::size_t) { return std::size_t{54 + 7}; }), early},
        {"InBitfields", Cut(Base16, [](std::size_t) { return std::size_t{60}; }), early},
        {"InPixels", Cut(Base24, [](std::size_t n) { return n - 30; }), early},
        {"LastByteOfPixels", Cut(Base8, [](std::size_t n) { return n - 1; }), early},
        {"PixelsBeyondTheEnd", Broken(Base24, [](Bmp& b) { b.offBits = 100000; }), early},
        {"HeightBeyondTheData", Broken(Base24, [](Bmp& b) { b.height = 4000; }), early},
        {"WidthBeyondTheData", Broken(Base24, [](Bmp& b) { b.width = 4096; }), early},
        {"WidthOver4096BeyondTheData", Broken(Base8, [](Bmp& b) { b.width = 4097; }), early},
        {"HeightOver4096TopDownBeyondTheData", Broken(Base8, [](Bmp& b) { b.height = -4097; }), early},
        {"HugeSidesBeyondTheData", Broken(Base24, [](Bmp& b) { b.width = INT_MAX; b.height = INT_MAX; }), early},
        {"RleCodesBeyondTheData", Cut(Rle8Sample, [](std::size_t n) { return n - 1; }), early},
        {"RleFixtureCut", [] { const std::string f = Fixture("rle8.bmp"); return f.substr(0, f.size() / 2); }, early},
        {"CoreHeaderCut", [] { return CoreBytes().substr(0, 14 + 10); }, early},
        {"CorePaletteCut", [] { return CoreBytes().substr(0, 14 + 12 + 3 * 255); }, early},
        {"CorePixelsCut", [] { const std::string b = CoreBytes(); return b.substr(0, b.size() - 1); }, early},
        // Data that is no bitmap of ours, whatever follows.
        {"NotBm", Broken(Base8, [](Bmp& b) { b.magic = "MB"; }), invalid},
        {"Jpeg", [] { return std::string("\xFF\xD8\xFF\xE0", 4); }, invalid},
        {"CoreHeader", Broken(Base8, [](Bmp& b) { b.headerSize = 12; }), invalid},
        {"Header64", Broken(Base8, [](Bmp& b) { b.headerSize = 64; }), invalid},
        {"HeaderHuge", Broken(Base8, [](Bmp& b) { b.headerSize = 0xFFFFFFF0u; }), invalid},
        {"Planes2", Broken(Base8, [](Bmp& b) { b.planes = 2; }), invalid},
        {"WidthZero", Broken(Base8, [](Bmp& b) { b.width = 0; }), invalid},
        {"WidthNegative", Broken(Base8, [](Bmp& b) { b.width = -6; }), invalid},
        {"HeightZero", Broken(Base8, [](Bmp& b) { b.height = 0; }), invalid},
        {"HeightMinimal", Broken(Base8, [](Bmp& b) { b.height = INT_MIN; }), invalid},
        {"MorePixelsThanCanBeHeld",
         Broken(Base8, [](Bmp& b) {
             // One bit per pixel keeps the data at about 8 MB, although the picture would exceed
             // 256 MiB at four bytes per pixel.
             b.bits = 1;
             b.width = (1 << 26) + 1;  // 2^28 + 4 bytes of pixels
             b.height = 1;
             // Supplies the whole row, so that the data doesn't end early. Its length is the width
             // plus 31, divided by 32 and times 4, which comes to 8388612 bytes.
             b.pixels.assign(((1u << 26) + 32) / 32 * 4, '\0');
         }), invalid},
        {"RleMorePixelsThanCanBeHeld",
         Broken(Rle8Sample, [](Bmp& b) { b.width = 20000; b.height = 20000; }), invalid},
        {"Bits2", Broken(Base8, [](Bmp& b) { b.bits = 2; }), invalid},
        {"Bits0", Broken(Base8, [](Bmp& b) { b.bits = 0; }), invalid},
        {"Bits64", Broken(Base24, [](Bmp& b) { b.bits = 64; }), invalid},
        {"Rle8On4Bits", Broken(Rle4Sample, [](Bmp& b) { b.compression = 1; }), invalid},
        {"Rle4On8Bits", Broken(Rle8Sample, [](Bmp& b) { b.compression = 2; }), invalid},
        {"Rle8On24Bits", Broken(Base24, [](Bmp& b) { b.compression = 1; }), invalid},
        {"RleTopDown", Broken(Rle8Sample, [](Bmp& b) { b.height = -3; }), invalid},
        {"RlePixelsInsideThePalette", Broken(Rle8Sample, [](Bmp& b) { b.offBits = 54 + 8; }), invalid},
        {"CoreSixteenBits", [] { std::string b = CoreBytes(); b[14 + 10] = 16; return b; }, invalid},
        {"CoreWidthZero", [] { std::string b = CoreBytes(); b[18] = b[19] = 0; return b; }, invalid},
        {"JpegCompression", Broken(Base24, [](Bmp& b) { b.compression = 4; }), invalid},
        {"BitfieldsOn24Bits", Broken(Base24, [](Bmp& b) { b.compression = 3; b.masks = {0xFF0000, 0xFF00, 0xFF}; }), invalid},
        {"BitfieldsOn8Bits", Broken(Base8, [](Bmp& b) { b.compression = 3; }), invalid},
        {"MaskZero", Broken(Base16, [](Bmp& b) { b.masks[1] = 0; }), invalid},
        {"MasksOverlap", Broken(Base16, [](Bmp& b) { b.masks[1] = 0x0FE0; }), invalid},
        {"MaskNotContiguous", Broken(Base16, [](Bmp& b) { b.masks[2] = 0x0015; }), invalid},
        {"MaskBeyond16Bits", Broken(Base16, [](Bmp& b) { b.masks[0] = 0x1F800; }), invalid},
        {"PaletteTooLong", Broken(Base8, [](Bmp& b) { b.colorsUsed = 257; }), invalid},
        {"PaletteTooLongFor4Bits", Broken(Base8, [](Bmp& b) { b.bits = 4; b.colorsUsed = 17; }), invalid},
        {"PaletteHuge", Broken(Base8, [](Bmp& b) { b.colorsUsed = 0xFFFFFFFFu; }), invalid},
        {"PixelsInsideTheHeader", Broken(Base24, [](Bmp& b) { b.offBits = 40; }), invalid},
        {"HeaderLongerThanTheFileSays", Broken(Base24, [](Bmp& b) { b.headerSize = 124; b.offBits = 54; }), invalid},
        {"PixelsInsideThePalette", Broken(Base8, [](Bmp& b) { b.offBits = 54 + 8; }), invalid},
    };
}

// Run-length codes that go where the picture or the data does not.
std::vector<DamageCase> RleDamages() {
    // The height is fixed at 3 rows, so rows 0 to 2, counted from the bottom, can be drawn on.
    const auto codes = [](int bits, int width, std::string c) {
        return [=] { return Rle(bits, width, 3, c).Bytes(); };
    };
    const std::string eol("\x00\x00", 2);
    // The limit for a row is its padded length, not its width: 5 pixels of 8 bits pad to 8 bytes,
    // and 7 pixels of 4 bits pad to 4 bytes, or 8 pixels, so a run of 8 passes and one of 9 fails.
    // The position may rest on row 3, just above the top, as long as nothing is drawn there and it
    // goes no higher. Codes may stop between two codes without an end mark, but not in the middle
    // of one.
    return {
        {"RunPastTheRowsPadding", codes(8, 5, std::string("\x09\x01", 2)), DecodeResult::InvalidData},
        {"RunPastThePaddingAfterOthers", codes(8, 5, std::string("\x05\x01\x04\x02", 4)), DecodeResult::InvalidData},
        {"Rle4RunPastThePadding", codes(4, 7, std::string("\x09\x11", 2)), DecodeResult::InvalidData},
        {"AbsoluteRunPastThePadding", codes(8, 5, std::string("\x00\x09", 2) + std::string(10, '\x01')),
         DecodeResult::InvalidData},
        {"Rle4AbsoluteRunPastThePadding", codes(4, 3, std::string("\x00\x09", 2) + std::string(6, '\x11')), DecodeResult::InvalidData},
        {"AbsoluteRunPastTheData", codes(8, 5, std::string("\x00\x05\x01\x02", 4)), DecodeResult::InvalidData},
        {"Rle4AbsoluteRunPastTheData", codes(4, 7, std::string("\x00\x05\x11\x11", 4)), DecodeResult::InvalidData},
        {"MovePastThePadding", codes(8, 5, std::string("\x00\x02\x09\x00", 4)), DecodeResult::InvalidData},
        {"MovesPastThePadding", codes(8, 5, std::string("\x00\x02\x05\x00\x00\x02\x04\x00", 8)),
         DecodeResult::InvalidData},
        {"MoveAboveTheTop", codes(8, 5, std::string("\x00\x02\x00\x04", 4)), DecodeResult::InvalidData},
        {"MoveCutShort", codes(8, 5, std::string("\x00\x02\x01", 3)), DecodeResult::InvalidData},
        {"RunAboveTheTop", codes(8, 5, eol + eol + eol + std::string("\x01\x01", 2)), DecodeResult::InvalidData},
        {"EndOfLineAboveTheTop", codes(8, 5, eol + eol + eol + eol), DecodeResult::InvalidData},
        {"OddTrailingByte", codes(8, 5, std::string("\x02\x01\x00", 3)), DecodeResult::InvalidData},
        // Edges that are still inside.
        {"RunToTheRowEnd", codes(8, 5, std::string("\x05\x01\x00\x00\x00\x01", 6)), DecodeResult::Ok},
        {"RunToThePaddingsEnd", codes(8, 5, std::string("\x08\x01\x00\x00\x00\x01", 6)), DecodeResult::Ok},
        {"Rle4RunToThePaddingsEnd", codes(4, 7, std::string("\x08\x11\x00\x00\x00\x01", 6)), DecodeResult::Ok},
        {"LastRowThenEndOfLine", codes(8, 5, eol + eol + std::string("\x05\x02", 2) + eol + std::string("\x00\x01", 2)),
         DecodeResult::Ok},
        {"MoveToTheTopEdge", codes(8, 5, std::string("\x00\x02\x05\x03\x00\x01", 6)), DecodeResult::Ok},
        {"NoCodes", codes(8, 5, ""), DecodeResult::Ok},
    };
}

class VxkBmpRleDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(VxkBmpRleDamageTest, StaysInsideThePicture) {
    const DamageCase& c = GetParam();
    QImage image;
    EXPECT_EQ(vxk::ReadBmp(Span(c.make()), image), c.expected);
    // Ties the image to the result in both directions: a refused file leaves it null, and an
    // accepted one must fill it, which the edge cases in the same table rely on.
    EXPECT_EQ(image.isNull(), c.expected != DecodeResult::Ok);
}

INSTANTIATE_TEST_SUITE_P(VxkRleDamages, VxkBmpRleDamageTest, ::testing::ValuesIn(RleDamages()),
                         [](const auto& p) { return p.param.label; });

// Kept apart from the run-length suite because every case in its table must fail, so the test can
// require a null image without looking at the expected result.
class VxkBmpDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(VxkBmpDamageTest, IsToldApart) {
    const DamageCase& c = GetParam();
    const std::string bytes = c.make();
    QImage image;
    EXPECT_EQ(vxk::ReadBmp(Span(bytes), image), c.expected);
    EXPECT_TRUE(image.isNull());
}

INSTANTIATE_TEST_SUITE_P(VxkDamages, VxkBmpDamageTest, ::testing::ValuesIn(Damages()),
                         [](const auto& p) { return p.param.label; });

}  // namespace
