// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/window_set.h"

#include "game/CreditsF.h"
#include "game/GameStF.h"
#include "game/Napov.h"
#include "game/main_window.h"
#include "game/newgameF.h"
#include "archive/vxk_loaders.h"
#include "shell/NastForm.h"
#include "shell/Oprog.h"
#include "shell/VXForms.h"
#include "shell/VXNet.h"
#include "shell/settings.h"
#include "shell/statistics.h"
#include "shell/statistics_form.h"

namespace app {

// Builds the main window and its dialogs, then joins them by filling the main window's command
// table with lambdas that open dialogs, load pictures, play sounds and store player choices. The
// main window comes first because the others take it as parent, and newGame_ precedes status_,
// which receives a reference to it. The loading window gets this object as its StartupHost, whose
// methods stand at the end. The lambdas capture this, so the object must stay in place while the
// windows live.
WindowSet::WindowSet(vx::AppSettings& settings) : settings_(settings) {
    form1_ = std::make_unique<game::TForm1>(settings_);
    loading_ = std::make_unique<shell::TLoadingForm>(settings_, sounds_, static_cast<shell::StartupHost&>(*this),
                                                     form1_.get());
    // loadBitmap is assigned only further down, so the lambda looks it up at each call instead of
    // copying it now; while it is unset the result is false.
    credits_ = std::make_unique<game::TCreditsForm>(form1_.get(), [this](std::string_view name, QImage& image) {
        const auto& load = form1_->commands().loadBitmap;
        return load && load(name, image);
    });
    help_ = std::make_unique<game::THelp>(form1_.get());
    about_ = std::make_unique<shell::TAbout>(form1_.get());
    config_ = std::make_unique<shell::TConfigForm>(settings_, sounds_, form1_.get());
    newGame_ = std::make_unique<game::TNewGameForm>(form1_.get());
    status_ = std::make_unique<game::TGameStatusForm>(form1_->match().statusDialog(), *newGame_, form1_.get());
    form1_->help = help_.get();
    form1_->SetMatchDialogs(newGame_.get(), status_.get());
    game::MainWindowCommands& commands = form1_->commands();
    // Modal over the main window; the loading window's timer runs the sequence.
    commands.firstShow = [this] { loading_->open(); };
    // The players' choice is read once the start-up has loaded the settings.
    QObject::connect(loading_.get(), &QDialog::accepted, loading_.get(), [this] {
        // This becomes the baseline that savePlayers compares with, so a choice left as loaded is
        // not written back.
        storedPlayers_ = shell::LoadPlayerChoice();
        newGame_->SetChoice(storedPlayers_);
    });
    // Only a changed choice is written: two people who never chose leave the hive as it was.
    commands.savePlayers = [this](const vx::PlayerChoice& players) {
        if (players == storedPlayers_) return;
        shell::SavePlayerChoice(players);
        // Moves the baseline forward: saving the same choice twice writes once.
        storedPlayers_ = players;
    };
    commands.playSound = [this](std::string_view file) { sounds_.Play(file); };
    commands.loadBitmap = [](std::string_view name, QImage& image) {
        return VXK_LoadAnyBitmap(std::string(name), image);
    };
    commands.loadPicture = [](std::string_view name, QImage& image) {
        return VXK_LoadPicture(std::string(name), image);
    };
    commands.credits = [this] { credits_->exec(); };
    commands.settings = [this] { shell::RunSettingsCommand(*config_); };
    commands.about = [this] { shell::Oprogramu1Click(*about_); };
    commands.catalogue = [] { shell::JinproduktyZANTOSoftware1Click(); };
    commands.zantoText = [] { shell::OZANTOSoftware1Click(); };
    commands.contactText = [] { shell::Jakkontaktovatautory1Click(); };
    commands.licenceText = [] { shell::Licennujednn1Click(); };
    commands.thanksText = [] { shell::Podkovn1Click(); };
    commands.webPage = [] { shell::ZantoSoftwarenastiWWW1Click(); };
    statistics_ = std::make_unique<shell::TStatisticsForm>(form1_.get());
    commands.statistics = [this] { shell::RunStatisticsCommand(*statistics_); };
    // Each finished match is counted as soon as its result is known.
    form1_->match().SetMatchEndHandler([](const vx::PlayerChoice& players, int round1, int round2) {
        shell::RecordMatch({players, round1, round2});
    });
}

// Resets run in reverse order of creation, so status_ goes before the newGame_ it refers to. A
// deleted QObject leaves its parent's child list; were form1_ deleted first, it would delete its
// child dialogs itself and the unique_ptrs would delete them again. form1_ goes last, with the
// members.
WindowSet::~WindowSet() {
    // The dialogs are children of the main window: release them first.
    statistics_.reset();
    status_.reset();
    newGame_.reset();
    config_.reset();
    about_.reset();
    help_.reset();
    credits_.reset();
    loading_.reset();
}

void WindowSet::CloseMainWindow() { form1_->close(); }
void WindowSet::ClearStatusLine() { form1_->SetStatus(""); }
void WindowSet::SetTitlePicture(const QImage& picture) { form1_->Image1->SetPicture(picture); }
void WindowSet::SetCreditsPicture(const QImage& picture) { credits_->Image->SetPicture(picture); }

}  // namespace app
