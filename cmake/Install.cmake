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

# The Debian package: `cpack -G DEB` in the build folder (see the README). The prefix the
# package installs to is the one the build was configured with, so that the executables'
# relative way to the data folder holds.
set(CPACK_PACKAGE_NAME varnholt)
set(CPACK_PACKAGE_VENDOR TOLVANIX)
set(CPACK_PACKAGE_CONTACT TOLVANIX)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal data safe")
set(CPACK_PACKAGE_DESCRIPTION
  "Varnholt keeps logins, bank accounts, cards, licence keys and documents as typed entries in
one safe file, protected by the safe's password; each entry may carry a code of its own. The
package holds the desktop program and varnholt-cli for terminals and scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries the executables link come from dpkg-shlibdeps; Qt's window-system plugins are
# loaded at run time, so they are named here (the dialog font is built into the program).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
