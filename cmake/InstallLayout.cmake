# SPDX-FileCopyrightText: 2026 ZANTO Software
# SPDX-License-Identifier: GPL-3.0-or-later

# Where the installed files go, relative to the prefix, and which package
# takes what. Everything installed without a component lands in the game's
# package; the sound library names its own components.

# The game follows the games layout: its launcher and tools in games/, the
# program that only runs from its data folder in lib/games/kvarelo, the
# archives in share/games/kvarelo. A prefix such as ~/.local gets the same tree.
# Other programs installed to the bin folder land in games/ too.
set(CMAKE_INSTALL_BINDIR games CACHE PATH "User executables (games)")
include(GNUInstallDirs)
set(KVR_INSTALL_GAMESDIR games CACHE STRING "Folder of the launcher and the tools, relative to the prefix")
set(KVR_INSTALL_GAMELIBDIR lib/games/kvarelo CACHE STRING "Folder of the game program, relative to the prefix")
set(KVR_INSTALL_GAMEDATADIR ${CMAKE_INSTALL_DATAROOTDIR}/games/kvarelo CACHE STRING
    "Folder of the game's archives, relative to the prefix")

set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME kvarelo)

# kvr_install_rpath(target from_dir): lets an installed program find the
# installed sound library, unless the library folder is searched anyway.
function(kvr_install_rpath target from_dir)
    if(NOT CMAKE_INSTALL_FULL_LIBDIR IN_LIST CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES AND
       NOT CMAKE_INSTALL_FULL_LIBDIR IN_LIST CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES)
        file(RELATIVE_PATH rel ${CMAKE_INSTALL_PREFIX}/${from_dir} ${CMAKE_INSTALL_FULL_LIBDIR})
        set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${rel}")
    endif()
endfunction()
