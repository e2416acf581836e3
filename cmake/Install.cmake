# SPDX-License-Identifier: GPL-3.0-or-later
# Installing Varnholt like any desktop program (GNUInstallDirs folders), and its Debian package.
# The executables go to bin/, the packs and pictures to the data folder share/varnholt/, where
# the program and varnholt-cli look after the folder beside the executable.
set(VARNHOLT_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/varnholt)

install(TARGETS varnholt RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
get_directory_property(VARNHOLT_INSTALLED_PACKS DIRECTORY ${PROJECT_SOURCE_DIR}/packs
  DEFINITION VARNHOLT_PACK_CODES)
foreach(code IN LISTS VARNHOLT_INSTALLED_PACKS)
  install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/vlt_l${code}.rcc
    DESTINATION ${VARNHOLT_INSTALL_DATADIR})
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/res/pictures/data/
  DESTINATION ${VARNHOLT_INSTALL_DATADIR}/pictures)

add_subdirectory(${PROJECT_SOURCE_DIR}/dist ${CMAKE_BINARY_DIR}/dist)

# Who answers for the package, in its control file and its changelog.
set(VARNHOLT_MAINTAINER "TOLVANIX <varnholt@tolvanix.org>")
# The licence and the changelog in the documentation folder, the changelog compressed as
# Debian wants it (gzip -9n: no name, no time stamp).
set(VARNHOLT_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/varnholt)
configure_file(${PROJECT_SOURCE_DIR}/dist/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog
  @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
  COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/debian/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
  COMMENT "Compressing the changelog")
add_custom_target(varnholt_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/dist/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
  DESTINATION ${VARNHOLT_DOC_DIR})

# The Debian package: `cpack -G DEB` in the build folder (see the README). The prefix the
# package installs to is the one the build was configured with, so that the executables'
# relative way to the data folder holds.
set(CPACK_PACKAGE_NAME varnholt)
set(CPACK_PACKAGE_VENDOR TOLVANIX)
set(CPACK_PACKAGE_CONTACT ${VARNHOLT_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VARNHOLT_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal data safe")
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
  "Varnholt keeps logins, bank accounts, cards, licence keys and documents as
typed entries in one safe file, protected by the safe's password; each entry
may carry a code of its own. The package holds the desktop program and
varnholt-cli for terminals and scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries the executables link come from dpkg-shlibdeps (the dialog font is built into the
# program). Qt's window-system plugins are loaded at run time: the X11 one comes with libqt6gui6,
# which the program links; the Wayland one is qt6-wayland, recommended: without it a Wayland
# desktop runs the program through XWayland.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-wayland, shared-mime-info, desktop-file-utils, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
