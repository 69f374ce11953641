// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A transparent picture over the board: a 49 x 60 drawing surface of which
// a box of 49 x 50 (or 60) shows. The transparent colour is the colour of
// the surface's lower-left pixel.

#include <QImage>
#include <QWidget>

namespace game {

class Sprite : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 49;
    static constexpr int kSurfaceHeight = 60;
    static constexpr int kBoxHeight = 50;
    // The surface starts filled with the sprite pictures' transparent colour.
    static constexpr QRgb kKeyColour = 0xFFFF00FF;

    explicit Sprite(QWidget* parent = nullptr);

    // Draws a picture onto the surface at (0, 0), replacing what lies under it.
    void Draw(const QImage& picture);
    const QImage& surface() const { return surface_; }
    // The visible box: 49 x 50, or 49 x 60 while the king walks up.
    void SetBoxHeight(int height);

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage surface_;
};

}  // namespace game
