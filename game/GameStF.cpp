// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/GameStF.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "platform/ui/fonts.h"
#include "platform/ui/shadow_label.h"
#include "platform/ui/window_util.h"

namespace game {

namespace {

// fromStdString reads the bytes as UTF-8, so the logic's texts must be in that encoding.
QString U(const std::string& s) { return QString::fromStdString(s); }

// The style has to be set before adjustSize, because the size depends on the font. Labels made
// with empty text get their final size later, in Refresh or from a fixed width.
QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, bool boldBlue) {
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    if (boldBlue) platform::ui::StyleLabel(label, Qt::blue, platform::ui::kBold);
    label->adjustSize();
    return label;
}

}  // namespace

// Both references are kept, not copied, so logic and names must outlive the form. Texts that
// depend on the match stay empty here and are filled by Refresh at each showing.
TGameStatusForm::TGameStatusForm(GameStatusLogic& logic, const PlayerNames& names, QWidget* parent)
    : QDialog(parent), logic_(logic), names_(names) {
    setObjectName(QStringLiteral("GameStatusForm"));
    setFont(platform::ui::DialogFont());
    setFixedSize(277, 213);
    // A dialog frame without buttons on its caption bar.
    platform::ui::SetFixedFrame(this, Qt::Dialog, platform::ui::CaptionButtons::kNone);

    MakeLabel(this, QStringLiteral("1.kolo"), 144, 8, true);
    MakeLabel(this, QStringLiteral("2.kolo"), 208, 8, true);
    Player1NameL = MakeLabel(this, {}, 16, 40, true);
    // The columns at 144 and 208 are the rounds: player 1 has the king in the first and the walls
    // in the second, player 2 the reverse.
    MakeLabel(this, QString::fromUtf8("Král"), 154, 40, false);
    MakeLabel(this, QString::fromUtf8("Zeď"), 218, 40, false);
    Player2NameL = MakeLabel(this, {}, 16, 64, true);
    MakeLabel(this, QString::fromUtf8("Zeď"), 154, 64, false);
    MakeLabel(this, QString::fromUtf8("Král"), 218, 64, false);
    MakeLabel(this, QString::fromUtf8("Počet zdí:"), 16, 88, true);
    PoZdiL1 = MakeLabel(this, {}, 136, 88, false);
    // The fixed width keeps the count centred under its round however many digits it has, so
    // Refresh need not resize it.
    PoZdiL1->setFixedWidth(49);
    PoZdiL1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    PoZdIL2 = MakeLabel(this, {}, 208, 88, false);
    PoZdIL2->setFixedWidth(49);
    PoZdIL2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    RxLabel1 = new platform::ui::ShadowLabel(QString::fromUtf8("Vítěz:"), this);
    RxLabel1->setFont(platform::ui::ArialFont(24, true));
    RxLabel1->setColor(Qt::cyan);
    RxLabel1->setShadowColor(Qt::black);
    RxLabel1->setShadowSize(2);
    RxLabel1->setShadowPosition(platform::ui::ShadowLabel::ShadowPosition::UpperRight);
    RxLabel1->move(16, 128);

    winnerNameL = MakeLabel(this, {}, 144, 136, true);

    ContinueBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), {}, this);
    ContinueBtn->setGeometry(16, 176, 101, 25);
    ContinueBtn->setDefault(true);
    CancelBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                QString::fromUtf8("Ukončit hru"), this);
    CancelBtn->setGeometry(160, 176, 101, 25);
    // Buttons in a dialog are auto-default, so a focused one would take Enter; with this off,
    // Enter goes to the default button, ContinueBtn.
    CancelBtn->setAutoDefault(false);
    connect(ContinueBtn, &QPushButton::clicked, this, &TGameStatusForm::ContinueBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TGameStatusForm::CancelBtnClick);
}

void TGameStatusForm::showEvent(QShowEvent* event) {
    if (event->spontaneous()) {  // restored from the taskbar
        QDialog::showEvent(event);
        return;
    }
    // FormShow must come before Refresh, which copies the fields of logic_ into the widgets. Both
    // run before the base handler, so the dialog opens with its texts in place. The early return
    // above keeps a mere restore from calling FormShow again.
    logic_.FormShow(names_.Player1(), names_.Player2());
    Refresh();
    QDialog::showEvent(event);
    platform::ui::CenterOnScreen(this);
    ContinueBtn->setFocus();
}

// Copies one way, from logic_ to the widgets, and is called only from showEvent; a later change in
// logic_ is not seen until the next showing.
void TGameStatusForm::Refresh() {
    setWindowTitle(U(logic_.caption));
    Player1NameL->setText(U(logic_.player1Name));
    Player2NameL->setText(U(logic_.player2Name));
    Player1NameL->adjustSize();
    Player2NameL->adjustSize();
    PoZdiL1->setText(U(logic_.round1Walls));
    PoZdIL2->setText(U(logic_.round2Walls));
    winnerNameL->setText(U(logic_.winnerName));
    winnerNameL->adjustSize();
    ContinueBtn->setText(U(logic_.continueCaption));
    // This also decides whether Esc works, since reject() looks at the button's state.
    CancelBtn->setEnabled(logic_.cancelEnabled);
}

// The logic is told first, so it is up to date when done() ends the dialog and its caller goes on.
void TGameStatusForm::ContinueBtnClick() {
    logic_.ContinueBtnClick();
    done(QDialog::Accepted);
}

void TGameStatusForm::CancelBtnClick() {
    logic_.CancelBtnClick();
    done(QDialog::Rejected);
}

// Goes through the button rather than the base, so that CancelBtnClick tells the logic before
// closing. With the button disabled nothing happens and the dialog stays open.
void TGameStatusForm::reject() {
    if (CancelBtn->isEnabled()) CancelBtn->click();
}

// The logic may veto the close. If it agrees, QDialog's handler calls reject(), so closing the
// window acts as the cancel button, and the dialog stays when that is disabled.
void TGameStatusForm::closeEvent(QCloseEvent* event) {
    if (!logic_.FormCloseQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace game
