# Installing and packaging: the usual tree under the prefix (bin/, the data
# in share/beamrun, the desktop entry, icons and AppStream metadata) and a
# Debian package of the same tree.
include(GNUInstallDirs)

# When this version was released, for the metadata's release entry.
set(BEAMRUN_RELEASE_DATE "2027-01-01")

# The binary finds its data from its own place: the same relative path
# whatever prefix it is installed under.
file(RELATIVE_PATH BEAMRUN_DATA_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR}
     /prefix/${CMAKE_INSTALL_DATADIR}/beamrun)
set_source_files_properties(${CMAKE_SOURCE_DIR}/app/lib/install/Assets.cpp PROPERTIES
  COMPILE_DEFINITIONS "BEAMRUN_DATA_FROM_BIN=\"${BEAMRUN_DATA_FROM_BIN}\";BEAMRUN_BINARY_DIR=\"${CMAKE_BINARY_DIR}\"")

# The icon, drawn by the game's own art code at every size the desktop asks for.
set(BEAMRUN_ICON_SIZES 32 48 64 128 256 512)
add_executable(icongen ${CMAKE_SOURCE_DIR}/tools/icongen/main.cpp)
beamrun_strict(icongen)
target_link_libraries(icongen PRIVATE content engine_gl)
set(icon_pngs)
foreach(size ${BEAMRUN_ICON_SIZES})
  list(APPEND icon_pngs ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/beamrun.png)
endforeach()
add_custom_command(OUTPUT ${icon_pngs}
  COMMAND icongen ${CMAKE_BINARY_DIR}/icons ${BEAMRUN_ICON_SIZES}
  DEPENDS icongen COMMENT "Drawing the application icon")
add_custom_target(icons ALL DEPENDS ${icon_pngs})

set(BEAMRUN_METAINFO ${CMAKE_BINARY_DIR}/com.beamrun.game.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/packaging/com.beamrun.game.metainfo.xml.in
               ${BEAMRUN_METAINFO} @ONLY)
set(BEAMRUN_DESKTOP ${CMAKE_SOURCE_DIR}/packaging/beamrun.desktop)

install(TARGETS beamrun RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/beamrun)
install(FILES ${BEAMRUN_DESKTOP} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${BEAMRUN_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# The validators run over the files as installed (see scripts/test.sh too).
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(DESKTOP_FILE_VALIDATE)
  add_test(NAME DesktopEntryValidates COMMAND ${DESKTOP_FILE_VALIDATE} ${BEAMRUN_DESKTOP})
  set_tests_properties(DesktopEntryValidates PROPERTIES LABELS unit)
endif()
if(APPSTREAMCLI)
  add_test(NAME MetainfoValidates
           COMMAND ${APPSTREAMCLI} validate --no-net --pedantic ${BEAMRUN_METAINFO})
  set_tests_properties(MetainfoValidates PROPERTIES LABELS unit)
endif()

# make package: build/beamrun_<version>_<arch>.deb, its dependencies read
# from the binary by dpkg-shlibdeps; the font is data, so it is named.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME beamrun)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Beamrun developers")
set(CPACK_PACKAGE_CONTACT "The Beamrun developers <beamrun@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "portrait 3D runner game")
set(CPACK_PACKAGE_DESCRIPTION
    "Run down the lane, drain the characters ahead with a twin laser and grow\nyour formation; upgrades and an album between runs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://store.example.com/apps/details?id=com.beamrun.game")
include(CPack)
