// Kvarelo: the program entry.

#include <QApplication>

#include "app/message_dialogs.h"
#include "app/window_set.h"
#include "common/app_settings.h"
#include "game/main_window.h"
#include "platform/ui/fonts.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kvarelo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kvarelo"));
    QApplication::setFont(platform::ui::DialogFont());

    app::MessageDialogPresenter presenter;
    vx::ScopedPresenter reports(presenter);

    vx::AppSettings settings;
    app::WindowSet windows(settings);
    windows.main().show();
    return QApplication::exec();
}
