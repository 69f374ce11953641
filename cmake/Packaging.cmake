# The desktop files, the launcher and the Debian package. The programs, the
# library, the archives and the icons install from their own folders.
include(GNUInstallDirs)

set(KVR_APP_ID org.example.Kvarelo)
set(KVR_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

# The launcher finds the data relative to its own folder.
file(RELATIVE_PATH KVR_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/kvarelo)
configure_file(${KVR_PACKAGING_DIR}/kvarelo.in ${CMAKE_BINARY_DIR}/packaging/kvarelo @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/kvarelo DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${KVR_PACKAGING_DIR}/${KVR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KVR_PACKAGING_DIR}/${KVR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvarelo)
set(CPACK_PACKAGE_VENDOR "ZANTO Software")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-player board game: wall in the king")
set(CPACK_PACKAGE_DESCRIPTION
    "One player owns an unlimited supply of walls, the other a single king. On an
8 x 8 field the wall builder places one wall per turn and the king steps one
square. Whoever walls the king in with fewer walls wins the match. The game's
texts are in Czech.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://example.org/kvarelo/)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kvarelo maintainers <kvarelo@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so not found by dpkg-shlibdeps: the X11 and Wayland
# platform plugins, and the fonts the layout is measured for.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2")

include(CPack)
