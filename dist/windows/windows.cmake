# SPDX-FileCopyrightText: 2026 The ZarnTower developers
# SPDX-License-Identifier: MIT
# windows.cmake: the Windows build: a windowed program with its icon and version, and its
# installation, one folder that holds the game beside its picture, the licence and how to play,
# from which the zip and the installer are made.
set(ZARN_ICON ${CMAKE_SOURCE_DIR}/resources/mainicon.ico)
configure_file(dist/windows/zarntower.rc.in ${CMAKE_BINARY_DIR}/zarntower.rc @ONLY)
target_sources(ZarnTower PRIVATE ${CMAKE_BINARY_DIR}/zarntower.rc)
set_target_properties(ZarnTower PROPERTIES WIN32_EXECUTABLE ON)
# The Windows Qt is built without zstd, which Debian's rcc would otherwise compress with.
set_property(TARGET zarn APPEND PROPERTY AUTORCC_OPTIONS --no-zstd)

configure_file(dist/windows/README.txt ${CMAKE_BINARY_DIR}/README.txt NEWLINE_STYLE CRLF)
configure_file(LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt NEWLINE_STYLE CRLF)
install(TARGETS ZarnTower RUNTIME DESTINATION .)
install(FILES resources/Zarn.jpg ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt
  DESTINATION .)
