// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the window system knows of the windows, read with xprop, and keys
// sent with xdotool.

#include <QString>
#include <QStringList>

namespace x11test {

// Xvfb and openbox are running and the program is on their display.
extern bool available;

bool WindowManagerRunning();
// The windows that the window manager manages, in the order it lists them.
QStringList ClientWindows();
// A property of a window as xprop prints it after "=", or empty.
QString Property(const QString& window, const char* property);
// The titles of the managed windows.
QStringList Titles();
// Waits until a managed window has exactly this title.
bool WaitForTitle(const QString& title, int milliseconds = 10000);
// Waits until the window that has the focus has exactly this title.
bool WaitForActiveTitle(const QString& title, int milliseconds = 10000);
// The managed window with exactly this title, or empty.
QString WindowWithTitle(const QString& title);
// Presses a key (xdotool's name) in the window that has the focus.
void Key(const char* key);

}  // namespace x11test
