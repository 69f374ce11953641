// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the window system does to a window that the user minimises and then
// restores: the window gets a spontaneous show event on its way back.

#include <QWidget>

namespace testsupport {

inline void MinimiseAndRestore(QWidget* window) {
    window->setWindowState(Qt::WindowMinimized);
    window->setWindowState(Qt::WindowNoState);
}

}  // namespace testsupport
