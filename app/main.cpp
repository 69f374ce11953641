// Kvarelo: the program entry.

#include <QApplication>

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
    QApplication::setApplicationDisplayName(QStringLiteral("Kvarelo"));
    QApplication::setFont(platform::ui::DialogFont());

    app::MessageDialogPresenter presenter;
    vx::ScopedPresenter reports(presenter);

    VXK_ModuleStart();
    Vxs_ModuleStart();
    shell::VXNet_ModuleStart();
    int result = 0;
    {
        vx::AppSettings settings;
        app::WindowSet windows(settings);
        windows.main().show();
        result = QApplication::exec();
    }
    if (Vxs_IsInitialized()) Vxs_deinit();
    Vxs_ModuleEnd();
    VXK_ModuleEnd();
    return result;
}
