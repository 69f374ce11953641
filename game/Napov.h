// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The rules window.

#include <QDialog>

class QLabel;
class QTextEdit;
class QToolButton;

namespace game {

class THelp : public QDialog {
    Q_OBJECT

public:
    explicit THelp(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QTextEdit* Memo1;
    QToolButton* SpeedButton1;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

// The eight lines of the rules.
extern const char* const kRulesLines[8];

}  // namespace game
