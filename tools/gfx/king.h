// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The king: a crowned old man in a red robe with a purple cape and ermine
// trim, drawn in any of the views the game shows.

#include <QImage>
#include <QString>

namespace kvrgfx {

inline constexpr int kSpriteWidth = 49;
inline constexpr int kSpriteHeight = 50;
inline constexpr int kTallSpriteHeight = 60;

enum class KingView { Front, FrontSide, Side, BackSide, Back };

struct KingPose {
    KingView view = KingView::Front;
    bool faceRight = false;  // the side views face left unless mirrored
    int step = -1;           // walking frame 0..3, -1 at rest
    bool sceptre = false;
    bool dust = false;       // dust kicked up behind (walking away)
};

// A king sprite on the key colour.
QImage DrawKing(const KingPose& pose, int height = kSpriteHeight);

// The king's pictures by the game's names. The king at rest is also the
// third frame of walking down.
QImage KingAtRest();
// The king at rest holding his sceptre (title and dialog pictures).
QImage KingWithSceptre();
// prefix: "KLN", "KL", "KLD", "KN", "KD", "KPN", "KP" or "KPD"; frame 1..4.
// Null for an unknown prefix.
QImage KingWalking(const QString& prefix, int frame);
// frame 1..5: struck, staggering, falling, fallen, lying still.
QImage KingDying(int frame);

// The king drawn at any scale onto a transparent picture (icons).
QImage KingFigure(double scale, int width, int height, double originX, double originY);

}  // namespace kvrgfx
