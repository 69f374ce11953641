// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Fonts that stand in for the ones the windows were laid out with:
// Liberation Sans has the metrics of Arial and stands in for both Arial and
// MS Sans Serif.

#include <QFont>

namespace platform::ui {

// MS Sans Serif, 8 point: the windows' normal text.
QFont DialogFont();
// Arial whose character cell (ascent and descent) is pixelHeight pixels
// high, as the layouts give the heights of their captions.
QFont ArialFont(int pixelHeight, bool bold = false);

}  // namespace platform::ui
