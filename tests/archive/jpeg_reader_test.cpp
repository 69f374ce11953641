// The JPEG reader: full-size accurate decoding, and data that ends early
// told apart from data that is no JPEG.
#include <gtest/gtest.h>

#include <functional>

#include <QBuffer>
#include <QImageWriter>

#include "archive/jpeg_reader.h"
#include "tests/archive/bmp_writer.h"

using vxk::DecodeResult;

namespace {

std::span<const std::uint8_t> Span(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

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

QImage Photo(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 255) / width, (y * 255) / height, ((x ^ y) * 7) & 0xFF));
    return image;
}

struct DecodeCase {
    std::string label;
    std::function<std::string()> make;
    QSize size;
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.label; }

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
    EXPECT_EQ(ours, theirs.convertToFormat(QImage::Format_RGB32));
}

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
        DecodeCase{"TrailingBytes", [] { return Jpeg(Photo(16, 16)) + "junk after the end"; }, {16, 16}}),
    [](const auto& p) { return p.param.label; });

struct FailureCase {
    std::string label;
    std::function<std::string()> make;
    DecodeResult expected;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

std::string CutJpeg(bool progressive, double keep) {
    std::string bytes = Jpeg(Photo(200, 150), progressive);
    return bytes.substr(0, static_cast<std::size_t>(static_cast<double>(bytes.size()) * keep));
}

// The baseline JPEG with one byte of its frame header changed.
std::string WithFrameByte(std::size_t offsetInFrame, char value) {
    std::string bytes = Jpeg(Photo(32, 32));
    const std::size_t sof = bytes.find("\xFF\xC0");
    EXPECT_NE(sof, std::string::npos);
    bytes[sof + offsetInFrame] = value;
    return bytes;
}

class VxkJpegFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(VxkJpegFailureTest, IsToldApart) {
    const FailureCase& c = GetParam();
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QImage before = image;
    EXPECT_EQ(vxk::ReadJpeg(Span(c.make()), image), c.expected);
    EXPECT_EQ(image, before);
}

INSTANTIATE_TEST_SUITE_P(
    VxkJpegFailures, VxkJpegFailureTest,
    ::testing::Values(
        FailureCase{"Empty", [] { return std::string(); }, DecodeResult::ReadFailure},
        FailureCase{"SoiOnly", [] { return std::string("\xFF\xD8", 2); }, DecodeResult::ReadFailure},
        FailureCase{"InHeader", [] { return CutJpeg(false, 0.02); }, DecodeResult::ReadFailure},
        FailureCase{"HalfOfTheScan", [] { return CutJpeg(false, 0.5); }, DecodeResult::ReadFailure},
        FailureCase{"HalfOfTheScans", [] { return CutJpeg(true, 0.5); }, DecodeResult::ReadFailure},
        FailureCase{"NoEndMarker",
                    [] {
                        std::string b = Jpeg(Photo(64, 64));
                        return b.substr(0, b.size() - 2);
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
                        b[b.find("\xFF\xC0") + 6] = 0;
                        return b;
                    },
                    DecodeResult::InvalidData},
        FailureCase{"NoComponents", [] { return WithFrameByte(9, 0); }, DecodeResult::InvalidData},
        FailureCase{"WiderThanAnyPicture", [] { return Jpeg(Photo(4097, 8)); }, DecodeResult::InvalidData},
        FailureCase{"TallerThanAnyPicture",
                    [] {
                        // 0xFFFF lines declared in a small picture's header.
                        std::string b = WithFrameByte(5, '\xFF');
                        b[b.find("\xFF\xC0") + 6] = '\xFF';
                        return b;
                    },
                    DecodeResult::InvalidData}),
    [](const auto& p) { return p.param.label; });

}  // namespace
