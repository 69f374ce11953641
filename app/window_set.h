#pragma once
// The program's long-lived windows, created once in their order and reused.

#include <memory>

#include "common/app_settings.h"

namespace game {
class TForm1;
class TCreditsForm;
class THelp;
class TNewGameForm;
class TGameStatusForm;
}  // namespace game

namespace app {

class WindowSet {
public:
    explicit WindowSet(vx::AppSettings& settings);
    ~WindowSet();

    game::TForm1& main() { return *form1_; }
    game::TCreditsForm& credits() { return *credits_; }
    game::THelp& help() { return *help_; }
    game::TNewGameForm& newGame() { return *newGame_; }
    game::TGameStatusForm& status() { return *status_; }

private:
    // Runs once, when the main window is first shown.
    void StartUp();

    vx::AppSettings& settings_;
    std::unique_ptr<game::TForm1> form1_;
    std::unique_ptr<game::TCreditsForm> credits_;
    std::unique_ptr<game::THelp> help_;
    std::unique_ptr<game::TNewGameForm> newGame_;
    std::unique_ptr<game::TGameStatusForm> status_;
};

}  // namespace app
