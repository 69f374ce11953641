// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A presenter for tests: records every beep and dialog in order and answers
// confirmations from a queue (No when the queue is empty).

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/report.h"

namespace testsupport {

struct ReportEvent {
    bool beep = false;  // a beep, or else a dialog
    vx::DialogType type = vx::DialogType::Error;
    std::string caption;
    std::string text;

    friend bool operator==(const ReportEvent&, const ReportEvent&) = default;
};

ReportEvent Beep();
ReportEvent ErrorDialog(std::string text);
ReportEvent InfoDialog(std::string text);
ReportEvent ConfirmDialog(std::string text);
// A kind 30 message: a beep, then an error dialog.
std::vector<ReportEvent> Kind30(std::string text);

class ReportRecorder final : public vx::ReportPresenter {
public:
    ReportRecorder();  // installed until destroyed

    void Beep() override;
    bool ShowDialog(vx::DialogType type, const std::string& caption, const std::string& text) override;

    std::vector<ReportEvent> events;
    std::deque<bool> answers;
    // Runs while each dialog is shown, to look at the state at that moment.
    std::function<void()> whileShown;

    // Texts of the dialogs, in order.
    std::vector<std::string> Texts() const;
    void Clear() { events.clear(); }

private:
    vx::ScopedPresenter scope_;
};

}  // namespace testsupport
