#include "platform/ui/window_util.h"

#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "platform/ui/fonts.h"

namespace platform::ui {

void SetUpDialog(QDialog* dialog, const QString& objectName, const QString& title, QSize client) {
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    dialog->setFont(DialogFont());
    dialog->setFixedSize(client);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
}

void SetCrispPicture(QLabel* label, const QImage& picture) {
    const qreal ratio = label->devicePixelRatioF();
    if (picture.isNull() || ratio == 1.0) {
        label->setPixmap(QPixmap::fromImage(picture));
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(picture.scaled((QSizeF(picture.size()) * ratio).toSize(),
                                                       Qt::IgnoreAspectRatio, Qt::FastTransformation));
    pixmap.setDevicePixelRatio(ratio);
    label->setPixmap(pixmap);
}

void StyleLabel(QLabel* label, const QColor& colour, unsigned style) {
    QFont font = label->font();
    font.setBold((style & kBold) != 0);
    font.setItalic((style & kItalic) != 0);
    font.setUnderline((style & kUnderline) != 0);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

bool IsCloseKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Space;
}

void CenterOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // The client area, whose size is known before the window manager has
    // framed the window: the same place at every showing.
    const QRect area = screen->availableGeometry();
    const QSize size = window->size();
    window->setGeometry(QRect(QPoint(area.x() + (area.width() - size.width()) / 2,
                                     area.y() + (area.height() - size.height()) / 2),
                              size));
}

}  // namespace platform::ui
