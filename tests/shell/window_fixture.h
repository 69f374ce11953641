// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Shell windows under test: a started archive module whose loose files lie
// in base, a separate current directory (disk) for files on disk, a fresh
// registry and a recorder of reports.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/vxkomp.h"
#include "tests/archive/archive_writer.h"
#include "tests/support/modal_script.h"
#include "tests/support/report_recorder.h"
#include "tests/support/temp_dirs.h"

namespace shelltest {

class ShellWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        {
            testsupport::ScopedCurrentDir atBase(base.path());
            VXK_ModuleStart();
        }
        cwd_.emplace(disk.path());
    }
    void TearDown() override {
        VXK_ModuleEnd();
        cwd_.reset();
    }

    // Writes an archive of members below base and opens it in memory mode.
    void OpenArchive(const std::string& file, const std::vector<archtest::Member>& members) {
        OpenArchive(file, archtest::Build(members));
    }
    void OpenArchive(const std::string& file, const archtest::Archive& archive) {
        std::int32_t slot = -1;
        ASSERT_TRUE(VXK_OpenArchive(slot, archive.WriteTo(base.path() / file), kVxkMemoryMode)) << file;
    }

    testsupport::ScopedXdgHome home;
    testsupport::TempDir base;
    testsupport::TempDir disk;
    testsupport::ReportRecorder rec;

private:
    std::optional<testsupport::ScopedCurrentDir> cwd_;
};

// Runs command; step handles the one modal window it opens, which step must close.
inline void WithWindow(const std::function<void(QWidget*)>& step, const std::function<void()>& command) {
    testsupport::ModalScript script;
    script.Then(step);
    command();
    EXPECT_TRUE(script.Done()) << "no window came up";
}

// Runs command, which must open no modal window (the script fails one that comes up).
inline void WithoutWindow(const std::function<void()>& command) {
    testsupport::ModalScript script;
    command();
}

}  // namespace shelltest
