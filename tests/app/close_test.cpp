// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Closing the main window ends the program, also from inside a nested wait.
// Its own program: quitting ends every event loop of the process.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "app/window_set.h"
#include "game/main_window.h"
#include "tests/app/game_modules.h"
#include "tests/support/modal_script.h"
#include "tests/support/temp_dirs.h"

namespace {

TEST(MainWindowClose, EndsTheProgramFromInsideAWallAnimation) {
    testsupport::ScopedXdgHome home;
    testsupport::TempDir data;
    apptest::CopyGameArchives(data.path());
    testsupport::ScopedCurrentDir cwd(data.path());
    apptest::ScopedGameModules modules;
    vx::AppSettings settings;
    app::WindowSet windows(settings);
    game::TForm1& form = windows.main();
    std::optional<testsupport::ModalScript> script;

    bool clickReturned = false;
    QTimer::singleShot(100, &form, [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return windows.loading().result() == QDialog::Accepted; }, 20000));
        script.emplace();
        script->Then([](QWidget* w) { testsupport::PressKey(w, Qt::Key_Return); });
        script->Then([](QWidget* w) { testsupport::PressKey(w, Qt::Key_Return); });
        form.Novhra1Click();
        ASSERT_TRUE(settings.Animation);
        // Close while the click waits between the wall's frames.
        QTimer::singleShot(250, &form, [&form] { form.close(); });
        QTest::mouseClick(form.Image1, Qt::LeftButton, {}, QPoint(26, 26));
        clickReturned = true;
    });
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] { QApplication::exit(7); });
    watchdog.start(10000);
    form.show();
    int code = QApplication::exec();
    EXPECT_EQ(code, 0);  // not the watchdog
    EXPECT_TRUE(clickReturned);
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
