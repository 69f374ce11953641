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
constexpr long kMaxDecoderMemory = 256L * 1024 * 1024;

const JOCTET kFakeEoi[2] = {0xFF, JPEG_EOI};

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool invalid = false;  // stopped by our own check, not by a truncation
};

struct Source {
    jpeg_source_mgr pub;
    bool truncated = false;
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

void EmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0) ++cinfo->err->num_warnings;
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
    if (source->truncated) std::longjmp(error->jump, 1);
    if (d->input_scan_number > kMaxScans) {
        error->invalid = true;
        std::longjmp(error->jump, 1);
    }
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
        cinfo->image_width > static_cast<JDIMENSION>(kMaxPictureSide) ||
        cinfo->image_height > static_cast<JDIMENSION>(kMaxPictureSide)) {
        jpeg_destroy_decompress(cinfo);
        return DecodeResult::InvalidData;
    }
    cinfo->dct_method = JDCT_ISLOW;
    cinfo->do_fancy_upsampling = TRUE;
    cinfo->scale_num = 1;
    cinfo->scale_denom = 1;
    cinfo->out_color_space = JCS_EXT_BGRA;

    jpeg_start_decompress(cinfo);
    d->image = QImage(static_cast<int>(cinfo->output_width), static_cast<int>(cinfo->output_height),
                      QImage::Format_RGB32);
    if (d->image.isNull()) {
        d->outOfMemory = true;
        jpeg_destroy_decompress(cinfo);
        return DecodeResult::InvalidData;
    }
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = d->image.scanLine(static_cast<int>(cinfo->output_scanline));
        jpeg_read_scanlines(cinfo, &row, 1);
        if (d->source.truncated) {
            jpeg_destroy_decompress(cinfo);
            return DecodeResult::ReadFailure;
        }
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return d->source.truncated ? DecodeResult::ReadFailure : DecodeResult::Ok;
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
