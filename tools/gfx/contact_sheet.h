// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One picture showing every picture below a folder at twice its size, each
// with its name under it.

#include <QImage>
#include <QString>
#include <QStringList>

namespace kvrgfx {

// Paths relative to dir of every picture file below it, sorted without
// regard to case and with numbers by value.
QStringList FindPictures(const QString& dir);

// Null with error set when dir holds no readable picture.
QImage RenderContactSheet(const QString& dir, QString& error);

}  // namespace kvrgfx
