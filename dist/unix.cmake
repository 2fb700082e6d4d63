# SPDX-FileCopyrightText: 2026 The ZarnTower developers
# SPDX-License-Identifier: MIT
# unix.cmake: the installation on Linux and other Unix desktops, and the Debian package.
# Installed, the executable stays private to the game; players start it through the command
# in games/, which picks the directory the game runs in, or through the menu's launcher.
include(GNUInstallDirs)
set(ZARN_DATADIR ${CMAKE_INSTALL_DATADIR}/zarntower)
set(ZARN_PROGRAMDIR ${CMAKE_INSTALL_LIBEXECDIR}/zarntower)
set(ZARN_GAMESDIR games CACHE STRING "Where the zarntower command goes, under the prefix")
set(ZARN_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/zarntower)
install(TARGETS ZarnTower RUNTIME DESTINATION ${ZARN_PROGRAMDIR})
install(FILES resources/Zarn.jpg DESTINATION ${ZARN_DATADIR})
# The command and the launcher name absolute paths, so they are written when the prefix is
# known: a package is installed under another prefix than the build was configured with.
install(CODE "
  set(ZARN_DIST \"${CMAKE_SOURCE_DIR}/dist\")
  set(ZARN_WORK \"${CMAKE_BINARY_DIR}/install\")
  set(ZARN_DATADIR \"${ZARN_DATADIR}\")
  set(ZARN_PROGRAMDIR \"${ZARN_PROGRAMDIR}\")
  set(ZARN_GAMESDIR \"${ZARN_GAMESDIR}\")
  set(ZARN_APPLICATIONSDIR \"${CMAKE_INSTALL_DATADIR}/applications\")
  set(ZARN_STRIP \"${CMAKE_STRIP}\")
")
install(SCRIPT dist/install.cmake)
install(FILES dist/org.example.ZarnTower.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN ITEMS 32 48 64 128 256)
  install(FILES resources/icons/${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME org.example.ZarnTower.png)
endforeach()

# Debian keeps the manual page and the change log compressed, at gzip's best and with no name
# or time stamp, so that a rebuild gives the same bytes.
find_program(ZARN_GZIP gzip REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/dist)
function(zarn_gzip source target)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/${target}
    COMMAND ${ZARN_GZIP} -9nc ${CMAKE_SOURCE_DIR}/dist/${source} > ${CMAKE_BINARY_DIR}/dist/${target}
    DEPENDS ${CMAKE_SOURCE_DIR}/dist/${source} VERBATIM)
endfunction()
zarn_gzip(zarntower.6 zarntower.6.gz)
zarn_gzip(changelog changelog.Debian.gz)
add_custom_target(zarn_dist ALL
  DEPENDS ${CMAKE_BINARY_DIR}/dist/zarntower.6.gz ${CMAKE_BINARY_DIR}/dist/changelog.Debian.gz)
install(FILES ${CMAKE_BINARY_DIR}/dist/zarntower.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES dist/copyright ${CMAKE_BINARY_DIR}/dist/changelog.Debian.gz DESTINATION ${ZARN_DOCDIR})
install(FILES dist/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME zarntower)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarntower)
set(CPACK_PACKAGE_VENDOR "The ZarnTower developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tower of Hanoi puzzle with an automatic solver")
set(CPACK_PACKAGE_DESCRIPTION "\
Move a tower of 1 to 11 plates from the left pole to the right one, one
plate at a time, never putting a larger plate on a smaller one. Plates are
moved with the mouse; a counter shows how many moves a game took.

Auto Solve works out the shortest solution and plays it back move by move,
at a speed set with a slider. The plates show the picture Zarn.jpg; started
with the zarntower command in a folder that holds a Zarn.jpg of its own,
the game shows that one instead.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY zarntower)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The ZarnTower developers <zarntower@example.org>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://zarntower.example.org/)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window asks for "MS Sans Serif"; these give the faces put in its place, with its widths.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2 | fonts-liberation | fonts-urw-base35")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
