# SPDX-FileCopyrightText: 2026 The ZarnTower developers
# SPDX-License-Identifier: MIT
# windows.cmake: the Windows build: a windowed program with its icon, manifest and version, its
# console companion, and its installation, one folder that holds the game beside its picture,
# the licences and how to play, from which the zip and the installer are made.
set(ZARN_ICON ${CMAKE_SOURCE_DIR}/resources/mainicon.ico)
set(ZARN_MANIFEST ${CMAKE_BINARY_DIR}/zarntower.manifest)
configure_file(dist/windows/zarntower.manifest.in ${ZARN_MANIFEST} @ONLY)
configure_file(dist/windows/zarntower.rc.in ${CMAKE_BINARY_DIR}/zarntower.rc @ONLY)
target_sources(ZarnTower PRIVATE ${CMAKE_BINARY_DIR}/zarntower.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/zarntower.rc PROPERTIES
  OBJECT_DEPENDS ${ZARN_MANIFEST})
set_target_properties(ZarnTower PROPERTIES WIN32_EXECUTABLE ON)
# The Windows Qt is built without zstd, which Debian's rcc would otherwise compress with.
set_property(TARGET zarn APPEND PROPERTY AUTORCC_OPTIONS --no-zstd)

# ZarnTower.com, which a command prompt runs for "ZarnTower" before ZarnTower.exe, and waits for.
add_executable(ZarnTowerConsole dist/windows/console.cpp)
set_target_properties(ZarnTowerConsole PROPERTIES OUTPUT_NAME ZarnTower SUFFIX .com)
target_link_libraries(ZarnTowerConsole PRIVATE shell32)

# The header names the oldest Windows the programs run on: Qt 6 needs Windows 10 (10.0).
foreach(target IN ITEMS ZarnTower ZarnTowerConsole)
  target_link_options(${target} PRIVATE -Wl,--major-os-version,10 -Wl,--minor-os-version,0
    -Wl,--major-subsystem-version,10 -Wl,--minor-subsystem-version,0)
endforeach()

# The licences of what the executable holds besides the game, as Debian ships them for the
# sources built here: Qt (LGPL 3, which builds on the GPL 3, with the code Qt bundles),
# libjpeg-turbo, and the MinGW-w64 and GCC run-times. Windows opens .txt files; Debian's
# sources name them.
function(zarn_licence name file)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "No ${file}: install its package")
  endif()
  file(READ ${file} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${CMAKE_BINARY_DIR}/licences/${name}.txt "${text}")
endfunction()
file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/licences)
zarn_licence(qt6-base /usr/share/doc/libqt6core6/copyright)
zarn_licence(libjpeg-turbo /usr/share/doc/libjpeg62-turbo/copyright)
zarn_licence(mingw-w64 /usr/share/doc/mingw-w64-x86-64-dev/copyright)
zarn_licence(gcc-mingw-w64 /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright)
zarn_licence(LGPL-3 /usr/share/common-licenses/LGPL-3)
zarn_licence(GPL-3 /usr/share/common-licenses/GPL-3)

# Which Debian source, at which version, each part came from, for README.txt: Qt and
# libjpeg-turbo from the prefixes windows-deps names for them, the run-times from the packages
# the compiler links them from.
function(zarn_source variable package path)
  if(path MATCHES "/${package}-([^/]+)-[0-9a-f]+/")
    set(${variable} "${package} ${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${variable} "${package} (the version built in ${path})" PARENT_SCOPE)
  endif()
endfunction()
zarn_source(ZARN_QT_SOURCE qt6-base "${Qt6_DIR}")
zarn_source(ZARN_JPEG_SOURCE libjpeg-turbo "${JPEG_INCLUDE_DIR}/")
foreach(package IN ITEMS mingw-w64-x86-64-dev gcc-mingw-w64-x86-64-posix-runtime)
  execute_process(COMMAND dpkg-query -W "-f=\${source:Package} \${source:Version}" ${package}
    OUTPUT_VARIABLE source RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-query does not know ${package}: install it")
  endif()
  list(APPEND zarn_runtime_sources "${source}")
endforeach()
list(GET zarn_runtime_sources 0 ZARN_MINGW_SOURCE)
list(GET zarn_runtime_sources 1 ZARN_GCC_SOURCE)

configure_file(dist/windows/README.txt ${CMAKE_BINARY_DIR}/README.txt NEWLINE_STYLE CRLF)
configure_file(LICENSE ${CMAKE_BINARY_DIR}/LICENSE.txt NEWLINE_STYLE CRLF)
install(TARGETS ZarnTower ZarnTowerConsole RUNTIME DESTINATION .)
install(FILES resources/Zarn.jpg ${CMAKE_BINARY_DIR}/README.txt ${CMAKE_BINARY_DIR}/LICENSE.txt
  DESTINATION .)
install(DIRECTORY ${CMAKE_BINARY_DIR}/licences DESTINATION .)
