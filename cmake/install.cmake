# Installing Norv: norv and norv-cli (with norv-cli-pdf in libexec), their data under share/norv (found relative to the
# binary, see platform/paths), the desktop entry, the icon in several sizes, the file
# types, the AppStream metadata and the man pages of norv and norv-cli. `make deb` packs the same tree
# into a Debian package with CPack.
include(GNUInstallDirs)

set(NORV_APP_ID org.norv.Norv)
set(NORV_DESKTOP_DIR "${CMAKE_SOURCE_DIR}/desktop")

install(TARGETS norv-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET norv)
  install(TARGETS norv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET norv-cli-pdf)
  install(TARGETS norv-cli-pdf RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/norv)
endif()
install(DIRECTORY "${CMAKE_SOURCE_DIR}/share/" DESTINATION ${CMAKE_INSTALL_DATADIR}/norv
        PATTERN CMakeLists.txt EXCLUDE
        PATTERN "*.cpp" EXCLUDE
        PATTERN generr.txt EXCLUDE)
install(FILES "${NORV_DESKTOP_DIR}/${NORV_APP_ID}.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${NORV_DESKTOP_DIR}/${NORV_APP_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${NORV_DESKTOP_DIR}/${NORV_APP_ID}.mime.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${NORV_APP_ID}.xml)
# The man pages carry the project's version.
foreach(page norv.1 norv-cli.1)
  configure_file("${NORV_DESKTOP_DIR}/${page}.in" "${CMAKE_BINARY_DIR}/man/${page}" @ONLY)
  install(FILES "${CMAKE_BINARY_DIR}/man/${page}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES "${NORV_DESKTOP_DIR}/${NORV_APP_ID}.svg"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The PNG sizes are rendered from the SVG at build time.
find_program(NORV_RSVG_CONVERT rsvg-convert)
if(NORV_RSVG_CONVERT)
  set(pngs)
  foreach(size 16 24 32 48 64 128 256)
    set(png "${CMAKE_BINARY_DIR}/icons/${size}/${NORV_APP_ID}.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/icons/${size}"
      COMMAND "${NORV_RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}"
              "${NORV_DESKTOP_DIR}/${NORV_APP_ID}.svg"
      DEPENDS "${NORV_DESKTOP_DIR}/${NORV_APP_ID}.svg"
      COMMENT "Icon ${size}x${size}")
    list(APPEND pngs "${png}")
    install(FILES "${png}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(norv_icons ALL DEPENDS ${pngs})
else()
  message(WARNING "rsvg-convert not found (Debian: librsvg2-bin): the PNG icons are not installed")
endif()

# ---- the Debian package ----------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME norv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Norv developers <norv@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "family tree editor")
# CPack puts the summary first and indents every line of this text under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Norv records people and the couples they formed, with their children,\nshows the family around one person, finds people, marriages, places and\nsources, exchanges GEDCOM files with other genealogy programs and prints\ntrees, charts and lists. norv-cli does the same from scripts.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The libraries the programs link come from dpkg-shlibdeps; what they load at run time
# is named here: the window system's platform plugin, the fonts the reports measure, and
# ICU with its data (the transliteration rules and the collations of every locale).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation, libzip4, libicu72")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, shared-mime-info")
include(CPack)
