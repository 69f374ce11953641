#include "app/window_set.h"

#include "game/CreditsF.h"
#include "game/GameStF.h"
#include "game/Napov.h"
#include "game/main_window.h"
#include "game/newgameF.h"
#include "shell/settings.h"

namespace app {

WindowSet::WindowSet(vx::AppSettings& settings) : settings_(settings) {
    form1_ = std::make_unique<game::TForm1>(settings_);
    credits_ = std::make_unique<game::TCreditsForm>(form1_.get(), [this](std::string_view name, QImage& image) {
        const auto& load = form1_->commands().loadBitmap;
        return load && load(name, image);
    });
    help_ = std::make_unique<game::THelp>(form1_.get());
    newGame_ = std::make_unique<game::TNewGameForm>(form1_.get());
    status_ = std::make_unique<game::TGameStatusForm>(form1_->match().statusDialog(), *newGame_, form1_.get());
    form1_->help = help_.get();
    form1_->SetMatchDialogs(newGame_.get(), status_.get());
    form1_->commands().firstShow = [this] { StartUp(); };
    form1_->commands().credits = [this] { credits_->exec(); };
}

WindowSet::~WindowSet() {
    // The dialogs are children of the main window: release them first.
    status_.reset();
    newGame_.reset();
    help_.reset();
    credits_.reset();
}

void WindowSet::StartUp() {
    shell::ResolveAplDir();
    shell::LoadSettings(settings_);
    form1_->SetStatus("");
}

}  // namespace app
