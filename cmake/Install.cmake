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
