// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The names of the pictures and sounds the game's windows load, written as
// the game asks for them (lookup ignores their letter case).

#include <string>
#include <string_view>
#include <vector>

namespace game::media {

inline constexpr const char* kBoard = "GfxData\\P116.bmp";
inline constexpr const char* kLogo = "gfxdata\\logo.bmp";
inline constexpr const char* kCredits = "GfxData\\credits.bmp";
inline constexpr const char* kWallFrames[3] = {"Gfxdata\\zed\\zed1.bmp", "Gfxdata\\zed\\zed2.bmp",
                                              "Gfxdata\\zed\\zed3.bmp"};
inline constexpr const char* kKingAtRest = "Gfxdata\\kral\\Kd3.bmp";
inline constexpr const char* kPatch = "GFXDAta\\p216.bmp";
// The wall being smashed: the building frames in reverse order.
inline constexpr const char* kSmashFrames[2] = {"GFXDATA\\zed\\zed2.bmp", "GFXDATA\\zed\\zed1.bmp"};

// The king walking: prefix ("kl", "kpn", ...) and frame 1..4.
std::string KingWalk(std::string_view prefix, int frame);
// The king dying, frames 1..5.
std::string KingDeath(int frame);
// The ogre of the end-of-round scene: direction +1 right, -1 left; what is
// a walking frame "1".."4" or a blow "bum1".."bum3".
std::string Ogre(int direction, std::string_view what);
// The running king and ogre of the credits: "kl"/"kp", "ol"/"op", frame 1..4.
std::string CreditsKing(std::string_view prefix, int frame);
std::string CreditsOgre(std::string_view prefix, int frame);

// The prefixes of the king's eight walking directions.
inline constexpr const char* kWalkPrefixes[8] = {"kln", "kl", "kld", "kn", "kd", "kpn", "kp", "kpd"};

inline constexpr const char* kOgreShows = "SFXDATA\\SFX\\ogreshw2.WAV";
inline constexpr const char* kOgreBlow = "SFXDATA\\SFX\\ogrebum.WAV";
inline constexpr const char* kDeath = "SFXDATA\\SFX\\death.WAV";
// The king's remarks: style 2 the "KRALb" set, any other the "KRAL" set; 1..4.
std::string KingRemark(int soundStyle, int number);

// Every picture and sound the game's windows ask for.
std::vector<std::string> AllPictures();
std::vector<std::string> AllSounds();

}  // namespace game::media
