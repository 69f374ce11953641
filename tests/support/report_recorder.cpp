// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/report_recorder.h"

namespace testsupport {

// Builds the events a test expects and records arriving ones in the same form, so sequences
// compare with ==. A dialog matches its helper only if type, caption and text all agree. Queued
// answers go to confirmations alone.
ReportEvent Beep() { return ReportEvent{true, vx::DialogType::Error, {}, {}}; }

ReportEvent ErrorDialog(std::string text) {
    return ReportEvent{false, vx::DialogType::Error, std::string(vx::kCaptionError), std::move(text)};
}

ReportEvent InfoDialog(std::string text) {
    return ReportEvent{false, vx::DialogType::Information, std::string(vx::kCaptionInformation),
                       std::move(text)};
}

ReportEvent ConfirmDialog(std::string text) {
    return ReportEvent{false, vx::DialogType::Confirmation, std::string(vx::kCaptionConfirm),
                       std::move(text)};
}

std::vector<ReportEvent> Kind30(std::string text) { return {Beep(), ErrorDialog(std::move(text))}; }

// scope_ is declared last, so the lists exist before the recorder is installed.
ReportRecorder::ReportRecorder() : scope_(*this) {}

// The qualifier picks the free function; plain Beep() would call this method again.
void ReportRecorder::Beep() { events.push_back(testsupport::Beep()); }

bool ReportRecorder::ShowDialog(vx::DialogType type, const std::string& caption,
                                const std::string& text) {
    events.push_back(ReportEvent{false, type, caption, text});
    if (whileShown) whileShown();
    // With one true queued, an information dialog leaves it, the next confirmation takes it and a
    // second one gets false.
    if (type != vx::DialogType::Confirmation) return true;
    if (answers.empty()) return false;
    bool answer = answers.front();
    answers.pop_front();
    return answer;
}

std::vector<std::string> ReportRecorder::Texts() const {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (!e.beep) out.push_back(e.text);
    return out;
}

}  // namespace testsupport
