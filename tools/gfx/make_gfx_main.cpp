// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the game's pictures, or a contact sheet of pictures.
//
//   kvr_make_gfx OUTDIR
//   kvr_make_gfx --contact-sheet SHEET.png DIR

#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>
#include <QString>

#include "tools/gfx/contact_sheet.h"
#include "tools/gfx/picture_set.h"

namespace {

// Runs the picture tool from the command line: it saves a contact sheet of one folder, or draws
// the pictures of the game's list and writes them below an output folder. main picks the mode from
// the arguments and leaves through Usage with status 2 when they do not fit, or through Fail with
// status 1 when the work fails. A writing run ends at the first failure, so pictures written
// before it stay on disk.
int Usage() {
    std::fputs("usage: kvr_make_gfx OUTDIR\n"
               "       kvr_make_gfx --contact-sheet SHEET.png DIR\n",
               stderr);
    return 2;
}

int Fail(const QString& text) {
    std::fprintf(stderr, "kvr_make_gfx: %s\n", text.toLocal8Bit().constData());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Drawing needs fonts but no screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The platform must be set before this object is made, since Qt picks it here; the 0 passed to
    // setenv keeps one the caller has already chosen.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);

    if (!args.isEmpty() && args[0] == "--contact-sheet") {
        if (args.size() != 3) return Usage();
        QString error;
        const QImage sheet = kvrgfx::RenderContactSheet(args[2], error);
        if (sheet.isNull()) return Fail(error);
        if (!sheet.save(args[1], "PNG")) return Fail("cannot write " + args[1]);
        return 0;
    }
    if (args.size() != 1 || args[0].startsWith("-")) return Usage();

    for (const kvrgfx::PictureEntry& entry : kvrgfx::AllPictures()) {
        const QImage image = entry.draw();
        if (image.size() != entry.size)
            return Fail(QString("%1 came out %2 x %3").arg(entry.path).arg(image.width()).arg(image.height()));
        QString error;
        if (!kvrgfx::WritePicture(entry, image, args[0], error)) return Fail(error);
    }
    return 0;
}
