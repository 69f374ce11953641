// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/message_dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/ui/fonts.h"

namespace app {

namespace {

// Shows the game's reports as modal Qt message boxes and passes its beep to the desktop.
// ShowDialog converts the UTF-8 caption and text with Q, picks icon and buttons by dialog type,
// blocks in exec and reduces the clicked button to a bool.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

void MessageDialogPresenter::Beep() { QApplication::beep(); }

bool MessageDialogPresenter::ShowDialog(vx::DialogType type, const std::string& caption,
                                        const std::string& text) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(Q(caption));
    box.setText(Q(text));
    box.setFont(platform::ui::DialogFont());
    // Without this Qt guesses the format, and text that looks like markup would be rendered as
    // such.
    box.setTextFormat(Qt::PlainText);
    // Set only for a confirmation; the return tests the type first, so the other types give true
    // however the box is closed.
    QPushButton* yes = nullptr;
    switch (type) {
        case vx::DialogType::Information:
            box.setIcon(QMessageBox::Information);
            box.addButton(Q(vx::kButtonOk), QMessageBox::AcceptRole);
            break;
        case vx::DialogType::Confirmation: {
            box.setIcon(QMessageBox::Question);
            yes = box.addButton(Q(vx::kButtonYes), QMessageBox::YesRole);
            QPushButton* no = box.addButton(Q(vx::kButtonNo), QMessageBox::NoRole);
            box.setDefaultButton(yes);
            // Escape or closing the window then counts as No, giving false.
            box.setEscapeButton(no);
            break;
        }
        case vx::DialogType::Error:
            box.setIcon(QMessageBox::Critical);
            box.addButton(Q(vx::kButtonOk), QMessageBox::AcceptRole);
            break;
    }
    box.exec();
    return type != vx::DialogType::Confirmation || box.clickedButton() == yes;
}

}  // namespace app
