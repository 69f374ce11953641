// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/x11/x11_session.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

namespace x11test {

// Asks the X server about windows by running xprop and parsing what it prints, and sends keys by
// running xdotool. Run starts the tool and waits for it; the queries build on one another, from
// window ids through Property and Title to the title lists. The two waiting functions repeat such
// queries until the title shows up or the deadline passes. main sets this flag before the tests
// run.
bool available = false;

namespace {

QString Run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    // A tool that can't start or takes over five seconds gives the same empty text as one that
    // prints nothing; the callers read that as "not found".
    if (!process.waitForFinished(5000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

bool WindowManagerRunning() {
    return Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
        .contains(QLatin1String("window id"));
}

QStringList ClientWindows() {
    const QString out = Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
    QStringList windows;
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("0x[0-9a-f]+")).globalMatch(out))
        windows << m.captured();
    return windows;
}

QString Property(const QString& window, const char* property) {
    const QString out = Run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QString::fromLatin1(property)});
    // The first " = " ends xprop's own prefix, so a value that contains " = " itself stays whole.
    // _NET_WM_NAME(UTF8_STRING) = "Abc" gives "Abc" with its quotes, which Title strips.
    const int at = out.indexOf(QLatin1String(" = "));
    return at < 0 ? QString() : out.mid(at + 3).trimmed();
}

namespace {

QString Title(const QString& window) {
    QString name = Property(window, "_NET_WM_NAME");
    if (name.startsWith('"') && name.endsWith('"')) name = name.mid(1, name.size() - 2);
    return name;
}

}  // namespace

QStringList Titles() {
    QStringList titles;
    for (const QString& w : ClientWindows()) titles << Title(w);
    return titles;
}

QString WindowWithTitle(const QString& title) {
    // With duplicate titles the first window in the list wins.
    for (const QString& w : ClientWindows())
        if (Title(w) == title) return w;
    return {};
}

bool WaitForTitle(const QString& title, int milliseconds) {
    // The deadline is checked between queries, so a slow xprop can overrun it. With 0 milliseconds
    // no query is made and the result is false.
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (Titles().contains(title)) return true;
        QThread::msleep(50);
    }
    return false;
}

bool WaitForActiveTitle(const QString& title, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        const QString out = Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("0x[0-9a-f]+")).match(out);
        // Without a window id in the output, this pass counts as a miss and the loop tries again.
        if (m.hasMatch() && Title(m.captured()) == title) return true;
        QThread::msleep(50);
    }
    return false;
}

void Key(const char* key) { Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(key)}); }

}  // namespace x11test
