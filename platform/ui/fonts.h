#pragma once
// Fonts that stand in for the ones the windows were laid out with:
// Liberation Sans has the metrics of Arial and stands in for both Arial and
// MS Sans Serif.

#include <QFont>

namespace platform::ui {

// MS Sans Serif, 8 point: the windows' normal text.
QFont DialogFont();
// Arial at a size in pixels.
QFont ArialFont(int pixelSize, bool bold = false);

}  // namespace platform::ui
