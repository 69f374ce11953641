// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The bitmap writer: header fields for a range of sizes, the bottom-up BGR
// rows with their padding, and a round trip through the game's reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>

#include <QImage>

#include "archive/bmp_reader.h"
#include "tools/gfx/bmp_writer.h"

namespace {

// Encodes small images with EncodeBmp24 and inspects the resulting bytes directly, so that a
// mistake in the writer cannot be hidden by a matching one in the reader. Two helpers read
// little-endian header fields, and a table of sizes supplies the expected row strides. Further
// tests compare the pixel bytes themselves, and the last one passes an encoded picture to ReadBmp
// and compares the result with the source.
std::uint32_t U32(const QByteArray& b, int at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

// Both bytes are cast to unsigned first, because a plain char of 0x80 or more could be negative
// and its sign bits would spoil the other half.
std::uint16_t U16(const QByteArray& b, int at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}

// The stride is written out by hand: three bytes per pixel, rounded up to a multiple of four.
// Width 49 needs 147 bytes and gets 148, while width 4 needs exactly 12 and gets no padding.
struct SizeCase {
    int width;
    int height;
    int stride;
};

class BmpHeaderTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(BmpHeaderTest, FieldsDescribeA24BitBottomUpPicture) {
    const SizeCase c = GetParam();
    QImage img(c.width, c.height, QImage::Format_RGB32);
    img.fill(qRgb(10, 20, 30));
    const QByteArray b = kvrgfx::EncodeBmp24(img);
    const std::uint32_t pixels = static_cast<std::uint32_t>(c.stride * c.height);
    // The 54 bytes are the 14-byte file header plus the 40-byte info header. A 49 x 50 picture has
    // 148 * 50 = 7400 pixel bytes, so 7454 in all. This is an ASSERT because the checks below
    // index into the array.
    ASSERT_EQ(b.size(), 54 + static_cast<qsizetype>(pixels));
    EXPECT_EQ(b.left(2), QByteArray("BM"));
    EXPECT_EQ(U32(b, 2), 54 + pixels);  // file size
    EXPECT_EQ(U32(b, 6), 0u);           // reserved
    EXPECT_EQ(U32(b, 10), 54u);         // pixel offset
    EXPECT_EQ(U32(b, 14), 40u);         // BITMAPINFOHEADER
    EXPECT_EQ(static_cast<std::int32_t>(U32(b, 18)), c.width);
    EXPECT_EQ(static_cast<std::int32_t>(U32(b, 22)), c.height);  // positive: bottom-up
    EXPECT_EQ(U16(b, 26), 1);                                    // planes
    EXPECT_EQ(U16(b, 28), 24);                                   // bits per pixel
    EXPECT_EQ(U32(b, 30), 0u);                                   // BI_RGB
    EXPECT_EQ(U32(b, 34), pixels);
    EXPECT_EQ(U32(b, 46), 0u);  // colours used
    EXPECT_EQ(U32(b, 50), 0u);  // important colours
    EXPECT_EQ(kvrgfx::BmpRowStride(c.width), c.stride);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BmpHeaderTest,
                         ::testing::Values(SizeCase{1, 1, 4}, SizeCase{2, 3, 8}, SizeCase{3, 2, 12},
                                           SizeCase{4, 1, 12}, SizeCase{5, 2, 16}, SizeCase{49, 50, 148},
                                           SizeCase{49, 60, 148}, SizeCase{410, 410, 1232}));

TEST(BmpWriterTest, RowsRunBottomUpInBlueGreenRedWithZeroPadding) {
    QImage img(3, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(1, 2, 3));
    img.setPixel(1, 0, qRgb(4, 5, 6));
    img.setPixel(2, 0, qRgb(7, 8, 9));
    img.setPixel(0, 1, qRgb(11, 12, 13));
    img.setPixel(1, 1, qRgb(14, 15, 16));
    img.setPixel(2, 1, qRgb(17, 18, 19));
    const QByteArray b = kvrgfx::EncodeBmp24(img);
    // The length 24 must be given, since the data contains zero bytes and would otherwise end
    // after the first nine. Each row is 3 * 3 = 9 colour bytes plus 3 of padding.
    const QByteArray expected("\x0D\x0C\x0B\x10\x0F\x0E\x13\x12\x11\x00\x00\x00"  // bottom row first
                              "\x03\x02\x01\x06\x05\x04\x09\x08\x07\x00\x00\x00",
                              24);
    EXPECT_EQ(b.mid(54), expected);
}

TEST(BmpWriterTest, AlphaIsDroppedAndAnEmptyPictureGivesNothing) {
    QImage img(1, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(200, 100, 50, 0));
    const QByteArray b = kvrgfx::EncodeBmp24(img);
    // One pixel takes three bytes and one of padding, so 54 + 4 = 58.
    ASSERT_EQ(b.size(), 58);
    EXPECT_EQ(b.mid(54, 3), QByteArray("\x32\x64\xC8", 3));
    EXPECT_TRUE(kvrgfx::EncodeBmp24(QImage()).isEmpty());
}

TEST(BmpWriterTest, TheGamesReaderGetsBackEveryPixel) {
    QImage img(49, 60, QImage::Format_RGB32);
    // Red encodes x and green encodes y, up to 48 * 5 = 240 and 59 * 4 = 236, so neither overflows
    // and a flipped or shifted picture cannot compare equal.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x * 5, y * 4, (x * y) & 0xFF));
    const QByteArray b = kvrgfx::EncodeBmp24(img);
    QImage back;
    ASSERT_EQ(vxk::ReadBmp(std::span(reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size())),
                           back),
              vxk::DecodeResult::Ok);
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), img);
}

}  // namespace
