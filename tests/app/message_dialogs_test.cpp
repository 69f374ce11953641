#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "app/message_dialogs.h"
#include "common/report.h"

namespace {

struct Seen {
    QString title, text;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Looks at the message box once it is up, then presses the button with the given text.
void PressWhenShown(Seen& seen, const QString& press) {
    QTimer::singleShot(0, [&seen, press] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* b : box->buttons()) {
            seen.buttons << b->text();
            if (b->text() == press) QTimer::singleShot(0, b, &QAbstractButton::click);
        }
    });
}

class MessageDialogTest : public ::testing::Test {
protected:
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

TEST_F(MessageDialogTest, InformationHasItsOwnCaption) {
    Seen seen;
    PressWhenShown(seen, "OK");
    EXPECT_TRUE(VX_Message(5, "i"));
    EXPECT_EQ(seen.title, "Information");
    EXPECT_EQ(seen.icon, QMessageBox::Information);
}

TEST_F(MessageDialogTest, QuestionsAnswerWithTheButtonPressed) {
    for (const auto& [press, answer] : {std::pair{"&Yes", true}, std::pair{"&No", false}}) {
        Seen seen;
        PressWhenShown(seen, press);
        EXPECT_EQ(VX_Message(10, "?"), answer);
        EXPECT_EQ(seen.title, "Confirm");
        EXPECT_EQ(seen.buttons, (QStringList{"&Yes", "&No"}));
    }
}

}  // namespace
