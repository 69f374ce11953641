// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

// Kvarelo: the program entry.

#include <QApplication>

#include "app/game_icon.h"
#include "app/message_dialogs.h"
#include "archive/vxkomp.h"
#include "shell/VXNet.h"
#include "sound/vxsound_layer.h"
#include "app/window_set.h"
#include "common/app_settings.h"
#include "game/main_window.h"
#include "platform/ui/fonts.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kvarelo"));
    QApplication::setDesktopFileName(QStringLiteral("org.example.Kvarelo"));
    QApplication::setWindowIcon(app::GameIcon());
    // KVARELO_EXIT_AFTER_START=1: close the game as soon as its start-up has
    // finished; the exit code is 0 only when the start-up succeeded. Reports
    // go to standard error instead of message boxes.
    const bool exitAfterStart = qEnvironmentVariableIntValue("KVARELO_EXIT_AFTER_START") == 1;
    QApplication::setFont(platform::ui::DialogFont());

    app::MessageDialogPresenter presenter;
    vx::StderrPresenter console;  // no one answers dialogs in a check run
    vx::ScopedPresenter reports(exitAfterStart ? static_cast<vx::ReportPresenter&>(console) : presenter);

    VXK_ModuleStart();
    Vxs_ModuleStart();
    shell::VXNet_ModuleStart();
    int result = 0;
    {
        vx::AppSettings settings;
        app::WindowSet windows(settings);
        if (exitAfterStart)
            QObject::connect(&windows.loading(), &QDialog::accepted, &windows.main(), &QWidget::close,
                             Qt::QueuedConnection);
        windows.main().show();
        result = QApplication::exec();
        const bool started = windows.loading().result() == QDialog::Accepted && !windows.loading().aborted;
        if (exitAfterStart && !started) result = 1;
    }
    if (Vxs_IsInitialized()) Vxs_deinit();
    Vxs_ModuleEnd();
    VXK_ModuleEnd();
    return result;
}
