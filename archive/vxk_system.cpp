// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "archive/vxk_system.h"

#include "archive/vxkomp.h"
#include "archive/vxkomp_internal.h"
#include "common/apl_dir.h"
#include "common/file_utils.h"
#include "common/report.h"
#include "platform/paths.h"
#include "platform/registry.h"

namespace {

// Chooses between two copies of an archive, the program's own and the one recorded in the
// registry, by the data version stored in each. A probe opens the archive in file mode and closes
// it again, so the copy chosen can then be opened in memory mode. An install copies the file first
// and registers it afterwards. The archive module must be initialised before a system archive is
// opened.
const std::string kCompanyKey = "Software\\ZANTO Software";
const std::string kFilesKey = "SystemVXKFiles";
const std::string kNothingRegistered = "*";
constexpr std::int32_t kNotProbed = -50;

// The function-local static is built on first use, so a reader can be set even during static
// initialisation.
std::function<void()>& WebLinkListReader() {
    static std::function<void()> reader;
    return reader;
}

// The part of path after its last "\", "/" or ":".
std::string FileNamePart(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/:");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::string VXK_SystemKeyName(const std::string& path) {
    std::string name = FileNamePart(path);
    // Only the last extension goes: "C:\Data\Zanto.VXK" becomes "ZantoVXK", and "a.b.vxk" becomes
    // "a.bVXK".
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name + "VXK";
}

std::int32_t VXK_GetFileDataVersion(const std::string& path) {
    std::int32_t result = -1;
    std::int32_t slot = -1;
    // VXK_OpenArchive refuses a path string that is already open, so probing such an archive gives
    // -1 as well.
    if (platform::FileExists(path) && VXK_OpenArchive(slot, path, kVxkFileMode)) {
        const std::int32_t version = VXK_GetArchiveDataVersion(slot);
        // VXK_GetArchiveDataVersion also answers 0 on failure, so 0 cannot count as a version.
        if (version != 0) result = version;
        VXK_CloseArchive(slot);
    }
    return result;
}

std::string VXK_GetRegisteredPath(const std::string& path) {
    platform::Registry reg(platform::RootKey::LocalMachine);
    if (!reg.OpenKey(kCompanyKey, false) || !reg.OpenKey(kFilesKey, false)) return kNothingRegistered;
    return reg.ReadString(VXK_SystemKeyName(path)).value_or(kNothingRegistered);
}

std::int32_t VXK_GetRegisteredDataVersion(const std::string& path) {
    return VXK_GetFileDataVersion(VXK_GetRegisteredPath(path));
}

bool VXK_InstallSystemVXK(const std::string& path) {
    if (!platform::FileExists(path)) {
        VX_InternalError(26, "Soubor \"" + path + "\" není přístupný !");
        return false;
    }
    const std::string target = platform::JoinPath(VX_GetSystemDir(), FileNamePart(path));
    if (!VX_CopyFile(path, target)) return false;
    // A registry that cannot be written counts as a failed install.
    platform::Registry reg(platform::RootKey::LocalMachine);
    // The value is written only when both keys open; if any step fails, the copied file stays in
    // the system folder.
    return reg.OpenKey(kCompanyKey, true) && reg.OpenKey(kFilesKey, true) &&
           reg.WriteString(VXK_SystemKeyName(path), target);
}

std::int32_t VXK_OpenSystemVXK(std::int32_t& archNumber, const std::string& fileName, std::int32_t update) {
    if (!VXK_CheckInit("VXK_OpenSystemVxk")) return -1;
    if (update < 0 || update > 2) {
        VX_Message(vx::kMessageError, "VXK_OpenSystemVXK: Chybná hodnota parametru UPDATE");
        return -1;
    }
    std::int32_t own = kNotProbed;
    std::int32_t registered = kNotProbed;
    if (update == 0 || update == 1) {
        own = VXK_GetFileDataVersion(fileName);
        registered = VXK_GetRegisteredDataVersion(fileName);
        if (own == -1 && registered == -1) {
            VX_Message(vx::kMessageError, "VXK_OpenSystemVXK: Nepodařilo se otevřít archív " + fileName);
            return -1;
        }
    }
    std::string path = fileName;
    if (update != 2) {
        // A tie goes to the registered copy. With own 6 and registered 5, update 0 installs and
        // opens the new registered copy, while update 1 opens the own file. A failed install also
        // leaves path at the own file.
        if (own <= registered)
            path = VXK_GetRegisteredPath(fileName);
        else if (update == 0 && VXK_InstallSystemVXK(fileName))
            path = VXK_GetRegisteredPath(fileName);
    }
    // Memory mode loads the whole data area and closes the file, so later extractions do not touch
    // the disk copy.
    return VXK_OpenArchive(archNumber, path, kVxkMemoryMode) ? 0 : -1;
}

std::int32_t VXK_OpenZantoVXK(std::int32_t update) {
    const std::string path = platform::JoinPath(vx::AplDir(), "Zanto.VXK");
    const std::int32_t result = VXK_OpenSystemVXK(vxk_internal::SystemArchiveNumber(), path, update);
    // The reader runs after the system archive number is set, so it can already use the archive.
    // The test is needed because calling an empty std::function throws.
    if (result >= 0 && WebLinkListReader()) WebLinkListReader()();
    return result;
}

std::int32_t VXK_GetSystemArchiveNumber() { return vxk_internal::SystemArchiveNumber(); }

// Replaces an earlier reader but does not run the new one; that waits for the next successful
// VXK_OpenZantoVXK.
void VXK_SetWebLinkListReader(std::function<void()> reader) { WebLinkListReader() = std::move(reader); }
