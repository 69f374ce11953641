// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The JPEG reader: full-size accurate decoding, and data that ends early
// told apart from data that is no JPEG.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <jpeglib.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include "archive/jpeg_reader.h"
#include "tests/archive/bmp_writer.h"

using vxk::DecodeResult;

namespace {

// The result only points into the string, so the bytes must outlive its use. Passing
// Span(c.make()) straight to ReadJpeg works because the temporary lives until the end of that
// whole statement; storing such a span in a variable would leave it dangling.
std::span<const std::uint8_t> Span(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Qt encodes into memory through a QBuffer that holds a pointer to bytes, so bytes is declared
// first and outlives it. A failed write marks the running test as failed but still returns
// whatever was written.
std::string Jpeg(const QImage& image, bool progressive = false, int quality = 90) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes.toStdString();
}

// Red ramps across, green ramps down, and blue jumps from pixel to pixel, so a shifted, swapped or
// smoothed result shows up. At x = 5, y = 3 the blue is (5 ^ 3) * 7 = 42. The divisions keep both
// ramps below 255, since x < width and y < height.
QImage Photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 255) / width, (y * 255) / height, ((x ^ y) * 7) & 0xFF));
    return image;
}

// A JPEG of four-ink pixels written by libjpeg itself: stored as CMYK or
// as YCCK, with or without Adobe's marker. inks(x, y) gives C, M, Y, K as
// the bytes to store.
std::string InkJpeg(int width, int height, J_COLOR_SPACE space, bool adobeMarker,
                    const std::function<std::array<JSAMPLE, 4>(int, int)>& inks) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so a wrong setup here stops
    // the whole test program instead of failing one test.
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Given a null pointer and size 0, libjpeg allocates the buffer itself and may replace it as
    // the data grows. out and size are final only after jpeg_finish_compress, and the buffer is
    // then the caller's to release with free.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    // The defaults depend on in_color_space, so that is set first. The order of the next calls
    // matters too: jpeg_set_colorspace resets the sampling factors and turns the Adobe marker on
    // for both CMYK and YCCK, so the lines that change these must follow it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, space);
    // YCCK would otherwise store two of its components at half resolution, and neighbouring ink
    // blocks would bleed into each other. With factors of 1 each component has a sample for every
    // pixel.
    for (int c = 0; c < 4; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    jpeg_set_quality(&cinfo, 100, TRUE);
    cinfo.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto ink = inks(x, y);
            std::copy(ink.begin(), ink.end(), row.begin() + 4 * x);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The bytes are copied out before the buffer is freed.
    std::string bytes(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}

// Blocks of 8 x 8 in one ink each, with the colour each must give.
struct InkBlock {
    std::array<int, 4> ink;  // C, M, Y, K: 0 none, 255 full
    QRgb rgb;
};

// Each wanted channel is close to (255 - ink) * (255 - K) / 255. For the last block, red is 191 *
// 204 / 255, about 153, green 127 * 204 / 255, about 102, and blue 63 * 204 / 255, about 50, which
// the test's tolerance lets pass for 51.
const std::vector<InkBlock>& InkBlocks() {
    static const std::vector<InkBlock> blocks = {
        {{0, 0, 0, 0}, qRgb(255, 255, 255)},     {{255, 0, 0, 0}, qRgb(0, 255, 255)},
        {{0, 255, 0, 0}, qRgb(255, 0, 255)},     {{0, 0, 255, 0}, qRgb(255, 255, 0)},
        {{0, 0, 0, 255}, qRgb(0, 0, 0)},         {{255, 255, 0, 0}, qRgb(0, 0, 255)},
        {{0, 0, 0, 128}, qRgb(127, 127, 127)},   {{64, 128, 192, 51}, qRgb(153, 102, 51)},
    };
    return blocks;
}

struct InkCase {
    const char* label;
    J_COLOR_SPACE space;
    bool adobeMarker;  // Adobe's files store the inks inverted
};

// GoogleTest finds this overload by the argument's type and prints the label; otherwise it would
// dump the raw bytes of the struct.
void PrintTo(const InkCase& c, std::ostream* os) { *os << c.label; }

class VxkJpegInkTest : public ::testing::TestWithParam<InkCase> {};

TEST_P(VxkJpegInkTest, TurnsInksIntoRgb) {
    const InkCase& c = GetParam();
    const auto& blocks = InkBlocks();
    const int width = 8 * static_cast<int>(blocks.size());
    // Ink blocks are 8 pixels wide and start at multiples of 8, so each matches whole JPEG blocks
    // and no block mixes two inks. With the marker, an ink of 64 is stored as 255 - 64 = 191;
    // without it, as 64.
    const std::string bytes = InkJpeg(width, 16, c.space, c.adobeMarker, [&](int x, int) {
        const auto& ink = blocks[static_cast<std::size_t>(x / 8)].ink;
        std::array<JSAMPLE, 4> stored{};
        for (int i = 0; i < 4; ++i) stored[i] = static_cast<JSAMPLE>(c.adobeMarker ? 255 - ink[i] : ink[i]);
        return stored;
    });
    QImage image;
    ASSERT_EQ(vxk::ReadJpeg(Span(bytes), image), DecodeResult::Ok);
    ASSERT_EQ(image.size(), QSize(width, 16));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        // Two points per ink block, one in the upper row of JPEG blocks and one in the lower. For
        // block 3 they are (25, 2) and (30, 13).
        for (const QPoint p : {QPoint(8 * static_cast<int>(b) + 1, 2), QPoint(8 * static_cast<int>(b) + 6, 13)}) {
            SCOPED_TRACE(::testing::Message() << "block " << b << " at " << p.x() << "," << p.y());
            const QRgb got = image.pixel(p);
            const QRgb want = blocks[b].rgb;
            // The margin of 3 takes up rounding in the transform, the colour conversion and the
            // ink product.
            EXPECT_NEAR(qRed(got), qRed(want), 3);
            EXPECT_NEAR(qGreen(got), qGreen(want), 3);
            EXPECT_NEAR(qBlue(got), qBlue(want), 3);
            EXPECT_EQ(qAlpha(got), 255);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(VxkInks, VxkJpegInkTest,
                         ::testing::Values(InkCase{"AdobeCmyk", JCS_CMYK, true}, InkCase{"AdobeYcck", JCS_YCCK, true},
                                           InkCase{"PlainCmyk", JCS_CMYK, false}),
                         [](const auto& p) { return std::string(p.param.label); });

// A CMYK JPEG made by ImageMagick, against Qt's reading of the same file
// (Qt takes every CMYK JPEG as Adobe's inverted inks, as this one is).
TEST(VxkJpegReader, ImageMagicksCmykAgreesWithQt) {
    QFile file(QStringLiteral(KVR_ARCHIVE_FIXTURES "/cmyk.jpg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QImage ours;
    ASSERT_EQ(vxk::ReadJpeg(Span(bytes.toStdString()), ours), DecodeResult::Ok);
    const QImage qt = QImage::fromData(bytes, "JPG").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(ours.size(), qt.size());
    // The largest channel difference over the whole picture is gathered first, so a mismatch gives
    // one failure with its size and not one for every pixel.
    int worst = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb a = ours.pixel(x, y);
            const QRgb b = qt.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 1) << "Qt rounds the products down";
}

struct DecodeCase {
    std::string label;
    // A function and not the bytes, so the encoding runs inside the test body and a failed EXPECT
    // in a helper counts against the case that called it.
    std::function<std::string()> make;
    QSize size;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.label; }

// Needs at least two bytes: on a shorter string size() - 2 wraps round and substr throws. The
// check makes sure that what is cut off is the end marker and not picture data.
std::string WithoutEndMarker(std::string bytes) {
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
    return bytes.substr(0, bytes.size() - 2);
}

class VxkJpegDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(VxkJpegDecodeTest, DecodesAtFullSizeLikeLibjpegsAccurateDefaults) {
    const DecodeCase& c = GetParam();
    const std::string bytes = c.make();
    QImage ours;
    ASSERT_EQ(vxk::ReadJpeg(Span(bytes), ours), DecodeResult::Ok);
    EXPECT_EQ(ours.size(), c.size);
    EXPECT_EQ(ours.format(), QImage::Format_RGB32);
    // Qt's reader runs libjpeg with the same settings by default.
    const QImage theirs = QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), "JPG");
    ASSERT_FALSE(theirs.isNull());
    // Equality here is exact, pixel by pixel, with no tolerance. The conversion is needed because
    // Qt may give another format, such as 8-bit gray for the grayscale case, and images of
    // different formats never compare equal.
    EXPECT_EQ(ours, theirs.convertToFormat(QImage::Format_RGB32));
}

// Sizes such as 49 x 50 and 123 x 77 are no multiples of 8, so the last blocks are only partly
// visible. A missing end marker alone still counts as success, because all the picture data is
// there, and bytes after the end marker are ignored.
INSTANTIATE_TEST_SUITE_P(
    VxkJpegs, VxkJpegDecodeTest,
    ::testing::Values(
        DecodeCase{"Baseline", [] { return Jpeg(Photo(64, 48)); }, {64, 48}},
        DecodeCase{"SpriteFrame", [] { return Jpeg(Photo(49, 50)); }, {49, 50}},
        DecodeCase{"Progressive", [] { return Jpeg(Photo(123, 77), true); }, {123, 77}},
        DecodeCase{"Grayscale",
                   [] { return Jpeg(Photo(40, 30).convertToFormat(QImage::Format_Grayscale8)); },
                   {40, 30}},
        DecodeCase{"LowQuality", [] { return Jpeg(Photo(33, 17), false, 5); }, {33, 17}},
        DecodeCase{"TrailingBytes", [] { return Jpeg(Photo(16, 16)) + "junk after the end"; }, {16, 16}},
        DecodeCase{"Wide5000x10", [] { return Jpeg(Photo(5000, 10)); }, {5000, 10}},
        DecodeCase{"Tall10x5000", [] { return Jpeg(Photo(10, 5000)); }, {10, 5000}},
        DecodeCase{"NoEndMarker", [] { return WithoutEndMarker(Jpeg(Photo(64, 64))); }, {64, 64}},
        DecodeCase{"ProgressiveNoEndMarker", [] { return WithoutEndMarker(Jpeg(Photo(123, 77), true)); }, {123, 77}}),
    [](const auto& p) { return p.param.label; });

struct FailureCase {
    std::string label;
    std::function<std::string()> make;
    DecodeResult expected;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

// keep is the share of the bytes to leave, rounded down: 0.5 of 1001 bytes keeps 500.
std::string CutJpeg(bool progressive, double keep) {
    std::string bytes = Jpeg(Photo(200, 150), progressive);
    return bytes.substr(0, static_cast<std::size_t>(static_cast<double>(bytes.size()) * keep));
}

// The baseline JPEG with one byte of its frame header changed.
std::string WithFrameByte(std::size_t offsetInFrame, char value) {
    // Offsets count from the 0xFF of the baseline frame marker: 4 is the sample precision, 5 and 6
    // the height, 7 and 8 the width, both high byte first, and 9 the number of components. The
    // byte is replaced in place, so segment lengths stay right.
    std::string bytes = Jpeg(Photo(32, 32));
    const std::size_t sof = bytes.find("\xFF\xC0");
    EXPECT_NE(sof, std::string::npos);
    bytes[sof + offsetInFrame] = value;
    return bytes;
}

// The progressive JPEG without its last scan (the last bit of its
// coefficients) and without anything after that.
std::string WithoutLastScan() {
    const std::string b = Jpeg(Photo(123, 77), true);
    // Searching backwards for the scan marker works because a 0xFF inside compressed data is
    // followed by a zero byte or a restart marker, so this pair cannot turn up there by chance.
    const std::size_t last = b.rfind("\xFF\xDA");
    EXPECT_NE(last, std::string::npos);
    return b.substr(0, last);
}

class VxkJpegFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(VxkJpegFailureTest, IsToldApart) {
    const FailureCase& c = GetParam();
    // The target starts with known content to prove that a failed read leaves it alone. The copy
    // shares pixels with it only until one of them is written to, so it keeps the old state.
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QImage before = image;
    EXPECT_EQ(vxk::ReadJpeg(Span(c.make()), image), c.expected);
    EXPECT_EQ(image, before);
}

// ReadFailure stands for data that is good as far as it goes but stops too soon, and an empty
// input counts as that. InvalidData stands for bytes that are no JPEG or whose header cannot be
// accepted.
INSTANTIATE_TEST_SUITE_P(
    VxkJpegFailures, VxkJpegFailureTest,
    ::testing::Values(
        FailureCase{"Empty", [] { return std::string(); }, DecodeResult::ReadFailure},
        FailureCase{"SoiOnly", [] { return std::string("\xFF\xD8", 2); }, DecodeResult::ReadFailure},
        FailureCase{"InHeader", [] { return CutJpeg(false, 0.02); }, DecodeResult::ReadFailure},
        FailureCase{"HalfOfTheScan", [] { return CutJpeg(false, 0.5); }, DecodeResult::ReadFailure},
        FailureCase{"HalfOfTheScans", [] { return CutJpeg(true, 0.5); }, DecodeResult::ReadFailure},
        FailureCase{"LastBytesOfTheScan",
                    [] {
                        const std::string b = Jpeg(Photo(64, 64));
                        // Two of the 12 bytes are the end marker, so 10 bytes of the scan go too.
                        // This is the counterpart of the NoEndMarker case, which must succeed.
                        return b.substr(0, b.size() - 12);
                    },
                    DecodeResult::ReadFailure},
        FailureCase{"ProgressiveLastScanCut",
                    [] {
                        const std::string b = Jpeg(Photo(123, 77), true);
                        return b.substr(0, b.size() - 40);
                    },
                    DecodeResult::ReadFailure},
        FailureCase{"ProgressiveBeforeItsLastScan", WithoutLastScan, DecodeResult::ReadFailure},
        FailureCase{"InkHalfOfTheScan",
                    [] {
                        const std::string b = InkJpeg(64, 64, JCS_CMYK, true, [](int x, int y) {
                            return std::array<JSAMPLE, 4>{static_cast<JSAMPLE>(x * 4), static_cast<JSAMPLE>(y * 4), 0, 9};
                        });
                        return b.substr(0, b.size() / 2);
                    },
                    DecodeResult::ReadFailure},
        FailureCase{"Bitmap",
                    [] { return archtest::EncodeBmp(Photo(8, 8), 24).Bytes(); },
                    DecodeResult::InvalidData},
        FailureCase{"Text", [] { return std::string("hello world"); }, DecodeResult::InvalidData},
        FailureCase{"Precision12", [] { return WithFrameByte(4, 12); }, DecodeResult::InvalidData},
        FailureCase{"HeightZero",
                    [] {
                        std::string b = WithFrameByte(5, 0);
                        // The height was 32, held in the low byte, so both bytes must be zero for
                        // a declared height of 0.
                        b[b.find("\xFF\xC0") + 6] = 0;
                        return b;
                    },
                    DecodeResult::InvalidData},
        FailureCase{"NoComponents", [] { return WithFrameByte(9, 0); }, DecodeResult::InvalidData},
        FailureCase{"MorePixelsThanCanBeHeld",
                    [] {
                        // 20000 x 20000 declared in a small picture's header.
                        std::string b = WithFrameByte(5, '\x4E');
                        // 0x4E20 is 20000, for height and width alike. That makes 400 million
                        // pixels, or 1.6 GB at four bytes each.
                        const std::size_t sof = b.find("\xFF\xC0");
                        b[sof + 6] = '\x20';
                        b[sof + 7] = '\x4E';
                        b[sof + 8] = '\x20';
                        return b;
                    },
                    DecodeResult::InvalidData},
        FailureCase{"MoreLinesThanTheData",
                    [] {
                        // 32768 lines declared in a small picture's header,
                        // and the data ends with its scan.
                        std::string b = WithFrameByte(5, '\x80');
                        // 0x8000 is 32768, which libjpeg still accepts, so the header passes and
                        // the result is decided by the lines that never come.
                        b[b.find("\xFF\xC0") + 6] = 0;
                        return WithoutEndMarker(b);
                    },
                    DecodeResult::ReadFailure},
        FailureCase{"MoreLinesThanLibjpegTakes",
                    [] {
                        // 0xFFFF is 65535, above libjpeg's own limit of 65500 for a side, so this
                        // one fails as invalid and not as cut short.
                        std::string b = WithFrameByte(5, '\xFF');
                        b[b.find("\xFF\xC0") + 6] = '\xFF';
                        return b;
                    },
                    DecodeResult::InvalidData}),
    [](const auto& p) { return p.param.label; });

}  // namespace
