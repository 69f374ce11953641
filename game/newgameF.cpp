// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/newgameF.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <iterator>

#include "game/texts.h"
#include "platform/ui/fonts.h"
#include "platform/ui/window_util.h"

namespace game {

namespace {

// Lays out a dialog with two name fields and two player-kind boxes at fixed positions. A kind
// lives in its box only as a row index: KindAt and IndexOf translate between row and kind, and
// KindBox fills the rows through KindAt, so labels, Choice and SetChoice share one order. The
// getters read the widgets at the moment of the call.
static_assert(std::size(kPlayerKindNames) == vx::kPlayerKindCount);
// One row is the person and the rest are the ladder. Were the ladder shorter, the last rows would
// fall back to Human; were it longer, its top levels would get no row.
static_assert(std::size(vx::kComputerLadder) + 1 == vx::kPlayerKindCount);

// The box lists a person first, then the computer's levels from the weakest.
vx::PlayerKind KindAt(int index) {
    // Index -1, which a combo box reports when nothing is selected, also counts as a person.
    if (index < 1 || index > static_cast<int>(std::size(vx::kComputerLadder))) return vx::PlayerKind::Human;
    return vx::kComputerLadder[index - 1];
}

// The inverse of KindAt: the ladder's first entry gives 1, and a kind that is not on the ladder,
// Human included, gives 0.
int IndexOf(vx::PlayerKind kind) {
    for (std::size_t i = 0; i < std::size(vx::kComputerLadder); ++i)
        if (vx::kComputerLadder[i] == kind) return static_cast<int>(i) + 1;
    return 0;
}

QComboBox* KindBox(QWidget* parent, int y) {
    auto* box = new QComboBox(parent);
    for (int i = 0; i < vx::kPlayerKindCount; ++i) {
        // The names are indexed by the enum's value, not by the row, so the row goes through
        // KindAt first.
        std::string_view name = kPlayerKindNames[static_cast<int>(KindAt(i))];
        box->addItem(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
    box->setGeometry(233, y, 150, 21);
    return box;
}

}  // namespace

TNewGameForm::TNewGameForm(QWidget* parent) : QDialog(parent) {
    platform::ui::SetUpDialog(this, QStringLiteral("NewGameForm"), QString::fromUtf8("Nová hra"), QSize(399, 115));

    Label1 = new QLabel(QString::fromUtf8("Jméno 1. hráče:"), this);
    Label1->move(16, 16);
    Player1Name = new QLineEdit(this);
    Player1Name->setGeometry(104, 8, 121, 21);
    Label2 = new QLabel(QString::fromUtf8("Jméno 2. hráče:"), this);
    Label2->move(16, 48);
    Player2Name = new QLineEdit(this);
    Player2Name->setGeometry(104, 40, 121, 21);
    Label1->setBuddy(Player1Name);
    Label2->setBuddy(Player2Name);
    Player1Kind = KindBox(this, 8);
    Player2Kind = KindBox(this, 40);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("OK"), this);
    BitBtn1->setGeometry(14, 83, 75, 25);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                              QString::fromUtf8("Zrušit"), this);
    BitBtn2->setGeometry(150, 83, 75, 25);
    // Buttons in a dialog are auto-default and take over Enter when focused; without this, Cancel
    // could replace OK as the default.
    BitBtn2->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

std::string TNewGameForm::Player1() const { return Player1Name->text().toStdString(); }
std::string TNewGameForm::Player2() const { return Player2Name->text().toStdString(); }

vx::PlayerChoice TNewGameForm::Choice() const {
    return {KindAt(Player1Kind->currentIndex()), KindAt(Player2Kind->currentIndex())};
}

void TNewGameForm::SetChoice(const vx::PlayerChoice& choice) {
    Player1Kind->setCurrentIndex(IndexOf(choice.Player1));
    Player2Kind->setCurrentIndex(IndexOf(choice.Player2));
}

void TNewGameForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Returning here keeps the window's place and the focus as the user left them.
    if (event->spontaneous()) return;
    platform::ui::CenterOnScreen(this);
    Player1Name->setFocus();
}

}  // namespace game
