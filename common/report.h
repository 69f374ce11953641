// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The error report: the one place where the program tells the user that
// something happened. Every report goes to a presenter that the program
// installs: modal dialogs in the game, standard error in tools, a recorder
// in tests. Texts are UTF-8.

#include <string>
#include <string_view>

namespace vx {

enum class DialogType { Information, Confirmation, Error };

class ReportPresenter {
public:
    virtual ~ReportPresenter() = default;
    // The platform's simple beep.
    virtual void Beep() = 0;
    // Shows a modal dialog and returns when it is closed. The result is the
    // answer of a confirmation (true for Yes) and true for the other types.
    virtual bool ShowDialog(DialogType type, const std::string& caption,
                            const std::string& text) = 0;
};

// Writes each report as one line to standard error; confirmations answer No.
class StderrPresenter final : public ReportPresenter {
public:
    void Beep() override;
    bool ShowDialog(DialogType type, const std::string& caption, const std::string& text) override;
};

// The presenter in use; a StderrPresenter until one is installed.
ReportPresenter& CurrentPresenter();

// Installs a presenter for its own lifetime and restores the previous one.
class ScopedPresenter {
public:
    explicit ScopedPresenter(ReportPresenter& presenter);
    ~ScopedPresenter();
    ScopedPresenter(const ScopedPresenter&) = delete;
    ScopedPresenter& operator=(const ScopedPresenter&) = delete;

private:
    ReportPresenter* previous_;
};

// Dialog captions and buttons of the toolkit the game was designed with.
inline constexpr std::string_view kCaptionInformation = "Information";
inline constexpr std::string_view kCaptionConfirm = "Confirm";
inline constexpr std::string_view kCaptionError = "Error";
inline constexpr std::string_view kButtonOk = "OK";
inline constexpr std::string_view kButtonYes = "&Yes";
inline constexpr std::string_view kButtonNo = "&No";

// Message kinds of VX_Message.
inline constexpr int kMessageInformation = 5;
inline constexpr int kMessageQuestion = 10;
inline constexpr int kMessageWarning = 20;
inline constexpr int kMessageError = 30;

// The text VX_InternalError shows for number and text.
std::string InternalErrorText(int number, std::string_view text);

}  // namespace vx

// An error dialog without a beep; true when it has been closed.
bool VX_ShowError(const std::string& text);
// The text inside the fixed internal-error frame, through VX_ShowError.
bool VX_InternalError(int number, const std::string& text);
// Kind 5 information, 10 question (the answer is the result), 20 and 30 an
// error after a beep; other kinds show nothing, those from 20 up beep.
bool VX_Message(int kind, const std::string& text);
