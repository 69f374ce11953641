// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>

#include "common/report.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/registry.h"

namespace {

// Upper limit for one read. When reads fill the buffer, a file of 150000 bytes goes over in pieces
// of 65536, 65536 and 18928.
constexpr std::size_t kCopyChunk = 64 * 1024;

const std::string kOutOfMemory = "VX_CopyFile:  Není dostatek paměti (Out Of Memory)";
const std::string kCannotOpen = "VX_CopyFile:  Nepodařilo se otevřít soubor ";
const std::string kCannotRead = "VX_CopyFile:  Není možné číst ze souboru ";
const std::string kCannotWrite = "VX_CopyFile:  Není možné zapisovat do souboru ";

// Reports the text and gives false whatever VX_Message returns, so that a failing step can report
// and leave in one statement.
bool Fail(const std::string& text) {
    VX_Message(vx::kMessageError, text);
    return false;
}

// The file that name stands for, with "\" read as a separator and letter
// case ignored where the exact name is missing. A destination that does not
// exist yet keeps its own name inside its resolved folder.
std::string ResolveSource(const std::string& name) {
    // When nothing resolves, the joined name is still returned; the failure then shows at open()
    // in CopyFile, which reports it under the name the caller gave.
    return platform::ResolvePath(name).value_or(platform::JoinPath("", name));
}

std::string ResolveDestination(const std::string& name) {
    std::string path = platform::JoinPath("", name);
    if (auto existing = platform::ResolvePath(path)) return *existing;
    std::size_t slash = path.rfind('/');
    // Without a slash, or with the only one at the front, there is no folder part to resolve.
    if (slash == std::string::npos || slash == 0) return path;
    // Only the folder is replaced: "/data/Maps/new.vxk" with an existing "/data/maps" becomes
    // "/data/maps/new.vxk". The slash itself belongs to the part that is kept.
    if (auto folder = platform::ResolvePath(path.substr(0, slash)))
        return *folder + path.substr(slash);
    return path;
}

// Owns one descriptor, so that every return of CopyFile, and an exception passing through it,
// closes the source. A negative number stands for a failed open and is not closed.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same number twice, and the second close could hit a file opened in
    // between.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The source is checked before the destination is looked at, so a bad source leaves nothing to
// undo. Memory failures leave as std::bad_alloc for VX_CopyFile to report.
bool CopyFile(const std::string& source, const std::string& destination) {
    // With O_NONBLOCK a pipe opens at once instead of waiting for a writer; the S_ISREG test then
    // turns it away.
    FileDescriptor in(::open(ResolveSource(source).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Fail(kCannotOpen + source);
    // The length is fixed here: bytes appended during the copy are left out, while a source that
    // shrinks ends in a read of 0 and fails the copy.
    const auto size = static_cast<std::uint64_t>(st.st_size);

    std::string target = ResolveDestination(destination);
    std::error_code ec;
    // The overload with an error code does not throw; a target that is missing or cannot be
    // queried counts as no folder.
    if (std::filesystem::is_directory(target, ec)) return Fail(kCannotOpen + destination);
    platform::AtomicFile out(target);
    if (!out.Open()) return Fail(kCannotOpen + destination);

    auto buffer = std::make_unique<char[]>(kCopyChunk);
    std::uint64_t copied = 0;
    while (copied < size) {
        // The minimum is taken in 64 bits before narrowing, so a large remainder is not cut off
        // where size_t is smaller.
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kCopyChunk, size - copied));
        ssize_t n = ::read(in.get(), buffer.get(), want);
        if (n < 0 && errno == EINTR) continue;
        // The temporary file goes before the message: the user may end the
        // program while it is shown.
        if (n <= 0) {
            out.Discard();
            return Fail(kCannotRead + source);
        }
        if (!out.Write(buffer.get(), static_cast<std::size_t>(n))) {
            out.Discard();
            return Fail(kCannotWrite + destination);
        }
        // A read may give fewer bytes than wanted; the loop simply asks for the rest.
        copied += static_cast<std::uint64_t>(n);
    }
    if (!out.Commit()) return Fail(kCannotWrite + destination);  // a failed commit removes it
    return true;
}

// Only works out the path and creates nothing; VX_GetSystemDir adds the creation. An empty
// "SystemRoot" is treated like a missing one.
std::string SystemDirPath() {
    platform::Registry reg(platform::RootKey::LocalMachine);
    std::optional<std::string> root;
    if (reg.OpenKey("Software\\Microsoft\\Windows\\CurrentVersion", false))
        root = reg.ReadString("SystemRoot");
    if (root && !root->empty()) return platform::JoinPath(platform::JoinPath("", *root), "SYSTEM");
    return platform::JoinPath(platform::HiveFolder(platform::RootKey::LocalMachine), "Windows/SYSTEM");
}

bool IsHiveName(std::string_view name) { return name == "user.reg" || name == "system.reg"; }

// System archives: names ending in ".vxk" in any letter case.
bool IsArchiveName(std::string_view name) {
    constexpr std::string_view kExtension = ".VXK";
    // The strict comparison asks for at least one character before the extension, so ".vxk" alone
    // is no archive name.
    return name.size() > kExtension.size() &&
           platform::AsciiEqualsIgnoreCase(name.substr(name.size() - kExtension.size()), kExtension);
}

}  // namespace

std::string VX_GetSystemDir() {
    std::string dir = SystemDirPath();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

bool VX_CopyFile(const std::string& source, const std::string& destination) {
    try {
        return CopyFile(source, destination);
    } catch (const std::bad_alloc&) {
        // Only memory failures become a message here; other exceptions go on to the caller.
        return Fail(kOutOfMemory);
    }
}

std::size_t VX_RemoveStaleTemporaryFiles() {
    using platform::RootKey;
    constexpr std::chrono::minutes kStale{1};
    std::size_t removed = 0;
    for (RootKey root : {RootKey::CurrentUser, RootKey::LocalMachine})
        removed += platform::RemoveStaleTemporaryFiles(platform::HiveFolder(root), IsHiveName, kStale);
    // Taken from SystemDirPath, not VX_GetSystemDir, so that cleaning up does not create the
    // folder. An unresolved path is used as it stands.
    std::string systemDir = SystemDirPath();
    if (auto resolved = platform::ResolvePath(systemDir)) systemDir = *resolved;
    removed += platform::RemoveStaleTemporaryFiles(systemDir, IsArchiveName, kStale);
    return removed;
}
