// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Small helpers for the fixed layouts of the game's windows.

#include <QSize>
#include <QString>
#include <Qt>

class QColor;
class QDialog;
class QImage;
class QLabel;
class QWidget;

namespace platform::ui {

// The buttons on the caption of a fixed-size window.
enum class CaptionButtons { kClose, kMinimiseAndClose, kNone };

// The frame of a fixed-size top-level window of this type (Qt::Window or
// Qt::Dialog): a caption with these buttons, and nothing that maximises or
// resizes it. On X11 the window manager is told so at every showing.
void SetFixedFrame(QWidget* window, Qt::WindowType type, CaptionButtons buttons);

// A fixed-size dialog with a caption and a close box, in the windows' font.
void SetUpDialog(QDialog* dialog, const QString& objectName, const QString& title, QSize client);

// Shows a picture in a label pixel for pixel on any screen: enlarged for the
// screen's pixel ratio by repeating pixels, never blended.
void SetCrispPicture(QLabel* label, const QImage& picture);

// A label's caption in a colour, bold, italic and/or underlined.
enum LabelStyle : unsigned { kPlain = 0, kBold = 1, kItalic = 2, kUnderline = 4 };
void StyleLabel(QLabel* label, const QColor& colour, unsigned style);

// Enter, Esc and Space: the keys that close the small information windows.
bool IsCloseKey(int key);

// Moves a top-level window's client area to the centre of the screen it is on.
void CenterOnScreen(QWidget* window);

}  // namespace platform::ui
