#pragma once
// Small helpers for the fixed layouts of the game's windows.

class QWidget;

namespace platform::ui {

// Moves a top-level window to the centre of the screen it is on.
void CenterOnScreen(QWidget* window);

}  // namespace platform::ui
