// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/modal_script.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

namespace testsupport {

// Polls every 5 ms for the active modal window and runs the next queued step on each new opening.
// current_ marks the window already dealt with, so later polls only count towards the time limit.
// The event filter clears it on a hide.
ModalScript::ModalScript() {
    poll_.setInterval(5);
    connect(&poll_, &QTimer::timeout, this, &ModalScript::Poll);
    poll_.start();
}

ModalScript::~ModalScript() { poll_.stop(); }

void ModalScript::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
        current_ = nullptr;
        idleTicks_ = 0;
        return;
    }
    if (modal == current_) {
        // The same window still open: give up on it after about five seconds.
        if (++idleTicks_ > 1000) {
            ADD_FAILURE() << "modal window " << modal->objectName().toStdString() << " stayed open";
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(-99);
            else modal->close();
        }
        return;
    }
    current_ = modal;
    modal->installEventFilter(this);
    idleTicks_ = 0;
    // current_ is already set, so if the window stays, later polls count it as the same one
    // instead of reporting it again.
    if (steps_.empty()) {
        ADD_FAILURE() << "unexpected modal window " << modal->objectName().toStdString();
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(-99);
        return;
    }
    // Popped and counted before it runs, so inside the step Done() and Handled() already include
    // it.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    ++handled_;
    step(modal);
}

bool ModalScript::eventFilter(QObject* watched, QEvent* event) {
    // A window that closes and opens again between two polls is a new opening.
    if (event->type() == QEvent::Hide && watched == current_) {
        watched->removeEventFilter(this);
        current_ = nullptr;
    }
    return QObject::eventFilter(watched, event);
}

void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // focusWidget() gives the window's own focus child even while the window is not active.
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
}

}  // namespace testsupport
