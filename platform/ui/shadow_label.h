// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A transparent label whose caption can be drawn with a drop shadow of its
// own colour, size and position, as the label components of the window
// toolkit the game was designed with draw it.

#include <QColor>
#include <QString>
#include <QWidget>

namespace platform::ui {

class ShadowLabel : public QWidget {
    Q_OBJECT

public:
    enum class ShadowPosition { UpperLeft, UpperRight, LowerLeft, LowerRight };

    explicit ShadowLabel(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    void setColor(const QColor& color);
    QColor color() const { return color_; }
    void setShadowColor(const QColor& color);
    QColor shadowColor() const { return shadowColor_; }
    // 0 draws no shadow.
    void setShadowSize(int size);
    int shadowSize() const { return shadowSize_; }
    void setShadowPosition(ShadowPosition position);
    void setAlignment(Qt::Alignment alignment);
    // Grows or shrinks to the text (with its shadow) after every change.
    void setAutoSize(bool autoSize);

    QSize sizeHint() const override;

signals:
    void clicked();
    void mouseMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPoint ShadowOffset() const;
    void Fit();

    QString text_;
    QColor color_ = Qt::black;
    QColor shadowColor_ = Qt::gray;
    int shadowSize_ = 1;
    ShadowPosition position_ = ShadowPosition::LowerRight;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
    bool autoSize_ = true;
};

}  // namespace platform::ui
