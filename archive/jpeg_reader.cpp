// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "archive/jpeg_reader.h"

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <new>

#include <jpeglib.h>

namespace vxk {

namespace {

static_assert(std::endian::native == std::endian::little,
              "the decoder writes B, G, R, A bytes for Format_RGB32");

// Real pictures have a handful of scans; a long run of them is hostile.
constexpr int kMaxScans = 500;
constexpr long kMaxDecoderMemory = static_cast<long>(kMaxPictureBytes);

const JOCTET kFakeEoi[2] = {0xFF, JPEG_EOI};

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool invalid = false;  // stopped by our own check, not by a truncation
};

struct Source {
    jpeg_source_mgr pub;
    bool truncated = false;  // the data is used up and the fake end marker given
    bool shortOfData = false;  // the decoder wanted more of a scan than there was
};

// Everything the decoding frame touches lives here, outside the frame that
// calls setjmp.
struct Decoder {
    jpeg_decompress_struct cinfo{};
    ErrorManager error{};
    Source source{};
    jpeg_progress_mgr progress{};
    QImage image;
    bool outOfMemory = false;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    auto* error = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(error->jump, 1);
}

// A warning once the data is used up means that the decoder met the fake end
// marker inside a scan and went on with zeros.
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    ++cinfo->err->num_warnings;
    auto* source = reinterpret_cast<Source*>(reinterpret_cast<j_decompress_ptr>(cinfo)->src);
    if (source && source->truncated) source->shortOfData = true;
}

void OutputMessage(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}

// The data is used up: note the truncation and end the stream.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
    auto* source = reinterpret_cast<Source*>(cinfo->src);
    source->truncated = true;
    source->pub.next_input_byte = kFakeEoi;
    source->pub.bytes_in_buffer = sizeof kFakeEoi;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
    jpeg_source_mgr* source = cinfo->src;
    if (count <= 0) return;
    if (static_cast<unsigned long>(count) > source->bytes_in_buffer) {
        // Skipping past the end: the rest is gone.
        FillInputBuffer(cinfo);
        return;
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr) {}

void Progress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    auto* source = reinterpret_cast<Source*>(d->src);
    auto* error = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (source->shortOfData) std::longjmp(error->jump, 1);
    if (d->input_scan_number > kMaxScans) {
        error->invalid = true;
        std::longjmp(error->jump, 1);
    }
}

// In place: C, M, Y, K bytes to B, G, R, 255.
void InkToRgb(JSAMPROW row, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, row += 4) {
        int c = row[0], m = row[1], y = row[2], k = row[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // What is left of each colour after its ink and the black ink.
        row[0] = static_cast<JSAMPLE>((y * k + 127) / 255);
        row[1] = static_cast<JSAMPLE>((m * k + 127) / 255);
        row[2] = static_cast<JSAMPLE>((c * k + 127) / 255);
        row[3] = 255;
    }
}

bool AllCoefficientsComplete(j_decompress_ptr cinfo) {
    if (!cinfo->coef_bits) return false;
    for (int c = 0; c < cinfo->num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (cinfo->coef_bits[c][k] != 0) return false;
    return true;
}

DecodeResult Outcome(const Decoder& d) {
    if (d.error.invalid) return DecodeResult::InvalidData;
    return d.source.truncated ? DecodeResult::ReadFailure : DecodeResult::InvalidData;
}

DecodeResult Decode(Decoder* d, std::span<const std::uint8_t> data) {
    jpeg_decompress_struct* cinfo = &d->cinfo;
    cinfo->err = jpeg_std_error(&d->error.pub);
    d->error.pub.error_exit = ErrorExit;
    d->error.pub.emit_message = EmitMessage;
    d->error.pub.output_message = OutputMessage;
    if (setjmp(d->error.jump)) {
        jpeg_destroy_decompress(cinfo);
        return Outcome(*d);
    }
    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = kMaxDecoderMemory;

    d->source.pub.init_source = InitSource;
    d->source.pub.fill_input_buffer = FillInputBuffer;
    d->source.pub.skip_input_data = SkipInputData;
    d->source.pub.resync_to_restart = jpeg_resync_to_restart;
    d->source.pub.term_source = TermSource;
    d->source.pub.next_input_byte = data.data();
    d->source.pub.bytes_in_buffer = data.size();
    cinfo->src = &d->source.pub;
    d->progress.progress_monitor = Progress;
    cinfo->progress = &d->progress;

    jpeg_read_header(cinfo, TRUE);
    if (d->source.truncated) {
        jpeg_destroy_decompress(cinfo);
        return DecodeResult::ReadFailure;
    }
    if (cinfo->image_width == 0 || cinfo->image_height == 0 ||
        !FitsInMemory(cinfo->image_width, cinfo->image_height)) {
        jpeg_destroy_decompress(cinfo);
        return DecodeResult::InvalidData;
    }
    cinfo->dct_method = JDCT_ISLOW;
    cinfo->do_fancy_upsampling = TRUE;
    cinfo->scale_num = 1;
    cinfo->scale_denom = 1;
    // Ink pictures come as CMYK (libjpeg turns YCCK into it) and are turned
    // into RGB here; everything else comes as BGRA.
    const bool ink = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = ink ? JCS_CMYK : JCS_EXT_BGRA;

    jpeg_start_decompress(cinfo);
    d->image = QImage(static_cast<int>(cinfo->output_width), static_cast<int>(cinfo->output_height),
                      QImage::Format_RGB32);
    if (d->image.isNull()) {
        d->outOfMemory = true;
        jpeg_destroy_decompress(cinfo);
        return DecodeResult::InvalidData;
    }
    // Adobe's files store the inks inverted (0 = full ink).
    const bool inverted = cinfo->saw_Adobe_marker;
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = d->image.scanLine(static_cast<int>(cinfo->output_scanline));
        jpeg_read_scanlines(cinfo, &row, 1);
        if (d->source.shortOfData) {
            jpeg_destroy_decompress(cinfo);
            return DecodeResult::ReadFailure;
        }
        if (ink) InkToRgb(row, cinfo->output_width, inverted);
    }
    // The data may end where only the end marker is missing: then every scan
    // is whole. Of a progressive picture, every coefficient must have come
    // to its last bit.
    if (d->source.truncated && cinfo->progressive_mode && !AllCoefficientsComplete(cinfo)) {
        jpeg_destroy_decompress(cinfo);
        return DecodeResult::ReadFailure;
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return d->source.shortOfData ? DecodeResult::ReadFailure : DecodeResult::Ok;
}

}  // namespace

DecodeResult ReadJpeg(std::span<const std::uint8_t> data, QImage& image) {
    auto decoder = std::make_unique<Decoder>();
    DecodeResult result = Decode(decoder.get(), data);
    if (decoder->outOfMemory) throw std::bad_alloc();
    if (result == DecodeResult::Ok) image = std::move(decoder->image);
    return result;
}

}  // namespace vxk
