// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// The windows as the window system sees them: the titles it is given, where
// the dialogs come up, and what the window manager lets the user do.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "common/app_settings.h"
#include "game/Napov.h"
#include "game/newgameF.h"
#include "shell/NastForm.h"
#include "shell/Oprog.h"
#include "shell/loadform.h"
#include "tests/app/game_modules.h"
#include "tests/support/report_recorder.h"
#include "tests/support/temp_dirs.h"
#include "tests/x11/x11_session.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << "(" << p.x() << ", " << p.y() << ")"; }
QT_END_NAMESPACE

namespace {

class WindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!x11test::available) GTEST_SKIP() << "needs Xvfb, openbox, xprop and xdotool";
    }
};

// The game program itself in a directory of its own.
class GameProgram {
public:
    explicit GameProgram(bool withArchives) {
        if (withArchives) apptest::CopyGameArchives(dir_.path());
        game_.setWorkingDirectory(QString::fromStdString(dir_.str()));
        game_.start(QStringLiteral(KVR_GAME_BINARY), {});
    }
    ~GameProgram() {
        if (game_.state() != QProcess::NotRunning) {
            game_.kill();
            game_.waitForFinished(5000);
        }
    }
    QProcess& process() { return game_; }

private:
    testsupport::ScopedXdgHome home_;
    testsupport::TempDir dir_;
    QProcess game_;
};

TEST_F(WindowSystemTest, EachWindowOfTheGameGetsItsOwnCaptionAlone) {
    GameProgram game(true);
    ASSERT_TRUE(x11test::WaitForTitle(QStringLiteral("Kvarelo 2.10"))) << x11test::Titles().join(" | ").toStdString();
    // The loading window has closed: only the main window is left.
    ASSERT_TRUE(QTest::qWaitFor([] { return x11test::ClientWindows().size() == 1; }, 10000));
    struct Step {
        const char* key;
        const char* title;
    };
    QString focused = QStringLiteral("Kvarelo 2.10");
    for (const Step& step : {Step{"ctrl+m", "Nastavení"}, Step{"Escape", "Kvarelo 2.10"}, Step{"F2", "Nová hra"},
                             Step{"Return", "Počáteční stav"}}) {
        // A key pressed before the window manager hands over the focus goes nowhere.
        EXPECT_TRUE(x11test::WaitForActiveTitle(focused)) << step.key;
        focused = QString::fromUtf8(step.title);
        x11test::Key(step.key);
        EXPECT_TRUE(x11test::WaitForTitle(QString::fromUtf8(step.title)))
            << step.key << ": " << x11test::Titles().join(" | ").toStdString();
    }
}

// What a window asks of the window manager's frame, and what the window
// manager then lets the user do.
enum Buttons : unsigned { kCloseOnly = 0, kMinimise = 1, kNoClose = 2 };

// One part of _MOTIF_WM_HINTS (functions or decorations): whether it asks
// for the given bit. With the "all" bit it asks for every bit it does not
// name; without its flag it leaves the choice to the window manager.
enum class Motif { kAsked, kRefused, kUnsaid };
Motif MotifField(const QStringList& hints, int field, unsigned flag, unsigned bit) {
    const unsigned flags = hints.value(0).toUInt(nullptr, 16);
    const unsigned value = hints.value(field).toUInt(nullptr, 16);
    if (!(flags & flag)) return Motif::kUnsaid;
    return ((value & 1u) ? !(value & bit) : (value & bit) != 0) ? Motif::kAsked : Motif::kRefused;
}

