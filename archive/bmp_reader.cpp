// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "archive/bmp_reader.h"

#include <array>
#include <algorithm>
#include <bit>
#include <new>

namespace vxk {

namespace {

// Decodes a bitmap in two phases. ReadLayout checks the headers and reduces the variants to one
// Layout; ReadBmp then allocates the picture and fills it through DecodeRle or, row by row,
// DecodeRow. The first phase proves that plain rows lie within the data, so DecodeRow indexes
// unchecked, while DecodeRle must check as it goes because code lengths emerge only in reading.
// Sides and offsets are kept in 64 bits so that sums of 32-bit file fields cannot overflow.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;  // OS/2 1.x: 16-bit sides, 3-byte palette entries
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;

// Joins bytes low first, so neither the alignment of p nor the host's byte order matters. The
// caller makes sure the bytes exist.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// One colour channel given by a bit mask, scaled to 8 bits.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;
    std::array<std::uint8_t, 256> scaled{};  // for channels of up to 8 bits

    // Mask 0x03E0 gives shift 5 and max 31; a channel value of 16 then scales to (16 * 255 + 15) /
    // 31 = 132. An empty mask must return early, since Scale divides by max.
    explicit Channel(std::uint32_t m = 0) : mask(m) {
        if (mask == 0) return;
        shift = std::countr_zero(mask);
        max = mask >> shift;
        if (max < 256)
            for (std::uint32_t v = 0; v <= max; ++v) scaled[v] = static_cast<std::uint8_t>(Scale(v));
    }
    // Set bits in one run.
    bool Contiguous() const { return mask == 0 || (max & (max + 1)) == 0; }
    // Rounds to nearest. The 64-bit argument keeps v * 255 from overflowing for wide channels.
    std::uint32_t Scale(std::uint64_t v) const { return static_cast<std::uint32_t>((v * 255 + max / 2) / max); }
    int Value(std::uint32_t pixel) const {
        if (mask == 0) return 0;
        const std::uint32_t v = (pixel & mask) >> shift;
        return max < 256 ? scaled[v] : static_cast<int>(Scale(v));
    }
};

// What the decoders need to know, whatever header it came from. height is positive and topDown
// holds the direction; stride is set only for plain rows, pixelBytes only for run-length codes.
struct Layout {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool topDown = false;
    int bits = 0;
    std::uint32_t compression = kBiRgb;
    Channel red, green, blue, alpha;
    std::array<QRgb, 256> palette{};
    std::int64_t pixelsAt = 0;
    std::int64_t stride = 0;
    std::int64_t pixelBytes = 0;  // of the run-length codes
    bool Rle() const { return compression == kBiRle8 || compression == kBiRle4; }
};

// Sets the channels for depths above 8 bits. Without bit fields the masks are fixed, 5 bits a
// colour at 16 bits and 8 otherwise, and alpha stays empty. 24-bit pictures pass through too,
// though DecodeRow reads their bytes directly.
DecodeResult ReadMasks(std::span<const std::uint8_t> data, std::uint32_t headerSize, Layout& l) {
    if (l.compression == kBiRgb) {
        if (l.bits == 16) {
            l.red = Channel(0x7C00);
            l.green = Channel(0x03E0);
            l.blue = Channel(0x001F);
        } else {
            l.red = Channel(0x00FF0000);
            l.green = Channel(0x0000FF00);
            l.blue = Channel(0x000000FF);
        }
        return DecodeResult::Ok;
    }
    // Bit fields follow a 40-byte header; the larger headers hold them.
    const std::size_t at = kFileHeaderSize + 40;
    // Either way the masks start at byte 54; a 40-byte header has no alpha mask, so only bytes 54
    // to 65 are needed.
    const std::size_t count = headerSize == 40 ? 3 : 4;
    if (data.size() < at + 4 * count) return DecodeResult::ReadFailure;
    l.red = Channel(U32(&data[at]));
    l.green = Channel(U32(&data[at + 4]));
    l.blue = Channel(U32(&data[at + 8]));
    l.alpha = Channel(count == 4 ? U32(&data[at + 12]) : 0);
    const std::uint64_t limit = l.bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    const std::array<std::uint32_t, 4> masks = {l.red.mask, l.green.mask, l.blue.mask, l.alpha.mask};
    // Each mask must fit the pixel and share no bit with another. An absent alpha mask is 0 and
    // passes both tests.
    for (std::size_t i = 0; i < masks.size(); ++i) {
        if (masks[i] > limit) return DecodeResult::InvalidData;
        for (std::size_t j = i + 1; j < masks.size(); ++j)
            if (masks[i] & masks[j]) return DecodeResult::InvalidData;
    }
    if (l.red.mask == 0 || l.green.mask == 0 || l.blue.mask == 0) return DecodeResult::InvalidData;
    for (const Channel* c : {&l.red, &l.green, &l.blue, &l.alpha})
        if (!c->Contiguous()) return DecodeResult::InvalidData;
    return DecodeResult::Ok;
}

// Fills l from the headers, checking the data size before each group of reads. On failure l may be
// half filled and must not be used.
DecodeResult ReadLayout(std::span<const std::uint8_t> data, Layout& l) {
    if (data.size() < 2) return DecodeResult::ReadFailure;
    if (data[0] != 'B' || data[1] != 'M') return DecodeResult::InvalidData;
    // 18 bytes: the file header and the size field that opens the next header.
    if (data.size() < kFileHeaderSize + 4) return DecodeResult::ReadFailure;
    const std::uint32_t offBits = U32(&data[10]);
    const std::uint32_t headerSize = U32(&data[14]);
    if (headerSize != kCoreHeaderSize && headerSize != 40 && headerSize != 108 && headerSize != 124)
        return DecodeResult::InvalidData;
    if (data.size() < kFileHeaderSize + headerSize) return DecodeResult::ReadFailure;

    const std::uint8_t* h = &data[kFileHeaderSize];
    const bool core = headerSize == kCoreHeaderSize;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint16_t planes = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t sizeImage = 0;
    if (core) {
        width = U16(h + 4);
        height = U16(h + 6);
        planes = U16(h + 8);
        l.bits = U16(h + 10);
        l.compression = kBiRgb;
    } else {
        // The sides are signed here: a negative height marks rows stored from the top down.
        width = static_cast<std::int32_t>(U32(h + 4));
        height = static_cast<std::int32_t>(U32(h + 8));
        planes = U16(h + 12);
        l.bits = U16(h + 14);
        l.compression = U32(h + 16);
        sizeImage = U32(h + 20);
        colorsUsed = U32(h + 32);
    }

    if (planes != 1) return DecodeResult::InvalidData;
    // Refusing zero sides here also keeps the later divisions by stride and height away from zero.
    if (width <= 0 || height == 0 || height == INT32_MIN) return DecodeResult::InvalidData;
    l.width = width;
    l.topDown = height < 0;
    l.height = l.topDown ? -height : height;

    switch (l.bits) {
        case 1:
        case 24:
            if (l.compression != kBiRgb) return DecodeResult::InvalidData;
            break;
        case 4:
        case 8:
            if (l.compression != kBiRgb && l.compression != (l.bits == 8 ? kBiRle8 : kBiRle4))
                return DecodeResult::InvalidData;
            break;
        case 16:
        case 32:
            if (core || (l.compression != kBiRgb && l.compression != kBiBitfields)) return DecodeResult::InvalidData;
            break;
        default:
            return DecodeResult::InvalidData;
    }
    // Run-length codes always run bottom-up.
    if (l.Rle() && l.topDown) return DecodeResult::InvalidData;

    std::int64_t tableEnd = kFileHeaderSize + headerSize;
    if (l.bits > 8) {
        DecodeResult masks = ReadMasks(data, headerSize, l);
        if (masks != DecodeResult::Ok) return masks;
        // The three masks stand between header and pixels, moving the earliest pixel offset from
        // 54 to 66.
        if (l.compression == kBiBitfields && headerSize == 40) tableEnd += 12;
    } else {
        const std::uint32_t maxColors = 1u << l.bits;
        if (colorsUsed > maxColors) return DecodeResult::InvalidData;
        // A count of 0 means the full palette, such as 256 colours at 8 bits. The core header has
        // no count, so it takes this path.
        const std::uint32_t colors = colorsUsed == 0 ? maxColors : colorsUsed;
        const int entry = core ? 3 : 4;
        const std::int64_t paletteAt = tableEnd;
        tableEnd += entry * static_cast<std::int64_t>(colors);
        if (static_cast<std::int64_t>(data.size()) < tableEnd) return DecodeResult::ReadFailure;
        // The table has 256 entries whatever the file states, so an index of up to 8 bits stays
        // inside it, and entries the file leaves out are black.
        l.palette.fill(qRgb(0, 0, 0));
        for (std::uint32_t i = 0; i < colors; ++i) {
            const std::uint8_t* e = &data[static_cast<std::size_t>(paletteAt + entry * i)];
            l.palette[i] = qRgb(e[2], e[1], e[0]);
        }
    }

    // A gap between the tables and the pixels is allowed, an overlap is not.
    if (offBits < tableEnd) return DecodeResult::InvalidData;
    l.pixelsAt = offBits;
    const auto size = static_cast<std::int64_t>(data.size());
    if (l.Rle()) {
        // The codes fill the stated image size, or the rest of the file.
        if (l.pixelsAt > size) return DecodeResult::ReadFailure;
        l.pixelBytes = sizeImage != 0 ? sizeImage : size - l.pixelsAt;
        if (l.pixelsAt + l.pixelBytes > size) return DecodeResult::ReadFailure;
    } else {
        // Rows are padded to whole 32-bit words: 5 pixels of 24 bits make 120 bits, so (120 + 31)
        // / 32 * 4 = 16 bytes.
        l.stride = (l.width * l.bits + 31) / 32 * 4;
        // Divides instead of multiplying height by stride, a product that could overflow even 64
        // bits.
        if (l.pixelsAt > size || l.height > (size - l.pixelsAt) / l.stride) return DecodeResult::ReadFailure;
    }
    // Run-length codes can state huge sides in a few bytes, so the data size alone sets no bound.
    // Passing this also means both sides fit the int that QImage takes.
    if (!FitsInMemory(l.width, l.height)) return DecodeResult::InvalidData;
    return DecodeResult::Ok;
}

// Run-length codes (pairs of bytes): a count and an index repeated that
// often (RLE4: two alternating indices); or 0 and an escape: 0 end of line,
// 1 end of bitmap, 2 a move right and up by the next two bytes, 3 to 255 that
// many indices as they stand, padded to an even number of bytes. Pixels that
// no code reaches keep index 0. Encoders code the padding of a stored row
// too: pixels there are dropped, but a code that runs past a row's padding,
// above the picture or past the data is invalid.
DecodeResult DecodeRle(const Layout& l, std::span<const std::uint8_t> codes, QImage& out) {
    const bool four = l.compression == kBiRle4;
    const std::int64_t w = l.width;
    const std::int64_t h = l.height;
    // A 5-pixel RLE4 row takes 20 bits, stored as 32, so padded is 8: x may run to 8, but only
    // pixels below 5 are written.
    const std::int64_t padded = (w * l.bits + 31) / 32 * 32 / l.bits;  // pixels of a stored row
    std::int64_t x = 0;
    std::int64_t y = 0;  // rows counted from the bottom
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(static_cast<int>(h - 1)));
    // ny may equal h, where an end of line after the top row leads. row is then null, and a later
    // code that would write pixels is refused.
    const auto moveTo = [&](std::int64_t nx, std::int64_t ny) {
        if (nx > padded || ny > h) return false;
        x = nx;
        y = ny;
        row = y < h ? reinterpret_cast<QRgb*>(out.scanLine(static_cast<int>(h - 1 - y))) : nullptr;
        return true;
    };
    std::size_t i = 0;
    const std::size_t n = codes.size();
    while (i < n) {
        if (n - i < 2) return DecodeResult::InvalidData;
        const std::uint8_t count = codes[i];
        const std::uint8_t value = codes[i + 1];
        i += 2;
        if (count > 0) {
            if (!row || x + count > padded) return DecodeResult::InvalidData;
            // RLE4 takes the high half first: count 5 with value 0x1A gives indices 1, 10, 1, 10,
            // 1. The run was checked against the padded width, so only the picture's own edge is
            // tested here.
            for (int k = 0; k < count; ++k, ++x)
                if (x < w) row[x] = l.palette[four ? ((k & 1) ? value & 0x0F : value >> 4) : value];
            continue;
        }
        switch (value) {
            case 0:
                if (!moveTo(0, y + 1)) return DecodeResult::InvalidData;
                break;
            case 1:
                // Whatever follows the end mark is ignored.
                return DecodeResult::Ok;
            case 2:
                if (n - i < 2) return DecodeResult::InvalidData;
                // Both steps are unsigned bytes, so the position never moves left or down.
                if (!moveTo(x + codes[i], y + codes[i + 1])) return DecodeResult::InvalidData;
                i += 2;
                break;
            default: {
                // RLE4 packs two indices a byte, rounded up: 5 indices take 3 bytes, and i then
                // advances by 4 with the padding.
                const std::size_t bytes = four ? (value + 1u) / 2 : value;
                if (n - i < bytes || !row || x + value > padded) return DecodeResult::InvalidData;
                for (int k = 0; k < value; ++k, ++x) {
                    const std::uint8_t b = codes[i + (four ? k / 2 : k)];
                    if (x < w) row[x] = l.palette[four ? ((k & 1) ? b & 0x0F : b >> 4) : b];
                }
                // The last run may lack its padding byte; min stops i at the end of the data.
                i += std::min(n - i, bytes + (bytes & 1));
                break;
            }
        }
    }
    return DecodeResult::Ok;  // the codes end without an end-of-bitmap mark
}

