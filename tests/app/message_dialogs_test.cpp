// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <functional>

#include "app/message_dialogs.h"
#include "common/report.h"

namespace {

// Checks the message boxes that VX_Message puts up through the presenter: caption, text, buttons,
// icon and the answer returned. VX_Message blocks until its box closes, so PressWhenShown is
// called first to leave a timer behind, which fires inside the box's event loop, copies what it
// sees into this record and presses a button. The record must outlive that call.
struct Seen {
    QString title, text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QFont textFont;
};

// Looks at the message box once it is up, then presses the button with the given text.
void PressWhenShown(Seen& seen, const QString& press) {
    QTimer::singleShot(0, [&seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        // This is the object name Qt gives the text label inside a message box. If it is not
        // found, textFont keeps the default font.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) seen.textFont = label->font();
        for (QAbstractButton* b : box->buttons()) {
            seen.buttons << b->text();
            // The click waits for a later turn of the event loop, after all captions have been
            // noted. A text that matches no button leaves the box open and the test waiting.
            if (b->text() == press) QTimer::singleShot(0, b, &QAbstractButton::click);
        }
    });
}

class MessageDialogTest : public ::testing::Test {
protected:
    // Declared before scope, which refers to it and so has to be destroyed first.
    app::MessageDialogPresenter presenter;
    vx::ScopedPresenter scope{presenter};
};

TEST_F(MessageDialogTest, ErrorsShowTheErrorCaptionAndOneOkButton) {
    Seen seen;
    PressWhenShown(seen, "OK");
    EXPECT_TRUE(VX_Message(30, "VXK_Init: Inicializace již byla provedena"));
    EXPECT_EQ(seen.title, "Error");
    EXPECT_EQ(seen.text, QString::fromUtf8("VXK_Init: Inicializace již byla provedena"));
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
}

// The first pixel row with ink when text is drawn in font.
int InkTop(const QFont& font, const QString& text) {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(4, 30, text);
    painter.end();
    // Rows are scanned from the top, so a smaller result means higher ink. Grey values from 200 up
    // are passed over as faint edge smoothing, and a picture without ink gives its height, 40.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200) return y;
    return image.height();
}

TEST_F(MessageDialogTest, TheTextKeepsTheAcuteOfILongApartFromTheDot) {
    // "otevřít" must not read as "otevřit": the acute stands above the dot.
    Seen seen;
    PressWhenShown(seen, "OK");
    VX_Message(30, "OpenWebPage: Nepodařilo se otevřít adresu");
    EXPECT_LT(InkTop(seen.textFont, QString::fromUtf8("í")), InkTop(seen.textFont, QStringLiteral("i")));
}

TEST_F(MessageDialogTest, InformationHasItsOwnCaption) {
    Seen seen;
    PressWhenShown(seen, "OK");
    EXPECT_TRUE(VX_Message(5, "i"));
    EXPECT_EQ(seen.title, "Information");
    EXPECT_EQ(seen.icon, QMessageBox::Information);
}

TEST_F(MessageDialogTest, QuestionsAnswerWithTheButtonPressed) {
    for (const auto& [press, answer] : {std::pair{"&Yes", true}, std::pair{"&No", false}}) {
        // A fresh record for each question, because the captions are appended to the list.
        Seen seen;
        PressWhenShown(seen, press);
        EXPECT_EQ(VX_Message(10, "?"), answer);
        EXPECT_EQ(seen.title, "Confirm");
        EXPECT_EQ(seen.buttons, (QStringList{"&Yes", "&No"}));
    }
}

}  // namespace
