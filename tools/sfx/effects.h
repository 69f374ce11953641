// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The game's synthesised sounds and where they go below the output folder.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace sfx {

// Effects, unscaled; SynthesisedSounds() sets their level.
std::vector<float> RenderWallPlaced();    // stone block set down
std::vector<float> RenderRefusedClick();  // soft buzz
std::vector<float> RenderOgreAppears();   // deep growl
std::vector<float> RenderOgreBlow();      // club on stone
std::vector<float> RenderKingDies();      // falling groan

struct SynthSound {
    std::string_view path;  // relative, "/" between folders
    std::vector<std::int16_t> (*render)();
};

// Music and effects, each rendered at its final level, ready for EncodeWav.
std::span<const SynthSound> SynthesisedSounds();

}  // namespace sfx
