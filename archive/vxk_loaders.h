// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Loaders that turn archive members (or loose files) into pictures and text
// lines. Each one extracts the member with VXK_GetFileStream, decodes it and
// reports a failure with a message naming the member; the result is true or
// false, and the target is changed only on success.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <QImage>

// A BMP member into the picture of an image control.
bool VXK_LoadPicture(const std::string& name, QImage& picture);
// A BMP member into a bitmap.
bool VXK_LoadBitmap(const std::string& name, QImage& bitmap);
// A JPEG member into a bitmap, decoded at full size with the accurate transform.
bool VXK_LoadJpgBitmap(const std::string& name, QImage& bitmap);
// VXK_LoadJpgBitmap for a name with the extension ".JPG" in any letter
// case, VXK_LoadBitmap otherwise.
bool VXK_LoadAnyBitmap(const std::string& name, QImage& bitmap);
// The lines of a text member as raw bytes (Windows-1250), split at CR LF,
// CR or LF; a zero byte ends the text.
bool VXK_LoadString(const std::string& name, std::vector<std::string>& strings);

namespace vxk {

// Lines of a text as VXK_LoadString splits them.
std::vector<std::string> SplitLines(std::span<const std::uint8_t> text);

}  // namespace vxk
