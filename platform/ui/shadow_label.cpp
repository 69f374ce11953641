// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ui/shadow_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace platform::ui {

// The label paints its caption in a single line, after a copy in the shadow colour moved towards
// the corner that position_ names. The setters store a field and ask for a repaint; those that
// change the space needed also go through Fit(), which follows sizeHint() while autoSize_ is on.
// Mouse tracking is on so that mouseMoved() is emitted with no button held.
ShadowLabel::ShadowLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    Fit();
}

void ShadowLabel::setText(const QString& text) {
    text_ = text;
    Fit();
    update();
}

void ShadowLabel::setColor(const QColor& color) {
    color_ = color;
    update();
}

void ShadowLabel::setShadowColor(const QColor& color) {
    shadowColor_ = color;
    update();
}

// A negative size counts as 0, for which paintEvent skips the shadow.
void ShadowLabel::setShadowSize(int size) {
    shadowSize_ = size < 0 ? 0 : size;
    Fit();
    update();
}

void ShadowLabel::setShadowPosition(ShadowPosition position) {
    position_ = position;
    update();
}

void ShadowLabel::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

// Switching it off keeps the size reached so far.
void ShadowLabel::setAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    Fit();
}

// An empty text is measured as one space, so the label keeps the height of a line.
QSize ShadowLabel::sizeHint() const {
    QFontMetrics fm(font());
    QSize text = fm.size(Qt::TextSingleLine, text_.isEmpty() ? QStringLiteral(" ") : text_);
    return text + QSize(shadowSize_, shadowSize_);
}

QPoint ShadowLabel::ShadowOffset() const {
    switch (position_) {
        case ShadowPosition::UpperLeft: return {-shadowSize_, -shadowSize_};
        case ShadowPosition::UpperRight: return {shadowSize_, -shadowSize_};
        case ShadowPosition::LowerLeft: return {-shadowSize_, shadowSize_};
        case ShadowPosition::LowerRight: return {shadowSize_, shadowSize_};
    }
    return {};
}

void ShadowLabel::Fit() {
    if (autoSize_) resize(sizeHint());
}

void ShadowLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    // Leave room for the shadow on the side it falls to.
    QPoint offset = ShadowOffset();
    // With LowerRight and size 2 a 100 by 20 label gives the caption 98 by 18 at the top left; the
    // shadow, moved by (2, 2), ends at the edges.
    QRect area = rect().adjusted(offset.x() < 0 ? shadowSize_ : 0, offset.y() < 0 ? shadowSize_ : 0,
                                 offset.x() > 0 ? -shadowSize_ : 0, offset.y() > 0 ? -shadowSize_ : 0);
    int flags = static_cast<int>(alignment_) | Qt::TextSingleLine;
    if (shadowSize_ > 0) {
        painter.setPen(shadowColor_);
        painter.drawText(area.translated(offset), flags, text_);
    }
    painter.setPen(color_);
    painter.drawText(area, flags, text_);
}

void ShadowLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
    QWidget::mousePressEvent(event);
}

void ShadowLabel::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved();
    QWidget::mouseMoveEvent(event);
}

// A new font changes the text's extent, so an auto-sized label is measured again.
void ShadowLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) Fit();
    QWidget::changeEvent(event);
}

}  // namespace platform::ui
