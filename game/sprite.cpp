// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/sprite.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace game {

// Keeps an opaque picture surface and, at each repaint, clears the key-coloured pixels in a copy
// of its visible part; drawing changes the surface and schedules that repaint.
Sprite::Sprite(QWidget* parent) : QWidget(parent) {
    surface_ = QImage(kWidth, kSurfaceHeight, QImage::Format_RGB32);
    surface_.fill(kKeyColour);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(kWidth, kBoxHeight);
}

void Sprite::Draw(const QImage& picture) {
    QPainter painter(&surface_);
    // Source mode replaces pixels instead of blending them with the old picture.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, picture);
    painter.end();
    update();
}

void Sprite::SetBoxHeight(int height) { resize(kWidth, height); }

void Sprite::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Read at each paint, so a picture reaching the bottom row can change the key.
    QRgb key = surface_.pixel(0, surface_.height() - 1);
    // A box wider or taller than the surface shows nothing beyond it.
    QImage shown = surface_.copy(0, 0, std::min(width(), surface_.width()), std::min(height(), surface_.height()))
                       .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shown.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            if ((line[x] & 0xFFFFFFu) == (key & 0xFFFFFFu)) line[x] = 0;
    }
    painter.drawImage(0, 0, shown);
}

void Sprite::mousePressEvent(QMouseEvent* event) {
    emit pressed();
    // Accepting the event keeps the click from passing on to the parent widget.
    event->accept();
}

}  // namespace game
