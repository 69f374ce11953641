# SPDX-FileCopyrightText: 2026 ZANTO Software
# SPDX-License-Identifier: GPL-3.0-or-later

# The desktop files, the launcher, the manuals and the Debian packages. The
# programs, the library, the archives and the icons install from their own
# folders; anything installed without a component goes into the game's
# package (cmake/InstallLayout.cmake).
include(GNUInstallDirs)

set(KVR_APP_ID org.example.Kvarelo)
set(KVR_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
get_property(VXS_SOVERSION GLOBAL PROPERTY VXS_SOVERSION)
set(KVR_LIB_PACKAGE libvxsound${VXS_SOVERSION})

# The launcher finds the game and its data relative to its own folder.
file(RELATIVE_PATH KVR_DATA_FROM_LAUNCHER /${KVR_INSTALL_GAMESDIR} /${KVR_INSTALL_GAMEDATADIR})
file(RELATIVE_PATH KVR_GAME_FROM_LAUNCHER /${KVR_INSTALL_GAMESDIR} /${KVR_INSTALL_GAMELIBDIR})
configure_file(${KVR_PACKAGING_DIR}/kvarelo.in ${CMAKE_BINARY_DIR}/packaging/kvarelo @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/kvarelo DESTINATION ${KVR_INSTALL_GAMESDIR})
install(FILES ${KVR_PACKAGING_DIR}/${KVR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KVR_PACKAGING_DIR}/${KVR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manuals and the Debian changelog, compressed as Debian wants them
# (gzip -9n: no name, no time stamp, the same bytes on every build).
find_program(KVR_GZIP gzip REQUIRED)
set(KVR_GZ_DIR ${CMAKE_BINARY_DIR}/packaging/gz)
set(kvr_gz_outputs)
function(kvr_gzip source name)
    add_custom_command(OUTPUT ${KVR_GZ_DIR}/${name}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KVR_GZ_DIR}
        COMMAND ${KVR_GZIP} -9nc ${source} > ${KVR_GZ_DIR}/${name}.gz
        DEPENDS ${source} VERBATIM)
    set(kvr_gz_outputs ${kvr_gz_outputs} ${KVR_GZ_DIR}/${name}.gz PARENT_SCOPE)
endfunction()
kvr_gzip(${KVR_PACKAGING_DIR}/man/kvarelo.6 kvarelo.6)
kvr_gzip(${KVR_PACKAGING_DIR}/man/vxk.1 vxk.1)
kvr_gzip(${KVR_PACKAGING_DIR}/man/kvr_solve.6 kvr_solve.6)
kvr_gzip(${KVR_PACKAGING_DIR}/debian/changelog changelog.Debian)
install(FILES ${KVR_GZ_DIR}/kvarelo.6.gz ${KVR_GZ_DIR}/kvr_solve.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${KVR_GZ_DIR}/vxk.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Each package's own copyright and changelogs.
kvr_gzip(${PROJECT_SOURCE_DIR}/NEWS.md changelog)
foreach(package kvarelo ${KVR_LIB_PACKAGE} libvxsound-dev)
    install(FILES ${KVR_PACKAGING_DIR}/debian/copyright ${KVR_GZ_DIR}/changelog.Debian.gz ${KVR_GZ_DIR}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${package})
endforeach()
add_custom_target(kvr_packaging_files ALL DEPENDS ${kvr_gz_outputs})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvarelo)
set(CPACK_PACKAGE_VENDOR "ZANTO Software")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The Debian revision: keep it equal to packaging/debian/changelog's.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_HOMEPAGE_URL https://example.org/kvarelo/)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL kvarelo ${KVR_LIB_PACKAGE} libvxsound-dev)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE kvarelo)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kvarelo maintainers <kvarelo@example.org>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The game's own library comes from its sibling package (a component
# dependency below), so dpkg-shlibdeps only needs to find it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
string(TOUPPER ${KVR_LIB_PACKAGE} lib)

# The game.
set(CPACK_DEBIAN_KVARELO_PACKAGE_NAME kvarelo)
set(CPACK_DEBIAN_KVARELO_PACKAGE_SECTION games)
set(CPACK_COMPONENT_KVARELO_DEPENDS ${KVR_LIB_PACKAGE})
set(CPACK_COMPONENT_KVARELO_DESCRIPTION
    "two-player board game: wall in the king
One player owns an unlimited supply of walls, the other a single king. On an
8 x 8 field the wall builder places one wall per turn and the king steps one
square. Whoever walls the king in with fewer walls wins the match. The game's
texts are in Czech.")
# Loaded at run time, so not found by dpkg-shlibdeps: the fonts the layout is
# measured for, and the platform plugin of a Wayland session (the X11 one
# comes with libqt6gui6).
set(CPACK_DEBIAN_KVARELO_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_KVARELO_PACKAGE_RECOMMENDS "qt6-wayland")

# The sound library, and what a program needs to build against it.
set(CPACK_DEBIAN_${lib}_PACKAGE_NAME ${KVR_LIB_PACKAGE})
set(CPACK_DEBIAN_${lib}_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# Its symbols file, from the list of exports: each one there since 2.10.
file(STRINGS ${PROJECT_SOURCE_DIR}/soundlib/vxsound.map kvr_exports REGEX "^ *VxsDll_[A-Za-z]+;")
set(kvr_symbols "libVXSound.so.${VXS_SOVERSION} ${KVR_LIB_PACKAGE} #MINVER#\n* Build-Depends-Package: libvxsound-dev\n")
foreach(line IN LISTS kvr_exports)
    string(REGEX REPLACE "^ *([A-Za-z_]+);.*" "\\1" name "${line}")
    string(APPEND kvr_symbols " ${name}@Base 2.10\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/packaging/debian/symbols CONTENT "${kvr_symbols}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/soundlib/vxsound.map)
set(CPACK_DEBIAN_${lib}_PACKAGE_CONTROL_EXTRA
    ${KVR_PACKAGING_DIR}/debian/triggers ${CMAKE_BINARY_DIR}/packaging/debian/symbols)
set(CPACK_POST_BUILD_SCRIPTS ${KVR_PACKAGING_DIR}/debian/drop-ldconfig-calls.cmake)
set(CPACK_COMPONENT_${lib}_DESCRIPTION
    "numbered sound buffers over the default audio output
VXSound is the sound library of the board game Kvarelo: a small C library
that creates numbered sound buffers from WAV images, plays them once or
looped, stops, positions and attenuates them. It plays through OpenAL.")
set(CPACK_DEBIAN_LIBVXSOUND-DEV_PACKAGE_NAME libvxsound-dev)
set(CPACK_DEBIAN_LIBVXSOUND-DEV_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_LIBVXSOUND-DEV_DEPENDS ${KVR_LIB_PACKAGE})
set(CPACK_COMPONENT_LIBVXSOUND-DEV_DESCRIPTION
    "numbered sound buffers over the default audio output - development files
VXSound is the sound library of the board game Kvarelo: a small C library
that creates numbered sound buffers from WAV images, plays them once or
looped, stops, positions and attenuates them. It plays through OpenAL.
.
This package holds the header vxsound.h, the pkg-config file vxsound.pc and
the CMake package VXSound with its target VXSound::VXSound.")

include(CPack)
