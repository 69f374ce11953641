// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Shared by the fuzz harnesses: a presenter that shows nothing, and a
// scratch folder of their own.

#include <cstdlib>
#include <string>

#include "common/report.h"

namespace fuzzsupport {

class SilentPresenter final : public vx::ReportPresenter {
public:
    void Beep() override {}
    bool ShowDialog(vx::DialogType, const std::string&, const std::string&) override { return false; }
};

// A new folder /tmp/NAME-XXXXXX; a harness without one cannot run.
inline std::string MakeScratchFolder(const std::string& name) {
    std::string pattern = "/tmp/" + name + "-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

}  // namespace fuzzsupport
