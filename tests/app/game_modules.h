// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program's modules as the entry starts them, over an application
// directory that holds copies of the built archives.

#include <gtest/gtest.h>

#include <QDialog>
#include <QtTest/QTest>
#include <filesystem>

#include "app/window_set.h"
#include "archive/vxkomp.h"
#include "game/main_window.h"
#include "shell/loadform.h"
#include "common/apl_dir.h"
#include "shell/VXNet.h"
#include "sound/vxsound_layer.h"

namespace apptest {

inline void CopyGameArchives(const std::filesystem::path& dir) {
    for (const char* name : {"Kvr2.vxk", "Kvr2SFX.vxk", "Zanto.VXK", "VXAbout.VXK"})
        std::filesystem::copy_file(std::filesystem::path(KVR_DATA_DIR) / name, dir / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

// Starts the archive and sound modules in the current directory; ends them.
class ScopedGameModules {
public:
    ScopedGameModules() {
        vx::SetAplDir(std::filesystem::current_path().string());
        VXK_ModuleStart();
        Vxs_ModuleStart();
        shell::VXNet_ModuleStart();
    }
    ~ScopedGameModules() {
        if (Vxs_IsInitialized()) Vxs_deinit();
        Vxs_ModuleEnd();
        VXK_ModuleEnd();
    }
    ScopedGameModules(const ScopedGameModules&) = delete;
    ScopedGameModules& operator=(const ScopedGameModules&) = delete;
};

// Shows the main window, waits until the loading window has run the start-up
// sequence, and gives the main window the focus back (the offscreen platform
// does not after a modal window).
inline void ShowAndStart(app::WindowSet& windows) {
    game::TForm1& form = windows.main();
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(QTest::qWaitFor([&windows] { return windows.loading().result() == QDialog::Accepted; }, 20000));
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
}

}  // namespace apptest
