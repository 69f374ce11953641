// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The archive module VXKOMP: the table of open VXK archives, member lookup
// and extraction, and the member checksum.
//
// The module is program-wide state with one instance. The program entry
// calls VXK_ModuleStart() before any window exists and VXK_ModuleEnd() at
// the end. Every failure is reported through the error report
// (common/report.h) where it happens and returned as a failure value.
// Nothing here is reentrant: every extraction fills the one shared output
// stream that VXK_GetFileStream hands out.

#include <cstdint>
#include <span>
#include <string>

#include "archive/memory_stream.h"

// Number of archive slots (0 to 16) and the most archives open at once.
inline constexpr std::int32_t kVxkSlotCount = 17;
inline constexpr std::int32_t kVxkMaxOpenArchives = 16;
// Location value of a member found as a loose file below the base directory.
inline constexpr std::int32_t LooseFileLocation = 1024;
// Open modes of VXK_OpenArchive.
inline constexpr std::int32_t kVxkMemoryMode = 0;
inline constexpr std::int32_t kVxkFileMode = 1;

// A member as its table entry describes it.
struct vxk_File {
    std::int32_t FileNumber = 0;
    std::int32_t OrigSize = 0;
    std::int32_t ComprSize = 0;
    std::int32_t DataOffset = 0;
    std::int32_t NameOffset = 0;
    std::int32_t Method = 0;
    std::int32_t Crc = 0;
    std::int32_t Reserved28 = 0;
    std::int32_t Reserved32 = 0;
    std::string Name;
};

// Module start: creates the shared streams and initialises the module with
// the current directory as the root of loose files.
void VXK_ModuleStart();
// Module end: releases the shared streams, closes what is still open and
// checks the bookkeeping.
void VXK_ModuleEnd();

bool VXK_Init(const std::string& directory);
// Number of archives closed; -1 not initialised, -2 memory still held,
// -3 archives still open.
std::int32_t VXK_deinit();

// Opens an archive in memory mode (0) or file mode (1); ArchNumber is the
// slot on success.
bool VXK_OpenArchive(std::int32_t& archNumber, const std::string& fileName, std::int32_t mode);
bool VXK_CloseArchive(std::int32_t archNumber);

std::int32_t VXK_GetArchiveApplication(std::int32_t archNumber);  // -1 on failure
std::int32_t VXK_GetArchiveUserParam(std::int32_t archNumber);    // -1 on failure
std::int32_t VXK_GetArchiveDataVersion(std::int32_t archNumber);  // 0 on failure
std::string VXK_GetBaseDirectory();

// 0 when archNumber names an open slot, -1 after a message naming caller.
std::int32_t VXK_CheckArchive(std::int32_t archNumber, const std::string& caller);
// The module is initialised; a message naming caller when it is not.
bool VXK_CheckInit(const std::string& caller);

// Slot 0 to 16 of the first archive that holds name, LooseFileLocation for
// a loose file, -1 when not found (after a message). File is filled for a slot.
std::int32_t VXK_GetFileLocation(vxk_File& file, const std::string& name);
// As VXK_GetFileLocation without filling anything or reporting a missing member.
std::int32_t VXK_FileExists(const std::string& name);
// Original size of the member or size of the loose file; -1 when not found.
std::int32_t VXK_GetFileSize(const std::string& name);
// Extracts name into the shared output stream: 1 from an archive, 0 from a
// loose file, -1 on failure. Stream points to the output stream at position
// 0; it is valid until the next extraction by anyone.
std::int32_t VXK_GetFileStream(const std::string& name, vxk::MemoryStream*& stream);
// Copies (method 0) or inflates (method 1) count bytes from comprData's
// position into dest; other methods write nothing. Inflating stops once dest
// holds more than outputLimit bytes, when that is not negative.
bool VXK_Compress(vxk::MemoryStream& dest, vxk::MemoryStream& comprData, std::int32_t method,
                  std::int32_t count, std::int64_t outputLimit = -1);

// The member checksum of the whole stream; leaves the position at the end.
std::int32_t VXM_GetCRC32(vxk::MemoryStream& stream);

// Walking an archive's table, for tools that list, check or unpack archives.
std::int32_t VXK_GetArchiveFormatVersion(std::int32_t archNumber);  // -1 on failure
// The path the archive was opened with, exactly as passed; "" on failure.
std::string VXK_GetArchiveFileName(std::int32_t archNumber);
std::int32_t VXK_GetArchiveFilesCount(std::int32_t archNumber);     // -1 on failure
// Entry index (0 to Filescount - 1) of an open archive. Name is the stored
// name as it is, up to its terminator or the end of the names block; it is
// empty when NameOffset lies outside the block.
bool VXK_GetArchiveEntry(std::int32_t archNumber, std::int32_t index, vxk_File& file);
// Extracts entry index as VXK_GetFileStream extracts a member found in an
// archive: 1 or -1.
std::int32_t VXK_GetEntryStream(std::int32_t archNumber, std::int32_t index,
                                vxk::MemoryStream*& stream);

namespace vxk {

// The checksum's running state after bytes, starting from state (0 for a
// new checksum).
std::uint32_t Crc32Update(std::uint32_t state, std::span<const std::uint8_t> bytes);

}  // namespace vxk
