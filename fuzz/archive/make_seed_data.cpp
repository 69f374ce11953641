// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the folders that the fuzz seeds are packed from: the kinds of
// members the game keeps in its archives, small.

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/archive/bmp_writer.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& bytes) {
    // An output stream does not create folders, so the member's parents must exist before it
    // opens.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

std::string Jpeg(const QImage& image, bool progressive) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(75);
    writer.setProgressiveScanWrite(progressive);
    // Fails when Qt has no JPEG writer at hand; the program then ends rather than leave a seed
    // out.
    if (!writer.write(image)) {
        std::fprintf(stderr, "cannot encode a JPEG\n");
        std::exit(1);
    }
    return bytes.toStdString();
}

std::string Wave() {
    std::string samples;
    // A square wave of unsigned 8-bit samples around 128: 20 at 188, then 20 at 68, ten times
    // over.
    for (int i = 0; i < 400; ++i) samples += static_cast<char>(128 + (i % 40 < 20 ? 60 : -60));
    auto u32 = [](std::uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36, plus 400 samples is 436. The lengths given to std::string keep
    // the zero bytes, which would otherwise end the text.
    return "RIFF" + u32(36 + static_cast<std::uint32_t>(samples.size())) + "WAVEfmt " + u32(16) +
           std::string("\x01\x00\x01\x00", 4) + u32(11025) + u32(11025) + std::string("\x01\x00\x08\x00", 4) +
           "data" + u32(static_cast<std::uint32_t>(samples.size())) + samples;
}

// A run-length coded bitmap of 6 x 3 (RLE8 or RLE4) of four colours.
std::string Rle(int bits, const std::string& codes) {
    archtest::Bmp b;
    b.bits = static_cast<std::uint16_t>(bits);
    // The BMP codes for run lengths: 1 is RLE8, 2 is RLE4. The codes must match bits, as they are
    // stored unchecked.
    b.compression = bits == 8 ? 1 : 2;
    b.width = 6;
    b.height = 3;
    b.palette = {qRgb(255, 255, 255), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
    b.pixels = codes;
    return b.Bytes();
}

// A 1-bit bitmap of 4 x 2 with the 12-byte OS/2 header.
std::string CoreBitmap() {
    const std::string header("\x0C\0\0\0\x04\0\x02\0\x01\0\x01\0", 12);
    const std::string palette("\0\0\0\xFF\xFF\xFF", 6);
    // Each row is padded to four bytes; the top four bits hold the pixels, 1010 and then 0101.
    const std::string rows("\xA0\0\0\0\x50\0\0\0", 8);
    std::string file = "BM";
    // The file header takes 14 bytes, so the pixels start at 14 + 12 + 6 = 32, and 8 bytes of rows
    // make 40.
    file += std::string("\x28\0\0\0\0\0\0\0\x20\0\0\0", 12);  // size 40, pixels at 32
    return file + header + palette + rows;
}

}  // namespace

int main(int argc, char** argv) {
    // Qt looks for its image format plugins through the application object, so it comes before any
    // JPEG is written.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    const QImage sprite = archtest::Pattern(49, 50, 12);
    const QImage small = archtest::Pattern(9, 7, 16);

    const fs::path all = root / "all";
    Write(all / "GfxData/kral/kl1.bmp", archtest::EncodeBmp(sprite, 8).Bytes());
    Write(all / "GfxData/logo.bmp", archtest::EncodeBmp(small, 24).Bytes());
    Write(all / "GfxData/top.bmp", archtest::EncodeBmp(small, 24, true).Bytes());
    Write(all / "GfxData/mono.bmp", archtest::EncodeBmp(archtest::Pattern(13, 3, 2), 1).Bytes());
    Write(all / "GfxData/b4.bmp", archtest::EncodeBmp(small, 4).Bytes());
    // The masks split a pixel into 5, 6 and 5 bits.
    Write(all / "GfxData/b16.bmp", archtest::EncodeBmp(small, 16, false, {0xF800, 0x07E0, 0x001F}).Bytes());
    Write(all / "GfxData/b32.bmp",
          archtest::EncodeBmp(small, 32, false, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, 124).Bytes());
    // Runs, absolute runs (padded), a move, ends of line and of bitmap.
    Write(all / "GfxData/rle8.bmp", Rle(8, std::string("\x03\x01\x00\x03\x02\x03\x02\x00\x00\x00"
                                                        "\x00\x02\x02\x01\x02\x03\x00\x01", 18)));
    // In the second row 00 05 announces five literal pixels, 3 0 3 0 2. They fill three bytes, so
    // a zero follows to keep the length even; 01 11 adds the sixth pixel.
    Write(all / "GfxData/rle4.bmp", Rle(4, std::string("\x04\x12\x00\x03\x31\x20\x00\x00\x00\x05\x30\x30"
                                                        "\x20\x00\x01\x11\x00\x01", 18)));
    Write(all / "GfxData/os2.bmp", CoreBitmap());
    Write(all / "Catalog/1/0.JPG", Jpeg(small.convertToFormat(QImage::Format_RGB32), false));
    Write(all / "Catalog/2/0.jpg", Jpeg(archtest::Pattern(24, 16, 50).convertToFormat(QImage::Format_RGB32), true));
    // Lines end in CR LF, a lone LF, a lone CR and nothing at all, and the second line is not
    // valid UTF-8.
    Write(all / "Texty/info.txt", "Kvarelo 2.10\r\n\x8A\x9A\xE8\xF8\r\nsecond line\nthird\rlast");
    Write(all / "Sfx/zed.wav", Wave());
    Write(all / "empty.txt", "");

    const fs::path single = root / "single";
    Write(single / "GFXDATA/P116.BMP", archtest::EncodeBmp(archtest::Pattern(4, 4, 3), 8).Bytes());
    Write(single / "links.txt", "http://example.invalid/\r\n");
    return 0;
}
