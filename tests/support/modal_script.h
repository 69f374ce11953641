// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Drives modal windows in tests: each time a new modal window comes up, the
// next step of the script runs on it. A step that is missing, or a window
// that stays open too long, fails the test and closes the window.

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>

namespace testsupport {

class ModalScript : public QObject {
public:
    using Step = std::function<void(QWidget*)>;

    ModalScript();
    ~ModalScript() override;

    void Then(Step step) { steps_.push_back(std::move(step)); }
    bool Done() const { return steps_.empty(); }
    int Handled() const { return handled_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Poll();

    std::deque<Step> steps_;
    QTimer poll_;
    QPointer<QWidget> current_;
    int handled_ = 0;
    int idleTicks_ = 0;
};

// Presses a key on the widget that has the focus in window (or on window).
void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace testsupport
