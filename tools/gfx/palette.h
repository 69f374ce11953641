// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The one palette of the game's pictures. Every material is a ramp of five
// shades: outline, dark, mid, light, highlight. No colour here is the
// sprites' key colour.

#include <array>

#include <QRgb>

namespace kvrgfx {

inline constexpr QRgb kKeyColour = 0xFFFF00FF;  // RGB(255, 0, 255)

using Ramp = std::array<QRgb, 5>;

namespace pal {

// Grass of the board, darkest first; grid lines between the squares.
inline constexpr std::array<QRgb, 6> kGrass = {0xFF1D4716, 0xFF2A6120, 0xFF377A29,
                                               0xFF4A9333, 0xFF67AE40, 0xFF8ECB58};
inline constexpr QRgb kGrid = 0xFF15300F;
inline constexpr QRgb kShadowDither = 0xFF0E1A0C;

inline constexpr Ramp kStoneWarm = {0xFF2A2522, 0xFF59514A, 0xFF7F766C, 0xFFA69C8F, 0xFFD2C8B7};
inline constexpr Ramp kStoneCool = {0xFF262C33, 0xFF4D5763, 0xFF707C88, 0xFF97A3AE, 0xFFC3CED5};
inline constexpr Ramp kStoneMoss = {0xFF232A1E, 0xFF4B5542, 0xFF6F7A60, 0xFF959F82, 0xFFBEC6A8};
inline constexpr QRgb kMortar = 0xFF35302C;
inline constexpr QRgb kMortarDeep = 0xFF221E1B;

inline constexpr Ramp kRobe = {0xFF3A0814, 0xFF781425, 0xFFAE1F31, 0xFFD6424B, 0xFFF07B70};
inline constexpr Ramp kCape = {0xFF230B33, 0xFF481A64, 0xFF6C2C8C, 0xFF9248B2, 0xFFB979D0};
inline constexpr Ramp kErmine = {0xFF5E5E6E, 0xFFB2B2C0, 0xFFE4E4EC, 0xFFF9F9FC, 0xFFFFFFFF};
inline constexpr Ramp kGold = {0xFF4A2D04, 0xFF8C5B0B, 0xFFC99119, 0xFFF1C93A, 0xFFFFF4A2};
inline constexpr Ramp kSkin = {0xFF5A2D1A, 0xFF9E5F39, 0xFFDA9567, 0xFFF3BC8B, 0xFFFFDFBF};
inline constexpr Ramp kBeard = {0xFF4F4F5F, 0xFF9797A6, 0xFFD1D1DA, 0xFFF1F1F6, 0xFFFFFFFF};
inline constexpr Ramp kShoe = {0xFF2A1508, 0xFF563214, 0xFF7C4B22, 0xFFA06A34, 0xFFC48E52};

inline constexpr Ramp kOgreSkin = {0xFF181C06, 0xFF4C5A1C, 0xFF76892C, 0xFF9DB143, 0xFFC9D870};
inline constexpr Ramp kFur = {0xFF2A190B, 0xFF59391B, 0xFF7D552F, 0xFFA37947, 0xFFC99F6F};
inline constexpr Ramp kWood = {0xFF2D190A, 0xFF5B3718, 0xFF85552A, 0xFFAF7B40, 0xFFD3A767};
inline constexpr Ramp kIron = {0xFF22222C, 0xFF4A4A5A, 0xFF70707F, 0xFF9C9CAE, 0xFFD0D0DE};
inline constexpr Ramp kIvory = {0xFF5A5240, 0xFF9C9270, 0xFFDAD2B0, 0xFFF4EED6, 0xFFFFFFF0};
inline constexpr Ramp kLeather = {0xFF1E1008, 0xFF40250F, 0xFF5E3A1A, 0xFF7E5228, 0xFF9E6C3A};

inline constexpr QRgb kInk = 0xFF140F18;
inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kRuby = 0xFFE0182A;
inline constexpr QRgb kRubyGlint = 0xFFFF9A90;
inline constexpr QRgb kSapphire = 0xFF2444E0;
inline constexpr QRgb kSapphireGlint = 0xFF9AB4FF;
inline constexpr QRgb kEmerald = 0xFF18A044;
inline constexpr QRgb kBlush = 0xFFE8787A;
inline constexpr QRgb kMouth = 0xFF5A1212;
inline constexpr QRgb kOgreEye = 0xFFFFE040;
inline constexpr QRgb kDust = 0xFFB89E78;
inline constexpr QRgb kDustDark = 0xFF8A7256;
inline constexpr QRgb kFlash = 0xFFFFF6B0;

// Night sky and earth of the credits picture.
inline constexpr std::array<QRgb, 5> kSky = {0xFF0A0A1E, 0xFF10122A, 0xFF171A38, 0xFF1F2448, 0xFF2A3058};
inline constexpr Ramp kEarth = {0xFF21160C, 0xFF4A3420, 0xFF6C4E30, 0xFF8F6C46, 0xFFB08C60};

}  // namespace pal
}  // namespace kvrgfx
