// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/Napov.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

#include "platform/ui/fonts.h"
#include "platform/ui/window_util.h"

namespace game {

// Each entry becomes a paragraph of its own; the last two are one sentence split by hand. A ninth
// entry needs the size raised, while a missing one would be a null pointer, shown as a blank line.
const char* const kRulesLines[8] = {
    "Prvnímu hráči patří zdi, druhý hráč má jen krále.",
    "První hráč musí krále obestavět co nejméně zdmi.",
    "Druhý hráč ho musí donutit postavit co nejvíce zdí.",
    "Po každé hře si hráči figurky vymění.",
    "Vyhrává ten, kdo krále obestaví menším počtem zdí.",
    "Zeď lze postavit na kterékoli volné políčko.",
    "Král se pohybuje vždy jen o jedno políčko,",
    "a to libovolným směrem.",
};

THelp::THelp(QWidget* parent) : QDialog(parent) {
    platform::ui::SetUpDialog(this, QStringLiteral("Help"), QStringLiteral("Pravidla hry Kvarelo"), QSize(400, 206));

    Label1 = new QLabel(QString::fromUtf8("Hra KVARELO je jednoduchá šachová hra pro dva hráče."), this);
    Label1->setGeometry(40, 8, 320, 32);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    platform::ui::StyleLabel(Label1, Qt::blue, platform::ui::kBold | platform::ui::kItalic | platform::ui::kUnderline);

    Label2 = new QLabel(QStringLiteral("Pravidla hry:"), this);
    Label2->move(16, 40);
    platform::ui::StyleLabel(Label2, Qt::red, platform::ui::kBold | platform::ui::kUnderline);
    Label2->adjustSize();

    Memo1 = new QTextEdit(this);
    Memo1->setGeometry(24, 64, 345, 110);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    // Disabled, the memo takes neither focus nor selection and serves as a plain label.
    Memo1->setEnabled(false);
    // Without scroll bars the text has to fit: eight lines in 110 pixels leave under 14 for each.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pm = Memo1->palette();
    // The memo takes the window's background. The Disabled group matters most, as it is the one in
    // use here and would otherwise draw the text greyed.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pm.setColor(group, QPalette::Base, palette().color(QPalette::Window));
        pm.setColor(group, QPalette::Text, palette().color(QPalette::Active, QPalette::WindowText));
    }
    Memo1->setPalette(pm);
    QStringList lines;
    for (const char* line : kRulesLines) lines << QString::fromUtf8(line);
    Memo1->setPlainText(lines.join('\n'));  // plain lines, each centred below
    // Alignment belongs to each block, so this must follow setPlainText, which creates the blocks.
    // Merging changes the alignment alone and keeps their other settings.
    QTextCursor cursor(Memo1->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(QStringLiteral("OK"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setGeometry(328, 176, 65, 25);
    // With the memo disabled as well, neither it nor this button takes the keyboard, and keys
    // reach keyPressEvent.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QToolButton::clicked, this, &QDialog::accept);
}

// Keys that IsCloseKey does not name keep QDialog's usual handling.
void THelp::keyPressEvent(QKeyEvent* event) {
    if (platform::ui::IsCloseKey(event->key()))
        accept();
    else
        QDialog::keyPressEvent(event);
}

void THelp::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog restored by the window system stays where the user left it instead of being centred
    // again.
    if (event->spontaneous()) return;
    platform::ui::CenterOnScreen(this);
}

}  // namespace game
