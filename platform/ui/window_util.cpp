// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ui/window_util.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <cstdint>
#include <cstdlib>

#if QT_CONFIG(xcb) && defined(KVR_WITH_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include "platform/ui/fonts.h"

namespace platform::ui {

namespace {

// _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
enum : std::uint32_t { kMwmFunctions = 1, kMwmDecorations = 2 };
// Bits of the functions field. Bit 1, which in this protocol means "everything except the bits
// named", is left out, so the bits list what the window has.
enum : std::uint32_t { kMwmFuncMove = 4, kMwmFuncMinimize = 8, kMwmFuncClose = 32 };
enum : std::uint32_t { kMwmDecorBorder = 2, kMwmDecorTitle = 8, kMwmDecorMenu = 16, kMwmDecorMinimize = 32 };

// Qt's hints offer resizing, with its handles, to every framed window, and a
// caption without buttons leaves the decorations to the window manager. These
// name what a fixed window has; Qt writes its own when it creates the native
// window, so they follow at every showing, before the window is mapped.
class FixedFrameHints : public QObject {
public:
    // The window becomes the parent of the filter and deletes it; nobody else has to keep the
    // pointer.
    FixedFrameHints(QWidget* window, CaptionButtons buttons) : QObject(window), buttons_(buttons) {
        window->installEventFilter(this);
    }

    // Returning false lets the window handle the event as usual. The comparison with parent()
    // makes the cast to QWidget valid.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) Write(static_cast<QWidget*>(watched));
        return false;
    }

private:
    void Write(QWidget* window) const {
#if QT_CONFIG(xcb) && defined(KVR_WITH_XCB)
        // The interface is null when Qt runs on a platform other than X11, such as Wayland; then
        // the flags set in SetFixedFrame have to do.
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection() || !window->isWindow()) return;
        xcb_connection_t* connection = x11->connection();
        static const char kName[] = "_MOTIF_WM_HINTS";
        // The 0 asks the server to create the atom if it is not there yet. Waiting for the reply
        // is a round trip, and the reply is heap memory that the caller releases with free().
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
        if (!atom) return;
        // Moving, border and title are common to the three kinds. kNone gives functions 4 and
        // decorations 10, kClose 36 and 26, kMinimiseAndClose 44 and 58.
        std::uint32_t functions = kMwmFuncMove;
        std::uint32_t decorations = kMwmDecorBorder | kMwmDecorTitle;
        if (buttons_ != CaptionButtons::kNone) {
            functions |= kMwmFuncClose;
            decorations |= kMwmDecorMenu;
        }
        if (buttons_ == CaptionButtons::kMinimiseAndClose) {
            functions |= kMwmFuncMinimize;
            decorations |= kMwmDecorMinimize;
        }
        // The first word tells which of the following fields count; input mode and status are not
        // flagged and stay 0.
        const std::uint32_t hints[5] = {kMwmFunctions | kMwmDecorations, functions, decorations, 0, 0};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                            atom->atom, atom->atom, 32, 5, hints);
        // xcb buffers its requests, so without the flush the property could reach the server later
        // than the mapping of the window.
        xcb_flush(connection);
        std::free(atom);
#else
        (void)window;
        (void)buttons_;
#endif
    }

    CaptionButtons buttons_;
};

}  // namespace

// Call it before the window is shown, since setWindowFlags hides a visible one, and once for a
// window, since each call adds a filter. CustomizeWindowHint turns off Qt's default caption
// buttons, so just those added here remain.
void SetFixedFrame(QWidget* window, Qt::WindowType type, CaptionButtons buttons) {
    Qt::WindowFlags flags = type | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (buttons != CaptionButtons::kNone) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (buttons == CaptionButtons::kMinimiseAndClose) flags |= Qt::WindowMinimizeButtonHint;
    window->setWindowFlags(flags);
    new FixedFrameHints(window, buttons);
}

// The size is that of the client area, without the frame. Child widgets created in the dialog
// inherit its font.
void SetUpDialog(QDialog* dialog, const QString& objectName, const QString& title, QSize client) {
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    dialog->setFont(DialogFont());
    dialog->setFixedSize(client);
    SetFixedFrame(dialog, Qt::Dialog, CaptionButtons::kClose);
}

// At ratio 2 a picture of 49 by 50 becomes 98 by 100 device pixels, and the ratio set on the
// pixmap makes it take 49 by 50 in the layout again. The ratio is read at the call. A null picture
// leaves the label with an empty pixmap.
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

// style is a sum of LabelStyle bits: 5 is bold and underlined. Bits not set switch their attribute
// off, so an earlier style does not linger.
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

// A client area of 273 by 327 on an available area of 1920 by 1040 at the origin goes to (823,
// 356).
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
