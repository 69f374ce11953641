// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/media_names.h"

#include "game/effects.h"

namespace game::media {

// Joins a fixed directory, a prefix, a decimal frame number and an extension into the relative
// names of numbered picture and speech files. The two list functions run these same builders over
// their frame ranges and add the header's constants, so a name in a list is spelled exactly as a
// single call spells it. The builders check no range: a frame outside the documented one still
// gives a name.
std::string KingWalk(std::string_view prefix, int frame) {
    return "Gfxdata\\kral\\" + std::string(prefix) + std::to_string(frame) + ".bmp";
}

std::string KingDeath(int frame) { return "GFXDATA\\KRAL\\DEATH" + std::to_string(frame) + ".bmp"; }

// A direction above zero picks "p", zero or less picks "l": Ogre(-1, "bum2") gives
// GFXDATA\OGRE\olbum2.bmp.
std::string Ogre(int direction, std::string_view what) {
    return std::string("GFXDATA\\OGRE\\o") + (direction > 0 ? "p" : "l") + std::string(what) + ".bmp";
}

std::string CreditsKing(std::string_view prefix, int frame) {
    return "Gfxdata\\kral\\" + std::string(prefix) + std::to_string(frame) + ".bmp";
}

std::string CreditsOgre(std::string_view prefix, int frame) {
    return "Gfxdata\\ogre\\" + std::string(prefix) + std::to_string(frame) + ".bmp";
}

std::string KingRemark(int soundStyle, int number) {
    return std::string(soundStyle == 2 ? "SFXDATA\\SPEECH\\KRALb" : "SFXDATA\\SPEECH\\KRAL") +
           std::to_string(number) + ".WAV";
}

std::vector<std::string> AllPictures() {
    std::vector<std::string> names = {kBoard, kLogo, kCredits, kKingAtRest, kPatch};
    for (const char* n : kWallFrames) names.emplace_back(n);
    for (const char* n : kSmashFrames) names.emplace_back(n);
    // Eight prefixes with four frames each add 32 names.
    for (const char* prefix : kWalkPrefixes)
        for (int f = 1; f <= 4; ++f) names.push_back(KingWalk(prefix, f));
    for (int f = 1; f <= 5; ++f) names.push_back(KingDeath(f));
    for (int direction : {+1, -1}) {
        for (int f = 1; f <= 4; ++f) names.push_back(Ogre(direction, std::to_string(f)));
        for (int f = 1; f <= 3; ++f) names.push_back(Ogre(direction, "bum" + std::to_string(f)));
    }
    // The list may repeat a name: "kl" and "kp" came in with the walking frames already, and both
    // builders use the same directory.
    for (const char* prefix : {"kl", "kp"})
        for (int f = 1; f <= 4; ++f) names.push_back(CreditsKing(prefix, f));
    for (const char* prefix : {"ol", "op"})
        for (int f = 1; f <= 4; ++f) names.push_back(CreditsOgre(prefix, f));
    return names;
}

std::vector<std::string> AllSounds() {
    std::vector<std::string> names = {std::string(SoundFileName(GameSound::Wall)),
                                      std::string(SoundFileName(GameSound::Error)), kOgreShows, kOgreBlow, kDeath};
    // Style 1 stands here for every style other than 2, since KingRemark tells only 2 apart.
    for (int style : {1, 2})
        for (int n = 1; n <= 4; ++n) names.push_back(KingRemark(style, n));
    return names;
}

}  // namespace game::media
