// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Whether the system offers a wave output to play through.

namespace sound {

// True when OpenAL lists a playback device other than its silent "No Output".
bool SystemHasWaveOutput();

}  // namespace sound
