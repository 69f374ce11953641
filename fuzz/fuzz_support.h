// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Shared by the fuzz harnesses: a presenter that shows nothing, and a
// scratch folder of their own.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/report.h"

namespace fuzzsupport {

class SilentPresenter final : public vx::ReportPresenter {
public:
    void Beep() override {}
    bool ShowDialog(vx::DialogType, const std::string&, const std::string&) override { return false; }
};

// A new folder /tmp/NAME-XXXXXX for a harness's files, removed with all it
// holds at the end; a harness without one cannot run.
struct ScratchFolder {
    explicit ScratchFolder(const std::string& name) : path("/tmp/" + name + "-XXXXXX") {
        if (!mkdtemp(path.data())) std::abort();
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string path;
};

}  // namespace fuzzsupport
