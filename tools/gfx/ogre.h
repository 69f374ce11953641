// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The ogre: a big green brute in a fur loincloth with a studded club.

#include <QImage>

namespace kvrgfx {

enum class OgreAction { Walk, Strike };

// frame 1..4 for walking, 1..3 for striking (club raised, mid-swing,
// down); right: faces and walks to the right.
QImage DrawOgre(OgreAction action, int frame, bool right);

// The ogre at any scale on a transparent picture.
QImage OgreFigure(double scale, int width, int height, double originX, double originY, bool right);

}  // namespace kvrgfx
