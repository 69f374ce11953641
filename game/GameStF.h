// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The match status dialog, shown before round 1, between the rounds and
// after round 2. Its behaviour is GameStatusLogic's; this is its window.

#include <QDialog>

#include "game/match.h"
#include "game/newgameF.h"

class QLabel;
class QPushButton;

namespace platform::ui {
class ShadowLabel;
}

namespace game {

class TGameStatusForm : public QDialog {
    Q_OBJECT

public:
    TGameStatusForm(GameStatusLogic& logic, const PlayerNames& names, QWidget* parent = nullptr);

    QLabel* Player1NameL;
    QLabel* Player2NameL;
    QLabel* PoZdiL1;
    QLabel* PoZdIL2;
    platform::ui::ShadowLabel* RxLabel1;
    QLabel* winnerNameL;
    QPushButton* ContinueBtn;
    QPushButton* CancelBtn;

public slots:
    void reject() override;  // Esc presses the cancel button while it is enabled

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ContinueBtnClick();
    void CancelBtnClick();
    void Refresh();

    GameStatusLogic& logic_;
    const PlayerNames& names_;
};

}  // namespace game
