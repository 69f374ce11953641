// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/Oprog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QTextEdit>
#include <QToolButton>

#include "platform/ui/fonts.h"
#include "platform/ui/window_util.h"
#include "shell/VXForms.h"

namespace shell {

// Builds a modal box at construction from a picture, a notice, a centred note and an OK button,
// all placed by fixed coordinates. The texts are UTF-8 literals turned into QString at that point.
// The button and the keys that IsCloseKey accepts both close the box through accept(), and each
// fresh show centres it again.
const char* const kAboutNotice = "© 2026 ZANTO Software";

const char* const kAboutNote[5] = {
    "Kvarelo 2.10",
    "je hra pro dva hráče u jednoho",
    "počítače. Vznikla ve vývojovém",
    "týmu ZANTO Software jako",
    "volné dílo pro každého.",
};

TAbout::TAbout(QWidget* parent) : QDialog(parent) {
    platform::ui::SetUpDialog(this, QStringLiteral("About"), QStringLiteral("O programu Kvarelo 2.10"), QSize(400, 140));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QImage logo(QString::fromLatin1(kLogoResource));
    platform::ui::SetCrispPicture(Image1, logo);
    // Sized to its picture; the layout's size when there is none.
    Image1->setGeometry(0, 0, logo.isNull() ? 190 : logo.width(), logo.isNull() ? 100 : logo.height());

    Label2 = new QLabel(QString::fromUtf8(kAboutNotice), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    platform::ui::StyleLabel(Label2, Qt::red, platform::ui::kBold);
    Label2->move(24, 120);
    Label2->adjustSize();

    Memo1 = new QTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(192, 24, 193, 65);
    QStringList lines;
    for (const char* line : kAboutNote) lines << QString::fromUtf8(line);
    StyleMemo(Memo1, false);
    SetMemoLines(Memo1, lines, Qt::AlignHCenter);
    Memo1->setReadOnly(true);
    // Read-only alone would still allow selecting text with the mouse. StyleMemo gives the
    // disabled colour group the active colours, so the note is not greyed.
    Memo1->setEnabled(false);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("OK"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setGeometry(328, 112, 65, 25);
    // Without focus on the button, key presses go to the dialog's keyPressEvent.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QToolButton::clicked, this, &TAbout::SpeedButton1Click);
}

void TAbout::SpeedButton1Click() { accept(); }

void TAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimised
    // window. Centring then would undo where the user had put it.
    if (event->spontaneous()) return;
    platform::ui::CenterOnScreen(this);
}

void TAbout::keyPressEvent(QKeyEvent* event) {
    if (platform::ui::IsCloseKey(event->key()))
        accept();
    else
        QDialog::keyPressEvent(event);
}

void Oprogramu1Click(TAbout& about) { about.exec(); }

}  // namespace shell
