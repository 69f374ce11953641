// SPDX-FileCopyrightText: 2026 ZANTO Software
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Pictures of the maker's products for the catalogue window, 400 x 300.

#include <QImage>

namespace kvrgfx {

inline constexpr int kCatalogueWidth = 400;
inline constexpr int kCatalogueHeight = 300;

// k: 0 a match in progress, 1 the ogre at the wall, 2 the title.
QImage CatalogueGame(int k);
// k: 0 a terminal listing an archive, 1 packing and checking one.
QImage CatalogueArchiveTool(int k);
// The sound library: a mixer with its buffers and a waveform.
QImage CatalogueSoundLibrary();

}  // namespace kvrgfx
