// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/untrusted_file.h"
#include "tests/support/temp_dirs.h"

namespace {

namespace fs = std::filesystem;
using platform::UntrustedReadError;

// One row per kind of object at the path under test. make runs before the read and gets a path
// where nothing exists yet, so a row that does nothing stands for a missing file; error is what
// the read must then report.
struct Case {
    const char* name;
    std::function<void(const fs::path& file)> make;
    UntrustedReadError error;
};

// Binary mode keeps the byte count exact, and the stream closes at the end of the statement, so
// the bytes are written before the read starts.
void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

class UntrustedFileTest : public ::testing::TestWithParam<Case> {};

TEST_P(UntrustedFileTest, ReadsOnlyARegularFileWithinItsBound) {
    testsupport::TempDir dir;
    const fs::path file = dir.path() / "record.txt";
    // The SymbolicLink row points here. A reader that followed the link would find 6 readable
    // bytes and report None instead of Link.
    Write(dir.path() / "target.txt", "secret");
    GetParam().make(file);
    // The Regular row writes 8 + 8 = 16 bytes and is accepted, so the bound is inclusive; 17 bytes
    // are refused.
    platform::UntrustedRead read = platform::ReadUntrustedFile(file.string(), 16);
    EXPECT_EQ(read.error, GetParam().error);
    EXPECT_EQ(read.bytes.has_value(), GetParam().error == UntrustedReadError::None);
    if (read.bytes) EXPECT_EQ(*read.bytes, "round 1\nwall 1,1");
}

INSTANTIATE_TEST_SUITE_P(
    Files, UntrustedFileTest,
    ::testing::Values(
        Case{"Regular", [](const fs::path& f) { Write(f, "round 1\nwall 1,1"); }, UntrustedReadError::None},
        Case{"Missing", [](const fs::path&) {}, UntrustedReadError::Missing},
        Case{"SymbolicLink", [](const fs::path& f) { fs::create_symlink(f.parent_path() / "target.txt", f); },
             UntrustedReadError::Link},
        // A FIFO with no writer would block an ordinary open for ever.
        Case{"Fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, UntrustedReadError::NotRegular},
        Case{"Folder", [](const fs::path& f) { fs::create_directory(f); }, UntrustedReadError::NotRegular},
        Case{"BeyondTheBound", [](const fs::path& f) { Write(f, std::string(17, 'x')); }, UntrustedReadError::TooLarge},
        Case{"Device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, UntrustedReadError::Link}),
    [](const auto& p) { return std::string(p.param.name); });

// The Device row meets the link first, so this covers the device itself.
TEST(UntrustedFile, ADeviceOpenedByItsOwnNameIsRefusedWithoutReading) {
    platform::UntrustedRead read = platform::ReadUntrustedFile("/dev/zero", 1 << 20);
    EXPECT_EQ(read.error, UntrustedReadError::NotRegular);
}

}  // namespace
