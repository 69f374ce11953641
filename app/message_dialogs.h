// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The game's presenter of the error report: modal message boxes with the
// captions and buttons of the toolkit the game was designed with, and the
// desktop's beep.

#include "common/report.h"

class QWidget;

namespace app {

class MessageDialogPresenter final : public vx::ReportPresenter {
public:
    void Beep() override;
    bool ShowDialog(vx::DialogType type, const std::string& caption, const std::string& text) override;
};

}  // namespace app
