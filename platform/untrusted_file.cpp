// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/untrusted_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

// The file is opened once, checked through its descriptor and then read in blocks until its end or
// the limit. Each failure closes what was opened and returns with error set and bytes empty; a
// success returns the content, which may be an empty string, with error None.
UntrustedRead ReadUntrustedFile(const std::string& path, std::size_t maxBytes) {
    UntrustedRead result;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno == ENOENT ? UntrustedReadError::Missing
                       : errno == ELOOP ? UntrustedReadError::Link
                                        : UntrustedReadError::Unreadable;
        return result;
    }
    struct stat st {};
    // Asking the descriptor rather than the path ensures that the file checked is the one read,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.error = UntrustedReadError::NotRegular;
        return result;
    }
    // A file of exactly maxBytes still passes.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        result.error = UntrustedReadError::TooLarge;
        return result;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the call before it read anything, so it is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            result.error = UntrustedReadError::Unreadable;
            return result;
        }
        if (n == 0) break;
        // The file may grow while it is read.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            result.error = UntrustedReadError::TooLarge;
            return result;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    result.bytes = std::move(bytes);
    return result;
}

}  // namespace platform
