#include "platform/ui/fonts.h"

namespace platform::ui {

namespace {

QFont Liberation(int pixelSize) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

// 8 points on the 96 dpi screens the layout assumes.
QFont DialogFont() { return Liberation(11); }

QFont ArialFont(int pixelSize, bool bold) {
    QFont font = Liberation(pixelSize);
    font.setBold(bold);
    return font;
}

}  // namespace platform::ui
