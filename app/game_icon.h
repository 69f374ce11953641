// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The game's icon for every window, in the sizes the desktop icons come in.

#include <QIcon>

namespace app {

QIcon GameIcon();

}  // namespace app
