// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/gfx/contact_sheet.h"

#include <algorithm>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFontMetrics>
#include <QPainter>

#include "tools/gfx/canvas.h"

namespace kvrgfx {

namespace {

// Turns the pictures below a folder into one labelled sheet. File names are found and sorted
// first, then each readable file is enlarged and kept in a Cell. One pass over the cells gives
// them their places and finds the size of the sheet, and a second pass paints them there. The
// layout reserves the label room that the painting relies on, so the gap and label height must
// suit both passes.
constexpr int kScale = 2;
constexpr int kMaxWidth = 2600;
constexpr int kGap = 14;
constexpr int kLabelHeight = 18;

struct Cell {
    QString name;
    QImage image;
    QPoint at;
};

// Case-insensitive, with runs of digits compared by value (ICON_16 before
// ICON_128).
bool NaturalLess(const QString& a, const QString& b) {
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            int ei = i, ej = j;
            while (ei < a.size() && a[ei].isDigit()) ++ei;
            while (ej < b.size() && b[ej].isDigit()) ++ej;
            // A run too long for 64 bits converts to 0, because toULongLong returns 0 when it
            // fails.
            const qulonglong na = a.mid(i, ei - i).toULongLong(), nb = b.mid(j, ej - j).toULongLong();
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
            continue;
        }
        const QChar ca = a[i].toLower(), cb = b[j].toLower();
        if (ca != cb) return ca < cb;
        ++i;
        ++j;
    }
    // At least one name is used up here, so the one with text left sorts later: "a" before "a1".
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    // Names that differ just in case or leading zeros, such as a01 and a1, still get a fixed
    // order.
    return a < b;
}

}  // namespace

QStringList FindPictures(const QString& folder) {
    QStringList found;
    const QString dir = QDir(folder).absolutePath();  // relativeFilePath wants both sides alike
    const QDir root(dir);
    QDirIterator it(dir, {"*.bmp", "*.BMP", "*.png", "*.PNG", "*.jpg", "*.JPG", "*.jpeg", "*.JPEG"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) found << root.relativeFilePath(it.next());
    found.removeDuplicates();
    std::sort(found.begin(), found.end(), NaturalLess);
    return found;
}

QImage RenderContactSheet(const QString& dir, QString& error) {
    std::vector<Cell> cells;
    for (const QString& name : FindPictures(dir)) {
        QImage image(QDir(dir).filePath(name));
        // A file with a picture's ending that cannot be decoded is left out without an error.
        if (image.isNull()) continue;
        cells.push_back({name, Enlarge(image.convertToFormat(QImage::Format_ARGB32), kScale), {}});
    }
    if (cells.empty()) {
        error = "no pictures below " + dir;
        return {};
    }
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    const QFontMetrics fm(font);

    // Shelves: left to right, a new row when the next one does not fit.
    int x = kGap, y = kGap, rowHeight = 0, width = 0;
    for (Cell& c : cells) {
        // A label may be wider than its picture, and the cell takes the wider of the two so that
        // names do not run together.
        const int w = std::max(c.image.width(), fm.horizontalAdvance(c.name));
        // With x at 2014 a cell 586 wide still fits and one of 587 wraps. The test on x keeps an
        // oversized first cell from leaving an empty row above it.
        if (x > kGap && x + w > kMaxWidth) {
            x = kGap;
            y += rowHeight + kLabelHeight + kGap;
            rowHeight = 0;
        }
        c.at = {x, y};
        x += w + kGap;
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, c.image.height());
    }
    // The loop adds a row's height when the next row starts, so the last row is added here.
    const int height = y + rowHeight + kLabelHeight + kGap;

    QImage sheet(width, height, QImage::Format_ARGB32);
    sheet.fill(QColor(0x2B, 0x2B, 0x30));
    QPainter p(&sheet);
    p.setFont(font);
    for (const Cell& c : cells) {
        // A checkerboard shows where a picture is transparent.
        for (int j = 0; j < c.image.height(); j += 8)
            for (int i = 0; i < c.image.width(); i += 8)
                p.fillRect(c.at.x() + i, c.at.y() + j, std::min(8, c.image.width() - i), std::min(8, c.image.height() - j),
                           ((i + j) / 8) % 2 ? QColor(0x60, 0x60, 0x68) : QColor(0x48, 0x48, 0x50));
        p.drawImage(c.at, c.image);
        p.setPen(QColor(0xE0, 0xE0, 0xE8));
        // drawText takes the baseline, which lies 13 pixels below the picture and inside the label
        // height.
        p.drawText(c.at.x(), c.at.y() + c.image.height() + 13, c.name);
    }
    p.end();
    return sheet;
}

}  // namespace kvrgfx
