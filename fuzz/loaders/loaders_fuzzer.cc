// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Decodes any bytes as a member: straight through the BMP reader, the JPEG
// reader and the line splitter, then as a loose file through the loaders,
// which find it under a name of other letter case and "\" separators.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/bmp_reader.h"
#include "archive/jpeg_reader.h"
#include "archive/vxk_loaders.h"
#include "archive/vxkomp.h"
#include "common/report.h"
#include "fuzz/fuzz_support.h"

namespace {

struct Setup {
    fuzzsupport::SilentPresenter presenter;
    vx::ScopedPresenter scope{presenter};
    fuzzsupport::ScratchFolder scratch{"vxk-loaders-fuzz"};
    std::string folder = scratch.path;
    std::string member;

    Setup() {
        std::filesystem::create_directories(folder + "/GfxData");
        member = folder + "/GfxData/Member.Jpg";
        VXK_ModuleStart();
        VXK_deinit();
        if (!VXK_Init(folder)) std::abort();
    }
};

Setup& Environment() {
    static Setup setup;
    return setup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup& env = Environment();
    const std::span<const std::uint8_t> bytes(data, size);
    QImage image;
    vxk::ReadBmp(bytes, image);
    vxk::ReadJpeg(bytes, image);
    const std::vector<std::string> direct = vxk::SplitLines(bytes);

    {
        std::ofstream out(env.member, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }
    if (VXK_FileExists("gfxdata\\member.jpg") != LooseFileLocation) std::abort();
    if (VXK_GetFileSize("GFXDATA\\MEMBER.JPG") != static_cast<std::int32_t>(size)) std::abort();
    // The text comes through the loose file as it comes straight.
    std::vector<std::string> lines;
    if (!VXK_LoadString("GfxData\\member.jpg", lines) || lines != direct) std::abort();
    // One decoder through the loaders as well; the choice depends on the
    // input, so that both loaders' reports are reached.
    QImage loaded;
    if (size % 2 == 0)
        VXK_LoadAnyBitmap("gfxdata\\MEMBER.jpg", loaded);
    else
        VXK_LoadPicture("GFXDATA\\member.JPG", loaded);
    return 0;
}
