// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A started archive module whose current directory, and so root of loose
// files, is a fresh temporary folder.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "archive/vxkomp.h"
#include "tests/archive/archive_writer.h"
#include "tests/support/temp_dirs.h"

namespace archtest {

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        cwd_.emplace(dir.path());
        VXK_ModuleStart();
    }
    void TearDown() override {
        VXK_ModuleEnd();
        cwd_.reset();
    }

    // Writes the archive below the folder and returns its path.
    std::string Put(const std::string& relative, const Archive& archive) const {
        return archive.WriteTo(dir.path() / relative);
    }
    // Opens an archive that must open; its slot.
    std::int32_t Open(const std::string& path, std::int32_t mode) const {
        std::int32_t slot = -1;
        EXPECT_TRUE(VXK_OpenArchive(slot, path, mode)) << path;
        return slot;
    }

    testsupport::TempDir dir;

private:
    std::optional<testsupport::ScopedCurrentDir> cwd_;
};

}  // namespace archtest
