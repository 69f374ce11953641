// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/report.h"

#include <cstdio>

namespace vx {

namespace {

// Built on the first call, so a report made while other files' globals are still being initialized
// finds a finished presenter.
StderrPresenter& DefaultPresenter() {
    static StderrPresenter presenter;
    return presenter;
}

// Gives a reference to the pointer itself, so ScopedPresenter can both read and replace it. Null
// means that none is installed.
ReportPresenter*& Installed() {
    static ReportPresenter* presenter = nullptr;
    return presenter;
}

}  // namespace

// Writes nothing, so a message that beeps still takes one line.
void StderrPresenter::Beep() {}

bool StderrPresenter::ShowDialog(DialogType type, const std::string& caption,
                                 const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return type != DialogType::Confirmation;
}

ReportPresenter& CurrentPresenter() {
    ReportPresenter* p = Installed();
    return p ? *p : DefaultPresenter();
}

// The old pointer is saved before it is overwritten. Only the address of presenter is kept, so it
// must outlive this object.
ScopedPresenter::ScopedPresenter(ReportPresenter& presenter) : previous_(Installed()) {
    Installed() = &presenter;
}

// Scopes must end in the reverse order of their creation; otherwise an older presenter would come
// back while a newer scope still lives.
ScopedPresenter::~ScopedPresenter() { Installed() = previous_; }

std::string InternalErrorText(int number, std::string_view text) {
    std::string out = "Došlo k vnitřní chybě programu číslo ";
    out += std::to_string(number);
    out += ".  Chyba: \"";
    out += text;
    out += "\" Prosím restartujte aplikaci a pokud problém nezmizí proveďte restart počítače. "
           "Pokud přesto problém nezmizí přeinstalujte aplikaci. V případě, že se problém stále "
           "vyskytuje, kontaktujte autora programu.";
    return out;
}

}  // namespace vx

// The dialog's answer is dropped, so the result is true with every presenter.
bool VX_ShowError(const std::string& text) {
    vx::CurrentPresenter().ShowDialog(vx::DialogType::Error, std::string(vx::kCaptionError), text);
    return true;
}

bool VX_InternalError(int number, const std::string& text) {
    return VX_ShowError(vx::InternalErrorText(number, text));
}

bool VX_Message(int kind, const std::string& text) {
    vx::ReportPresenter& presenter = vx::CurrentPresenter();
    // Tested apart from the switch, so a kind such as 25 beeps, shows no dialog and still returns
    // true.
    if (kind >= 20) presenter.Beep();
    switch (kind) {
        case vx::kMessageInformation:
            presenter.ShowDialog(vx::DialogType::Information, std::string(vx::kCaptionInformation), text);
            return true;
        case vx::kMessageQuestion:
            return presenter.ShowDialog(vx::DialogType::Confirmation, std::string(vx::kCaptionConfirm), text);
        case vx::kMessageWarning:
        case vx::kMessageError:
            presenter.ShowDialog(vx::DialogType::Error, std::string(vx::kCaptionError), text);
            return true;
        default:
            return true;
    }
}
