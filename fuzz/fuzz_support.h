// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Shared by the fuzz harnesses: a presenter that shows nothing, a scratch
// folder of their own, a file in it, and the end of a run that found a fault.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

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

// Ends the run when a harness finds what must not be.
inline void Require(bool ok, const char* harness, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "%s check failed: %s\n", harness, what);
    std::abort();
}

// One file in a scratch folder of its own, rewritten with each input.
class ScratchFile {
public:
    ScratchFile(const std::string& folder, const std::string& name) : scratch_(folder), path(scratch_.path + "/" + name) {}

    // Replaces the file's content with bytes; a harness whose file cannot be written cannot run.
    void Write(std::string_view bytes) const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) std::abort();
    }

private:
    ScratchFolder scratch_;

public:
    const std::string path;
};

}  // namespace fuzzsupport
