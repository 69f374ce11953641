// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The new-game dialog: the two players' names.

#include <QDialog>
#include <string>

#include "common/players.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace game {

// Where the match status dialog takes the players' names from.
class PlayerNames {
public:
    virtual ~PlayerNames() = default;
    virtual std::string Player1() const = 0;
    virtual std::string Player2() const = 0;
};

class TNewGameForm : public QDialog, public PlayerNames {
    Q_OBJECT

public:
    explicit TNewGameForm(QWidget* parent = nullptr);

    std::string Player1() const override;
    std::string Player2() const override;

    // Who plays: a person or the computer at a level, beside each name.
    vx::PlayerChoice Choice() const;
    void SetChoice(const vx::PlayerChoice& choice);

    QLineEdit* Player1Name;
    QLineEdit* Player2Name;
    QComboBox* Player1Kind;
    QComboBox* Player2Kind;
    QPushButton* BitBtn1;  // OK
    QPushButton* BitBtn2;  // Zrušit

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* Label1;
    QLabel* Label2;
};

}  // namespace game
