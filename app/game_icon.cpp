// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/game_icon.h"

namespace app {

QIcon GameIcon() {
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/ui/ICON_%1.PNG").arg(size), QSize(size, size));
    return icon;
}

}  // namespace app