// A fixed window: no maximise and no resizing, a minimise button only where
// it is asked for, and a close box unless closing is refused.
void ExpectFixedFrame(const QString& id, const std::string& name, unsigned buttons) {
    const QStringList hints = x11test::Property(id, "_MOTIF_WM_HINTS").split(QStringLiteral(", "));
    ASSERT_EQ(hints.size(), 5) << name;
    enum : unsigned { kFunctions = 1, kDecorations = 2 };
    enum : unsigned { kFuncResize = 2, kFuncMinimise = 8, kFuncMaximise = 16, kFuncClose = 32 };
    enum : unsigned { kDecorResize = 4, kDecorTitle = 8, kDecorMinimise = 32, kDecorMaximise = 64 };
    // Functions not given are all offered; the window managers draw the
    // buttons of the functions offered.
    const auto offers = [&](unsigned bit) { return MotifField(hints, 1, kFunctions, bit) != Motif::kRefused; };
    const auto decorates = [&](unsigned bit) { return MotifField(hints, 2, kDecorations, bit) == Motif::kAsked; };
    const bool minimise = (buttons & kMinimise) != 0;
    EXPECT_EQ(MotifField(hints, 2, kDecorations, kDecorTitle), Motif::kAsked) << name;
    EXPECT_FALSE(offers(kFuncResize)) << name;
    EXPECT_FALSE(decorates(kDecorResize)) << name;
    EXPECT_FALSE(offers(kFuncMaximise)) << name;
    EXPECT_FALSE(decorates(kDecorMaximise)) << name;
    EXPECT_EQ(offers(kFuncMinimise), minimise) << name;
    EXPECT_EQ(decorates(kDecorMinimise), minimise) << name;
    EXPECT_EQ(offers(kFuncClose), !(buttons & kNoClose)) << name;

    const QString actions = x11test::Property(id, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_TRUE(actions.contains("_NET_WM_ACTION_MOVE")) << name << ": " << actions.toStdString();
    for (const char* refused : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        EXPECT_FALSE(actions.contains(refused)) << name << ": " << refused;
}

bool Framed(const QString& id) {
    return !id.isEmpty() && !x11test::Property(id, "_NET_FRAME_EXTENTS").isEmpty() &&
           !x11test::Property(id, "_NET_WM_ALLOWED_ACTIONS").isEmpty();
}

TEST_F(WindowSystemTest, TheGamesFixedWindowsOfferNoMaximiseAndOnlyTheirOwnButtons) {
    GameProgram game(true);
    ASSERT_TRUE(x11test::WaitForTitle(QStringLiteral("Kvarelo 2.10"))) << x11test::Titles().join(" | ").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([] { return x11test::ClientWindows().size() == 1; }, 10000));
    QString focused = QStringLiteral("Kvarelo 2.10");
    struct Step {
        const char* key;    // opens the window; none for the main window
        const char* title;  // none: the key closed the dialog
        unsigned buttons;
    };
    for (const Step& step : {Step{nullptr, "Kvarelo 2.10", kMinimise}, Step{"ctrl+m", "Nastavení", kCloseOnly},
                             Step{"Escape", nullptr, 0}, Step{"F2", "Nová hra", kCloseOnly},
                             Step{"Return", "Počáteční stav", kNoClose}}) {
        if (step.key) {
            EXPECT_TRUE(x11test::WaitForActiveTitle(focused)) << step.key;
            x11test::Key(step.key);
        }
        focused = QString::fromUtf8(step.title ? step.title : "Kvarelo 2.10");
        if (!step.title) {
            ASSERT_TRUE(QTest::qWaitFor([] { return x11test::ClientWindows().size() == 1; }, 10000)) << step.key;
            continue;
        }
        const QString title = QString::fromUtf8(step.title);
        QString id;
        ASSERT_TRUE(QTest::qWaitFor([&] { return Framed(id = x11test::WindowWithTitle(title)); }, 10000))
            << step.title << ": " << x11test::Titles().join(" | ").toStdString();
        ExpectFixedFrame(id, step.title, step.buttons);
    }
}

TEST_F(WindowSystemTest, TheErrorBoxIsCaptionedErrorAlone) {
    GameProgram game(false);  // no archives: the start-up fails with a message
    ASSERT_TRUE(x11test::WaitForTitle(QStringLiteral("Error"))) << x11test::Titles().join(" | ").toStdString();
    // The box takes its key, and the failed start-up ends the program.
    EXPECT_TRUE(x11test::WaitForActiveTitle(QStringLiteral("Error")));
    x11test::Key("Return");
    EXPECT_TRUE(game.process().waitForFinished(10000));
}

QString WindowId(const QWidget& window) { return QString::number(window.winId(), 16).prepend("0x"); }

// Opens a dialog modally, runs look on it once the window manager has framed
// it, and closes it.
void ExecFramed(QDialog& dialog, const std::function<void()>& look) {
    QTimer::singleShot(0, &dialog, [&] {
        const QString id = WindowId(dialog);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return x11test::ClientWindows().contains(id) &&
                       !x11test::Property(id, "_NET_FRAME_EXTENTS").isEmpty();
            },
            5000));
        QTest::qWait(150);
        look();
        dialog.done(0);
    });
    dialog.exec();
}

TEST_F(WindowSystemTest, FixedDialogsComeUpCentredEveryTimeAndCannotBeResized) {
    testsupport::ScopedXdgHome home;
    testsupport::ReportRecorder reports;  // the buffers do not exist here
    vx::AppSettings settings = vx::DefaultAppSettings();
    shell::SoundBuffers sounds;
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.push_back(std::make_unique<shell::TConfigForm>(settings, sounds));
    dialogs.push_back(std::make_unique<game::TNewGameForm>());
    dialogs.push_back(std::make_unique<game::THelp>());
    dialogs.push_back(std::make_unique<shell::TAbout>());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (auto& dialog : dialogs) {
        const QString name = dialog->objectName();
        const QPoint centred(screen.x() + (screen.width() - dialog->width()) / 2,
                             screen.y() + (screen.height() - dialog->height()) / 2);
        for (int showing = 1; showing <= 2; ++showing) {
            ExecFramed(*dialog, [&] {
                EXPECT_EQ(dialog->geometry().topLeft(), centred) << name.toStdString() << " showing " << showing;
                ExpectFixedFrame(WindowId(*dialog), name.toStdString(), kCloseOnly);
            });
        }
    }
}

TEST_F(WindowSystemTest, ADialogRestoredByTheWindowManagerKeepsItsEdits) {
    testsupport::ScopedXdgHome home;
    testsupport::ReportRecorder reports;
    vx::AppSettings settings = vx::DefaultAppSettings();
    shell::SoundBuffers sounds;
    shell::TConfigForm form(settings, sounds);
    const QPoint placed = [&] {
        QPoint p;
        ExecFramed(form, [&] { p = form.geometry().topLeft(); });
        return p;
    }();
    ExecFramed(form, [&] {
        form.AnimaceCHB->setChecked(false);
        const QString id = WindowId(form);
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), id});
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.isMinimized(); }, 5000));
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), id});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isMinimized() && form.isVisible(); }, 5000));
        QTest::qWait(100);
        EXPECT_FALSE(form.AnimaceCHB->isChecked());
        EXPECT_EQ(form.geometry().topLeft(), placed);
    });
}

}  // namespace
