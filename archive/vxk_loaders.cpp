// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "archive/vxk_loaders.h"

#include <algorithm>

#include "archive/bmp_reader.h"
#include "archive/jpeg_reader.h"
#include "archive/vxkomp.h"
#include "common/report.h"
#include "platform/paths.h"

namespace {

using Reader = vxk::DecodeResult (*)(std::span<const std::uint8_t>, QImage&);

// Fetches a member or loose file through the archive module's shared output stream, decodes it and
// hands the result over only after success. The picture loaders share one routine and differ in
// the decoder and the name shown in messages; the text loader copies the bytes out and splits them
// into lines. The shared stream holds its content only until the next extraction, so decoding has
// to finish before another one starts. A failed fetch adds no message here, because the archive
// module has already reported it.
bool LoadImage(const std::string& name, QImage& target, const std::string& loader, Reader read) {
    vxk::MemoryStream* stream = nullptr;
    if (VXK_GetFileStream(name, stream) == -1) return false;
    QImage decoded;
    switch (read(stream->Remaining(), decoded)) {
        case vxk::DecodeResult::Ok:
            target = std::move(decoded);
            return true;
        case vxk::DecodeResult::ReadFailure:
            VX_Message(vx::kMessageError,
                       loader + ": Při čtení dat ze souboru \"" + name + "\" došlo k chybě");
            return false;
        case vxk::DecodeResult::InvalidData:
            break;
    }
    VX_Message(vx::kMessageError, loader + ": Chybná struktura souboru \"" + name + "\"");
    return false;
}

// The extension: from the last "." after the last "\" or ":", dot included.
std::string Extension(const std::string& name) {
    const std::size_t dir = name.find_last_of("\\:");
    const std::size_t dot = name.find_last_of('.');
    // "DIR.X\PIC" has its last dot before the backslash and so no extension; "DIR\PIC.JPG" gives
    // ".JPG".
    if (dot == std::string::npos || (dir != std::string::npos && dot < dir)) return {};
    return name.substr(dot);
}

}  // namespace

bool VXK_LoadPicture(const std::string& name, QImage& picture) {
    return LoadImage(name, picture, "VXK_LoadPicture", vxk::ReadBmp);
}

bool VXK_LoadBitmap(const std::string& name, QImage& bitmap) {
    return LoadImage(name, bitmap, "VXK_LoadBitmap", vxk::ReadBmp);
}

bool VXK_LoadJpgBitmap(const std::string& name, QImage& bitmap) {
    return LoadImage(name, bitmap, "VXK_LoadJpgBitmap", vxk::ReadJpeg);
}

bool VXK_LoadAnyBitmap(const std::string& name, QImage& bitmap) {
    // The match is exact after folding, so a name ending in ".JPEG" goes to the BMP reader.
    if (platform::AsciiUpper(Extension(name)) == ".JPG") return VXK_LoadJpgBitmap(name, bitmap);
    return VXK_LoadBitmap(name, bitmap);
}

bool VXK_LoadString(const std::string& name, std::vector<std::string>& strings) {
    vxk::MemoryStream* stream = nullptr;
    if (VXK_GetFileStream(name, stream) == -1) return false;
    // This looks the name up again but extracts nothing, so the stream obtained above still holds
    // its bytes.
    const std::int32_t size = VXK_GetFileSize(name);
    if (size == -1) return false;
    // A copy of our own: the next extraction overwrites the shared stream.
    vxk::MemoryStream text;
    std::span<std::uint8_t> bytes = text.Resize(static_cast<std::size_t>(size));
    if (stream->Read(bytes.data(), bytes.size()) != bytes.size()) {
        VX_Message(vx::kMessageError,
                   "VXK_LoadString: Při čtení dat ze souboru \"" + name + "\" došlo k chybě");
        return false;
    }
    strings = vxk::SplitLines(text.Bytes());
    return true;
}

namespace vxk {

std::vector<std::string> SplitLines(std::span<const std::uint8_t> text) {
    // Without a zero byte the search gives text.end(), and the whole text is split.
    const auto end = std::find(text.begin(), text.end(), std::uint8_t{0});
    std::vector<std::string> lines;
    auto start = text.begin();
    for (auto it = text.begin(); it != end; ++it) {
        if (*it != '\r' && *it != '\n') continue;
        // This also runs when start equals it, so blank lines are kept: "A", CR LF, LF, "B" gives
        // "A", "" and "B".
        lines.emplace_back(start, it);
        // CR LF counts as one break; without this step its LF would add an empty line. The test
        // against end comes first so that it[1] stays inside the text.
        if (*it == '\r' && it + 1 != end && it[1] == '\n') ++it;
        start = it + 1;
    }
    // Takes a last line that has no break after it; a text ending in a break gets no extra empty
    // line.
    if (start != end) lines.emplace_back(start, end);
    return lines;
}

}  // namespace vxk
