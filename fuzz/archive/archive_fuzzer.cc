// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Opens any bytes as a VXK archive in both modes, extracts every member and
// decodes each one as a bitmap, a JPEG picture and text.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "archive/bmp_reader.h"
#include "archive/jpeg_reader.h"
#include "archive/vxk_loaders.h"
#include "archive/vxkomp.h"
#include "common/report.h"
#include "fuzz/fuzz_support.h"

namespace {

// Members looked at per archive; the rest of a huge table adds nothing.
constexpr std::int32_t kMaxMembers = 64;

struct Setup {
    fuzzsupport::SilentPresenter presenter;
    vx::ScopedPresenter scope{presenter};
    fuzzsupport::ScratchFolder scratch{"vxk-fuzz"};
    std::string folder = scratch.path;
    std::string archive;

    Setup() {
        archive = folder + "/input.vxk";
        VXK_ModuleStart();
        VXK_deinit();
        // Loose files are looked for in an empty folder of our own.
        if (!VXK_Init(folder)) std::abort();
    }
};

Setup& Environment() {
    static Setup setup;
    return setup;
}

void Decode(const vxk::MemoryStream& stream) {
    QImage image;
    vxk::ReadBmp(stream.Bytes(), image);
    vxk::ReadJpeg(stream.Bytes(), image);
    vxk::SplitLines(stream.Bytes());
}

void Exercise(std::int32_t slot) {
    const std::int32_t count = VXK_GetArchiveFilesCount(slot);
    for (std::int32_t i = 0; i < count && i < kMaxMembers; ++i) {
        vxk::MemoryStream* stream = nullptr;
        if (VXK_GetEntryStream(slot, i, stream) == 1) Decode(*stream);
        vxk_File file;
        if (!VXK_GetArchiveEntry(slot, i, file)) continue;
        // The same member by name, through the loaders.
        if (VXK_FileExists(file.Name) == slot) {
            QImage image;
            std::vector<std::string> lines;
            VXK_LoadAnyBitmap(file.Name, image);
            VXK_LoadJpgBitmap(file.Name, image);
            VXK_LoadString(file.Name, lines);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup& env = Environment();
    {
        std::ofstream out(env.archive, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }
    for (std::int32_t mode : {kVxkMemoryMode, kVxkFileMode}) {
        std::int32_t slot = -1;
        if (!VXK_OpenArchive(slot, env.archive, mode)) continue;
        Exercise(slot);
        if (!VXK_CloseArchive(slot)) std::abort();
    }
    // Every open was closed again and nothing is held.
    if (VXK_deinit() != 0 || !VXK_Init(env.folder)) std::abort();
    return 0;
}
