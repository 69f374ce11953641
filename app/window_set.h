// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program's long-lived windows, created once in their order and reused.

#include <memory>

#include "common/app_settings.h"
#include "common/players.h"
#include "shell/loadform.h"

namespace game {
// Owns the program's windows from construction to destruction and lends them out by reference. The
// accessors dereference their pointers unchecked, relying on the constructor to fill each one.
class TForm1;
class TCreditsForm;
class THelp;
class TNewGameForm;
class TGameStatusForm;
}  // namespace game

namespace shell {
class TAbout;
class TConfigForm;
class TStatisticsForm;
}  // namespace shell

namespace app {

// The base is private, so other code cannot treat this as a StartupHost; the constructor makes the
// conversion itself for the loading window.
class WindowSet : private shell::StartupHost {
public:
    explicit WindowSet(vx::AppSettings& settings);
    // Defined in the source file because unique_ptr needs the complete window types to delete
    // them.
    ~WindowSet();

    game::TForm1& main() { return *form1_; }
    shell::TLoadingForm& loading() { return *loading_; }
    shell::SoundBuffers& sounds() { return sounds_; }
    game::TCreditsForm& credits() { return *credits_; }
    game::THelp& help() { return *help_; }
    shell::TAbout& about() { return *about_; }
    shell::TConfigForm& config() { return *config_; }
    game::TNewGameForm& newGame() { return *newGame_; }
    game::TGameStatusForm& status() { return *status_; }
    shell::TStatisticsForm& statistics() { return *statistics_; }

private:
    // StartupHost
    void CloseMainWindow() override;
    void ClearStatusLine() override;
    void SetTitlePicture(const QImage& picture) override;
    void SetCreditsPicture(const QImage& picture) override;

    // Held by reference: the caller's settings must outlive this object.
    vx::AppSettings& settings_;
    vx::PlayerChoice storedPlayers_;
    // Declared before the windows, and so destroyed after them, because the loading and settings
    // dialogs are built with a reference to it.
    shell::SoundBuffers sounds_;
    std::unique_ptr<game::TForm1> form1_;
    std::unique_ptr<shell::TLoadingForm> loading_;
    std::unique_ptr<game::TCreditsForm> credits_;
    std::unique_ptr<game::THelp> help_;
    std::unique_ptr<shell::TAbout> about_;
    std::unique_ptr<shell::TConfigForm> config_;
    std::unique_ptr<game::TNewGameForm> newGame_;
    std::unique_ptr<game::TGameStatusForm> status_;
    std::unique_ptr<shell::TStatisticsForm> statistics_;
};

}  // namespace app
