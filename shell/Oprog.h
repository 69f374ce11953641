// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The about window: the maker's logo and notice and a short note on the game.

#include <QDialog>

class QLabel;
class QTextEdit;
class QToolButton;

namespace shell {

// The logo, drawn with the window; an empty picture when the resource is missing.
inline constexpr const char* kLogoResource = ":/ui/ZANTO_LOGO.PNG";

class TAbout : public QDialog {
    Q_OBJECT

public:
    explicit TAbout(QWidget* parent = nullptr);

    void SpeedButton1Click();

    QLabel* Image1;
    QLabel* Label2;
    QTextEdit* Memo1;
    QToolButton* SpeedButton1;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The notice and the five lines of the note.
extern const char* const kAboutNotice;
extern const char* const kAboutNote[5];

// Menu "&O programu" (F3): the about window, modally.
void Oprogramu1Click(TAbout& about);

}  // namespace shell