// Turns one stored row into 32-bit pixels. src must hold the whole row, which ReadLayout has
// checked for all rows.
void DecodeRow(const Layout& l, const std::uint8_t* src, QRgb* out) {
    const std::int64_t w = l.width;
    switch (l.bits) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
            for (std::int64_t x = 0; x < w; ++x) out[x] = l.palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            for (std::int64_t x = 0; x < w; ++x) {
                const std::uint8_t byte = src[x >> 1];
                out[x] = l.palette[(x & 1) ? byte & 0x0F : byte >> 4];
            }
            break;
        case 8:
            for (std::int64_t x = 0; x < w; ++x) out[x] = l.palette[src[x]];
            break;
        case 24:
            for (std::int64_t x = 0; x < w; ++x, src += 3) out[x] = qRgb(src[2], src[1], src[0]);
            break;
        case 16:
        case 32: {
            const bool hasAlpha = l.alpha.mask != 0;
            const int bytes = l.bits / 8;
            for (std::int64_t x = 0; x < w; ++x, src += bytes) {
                const std::uint32_t v = bytes == 2 ? U16(src) : U32(src);
                // Without an alpha mask the pixel is made opaque, as Format_RGB32 expects a top
                // byte of 255.
                const int a = hasAlpha ? l.alpha.Value(v) : 255;
                out[x] = qRgba(l.red.Value(v), l.green.Value(v), l.blue.Value(v), a);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace

// Works on a local image and moves it out as the last step, which is how a failure part-way
// through the run-length codes leaves the caller's image untouched.
DecodeResult ReadBmp(std::span<const std::uint8_t> data, QImage& image) {
    Layout l;
    DecodeResult result = ReadLayout(data, l);
    if (result != DecodeResult::Ok) return result;

    const QImage::Format format = l.alpha.mask != 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    QImage decoded(static_cast<int>(l.width), static_cast<int>(l.height), format);
    // QImage reports a failed allocation as a null image; the sides have already passed their
    // checks, so this is not a fault of the data.
    if (decoded.isNull()) throw std::bad_alloc();
    if (l.Rle()) {
        decoded.fill(l.palette[0]);
        const auto codes = data.subspan(static_cast<std::size_t>(l.pixelsAt), static_cast<std::size_t>(l.pixelBytes));
        if (result = DecodeRle(l, codes, decoded); result != DecodeResult::Ok) return result;
        image = std::move(decoded);
        return DecodeResult::Ok;
    }
    for (std::int64_t y = 0; y < l.height; ++y) {
        // Bottom-up files store the lowest row first: at height 3, image row 0 comes from stored
        // row 2.
        const std::int64_t row = l.topDown ? y : l.height - 1 - y;
        const std::uint8_t* src = data.data() + l.pixelsAt + row * l.stride;
        DecodeRow(l, src, reinterpret_cast<QRgb*>(decoded.scanLine(static_cast<int>(y))));
    }
    image = std::move(decoded);
    return DecodeResult::Ok;
}

}  // namespace vxk
