# SPDX-FileCopyrightText: 2026 The ZarnTower developers
# SPDX-License-Identifier: MIT
# web.cmake: the browser build: the program as WebAssembly with the page that loads it and Qt's
# loader, the plate picture in its own file system, the faces the window asks for built in, and
# its installation, one folder any static web server can serve, with the licences.

# The game reports its errors by throwing; Emscripten catches C++ exceptions only when asked,
# at compile and link time. Qt asks for none at link time, and the last word counts there: a
# linker flag given as a library comes after Qt's.
target_compile_options(zarn PUBLIC -fexceptions)
target_link_libraries(zarn INTERFACE -fexceptions -sDISABLE_EXCEPTION_CATCHING=0)
# How a program for the page is linked: optimised for size, with the memory to start with and
# the run-time functions Qt's code calls by name that Qt gives the programs it makes itself.
function(zarn_web_program target)
  target_link_options(${target} PRIVATE -Os "SHELL:-s INITIAL_MEMORY=50MB"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=UTF16ToString,stringToUTF16")
endfunction()
zarn_web_program(ZarnTower)
# The plate picture in the working directory of the program's own file system.
target_link_options(ZarnTower PRIVATE
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/resources/Zarn.jpg@/Zarn.jpg")

# The faces Linux puts in place of "MS Sans Serif", which the browser does not lend to the page.
find_file(ZARN_WEB_FONT LiberationSans-Regular.ttf PATHS /usr/share/fonts/truetype/liberation2
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
# Written only when it changes: a new resource file means a new link, which takes minutes.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/webfonts.qrc CONTENT
  "<RCC><qresource prefix=\"/fonts\"><file alias=\"LiberationSans-Regular.ttf\">@ZARN_WEB_FONT@</file></qresource></RCC>\n"
  @ONLY)
target_sources(ZarnTower PRIVATE ${CMAKE_BINARY_DIR}/webfonts.qrc)
# This Qt is built without zstd, which Debian's rcc would otherwise compress with.
set_property(TARGET zarn ZarnTower APPEND PROPERTY AUTORCC_OPTIONS --no-zstd)

# The page and Qt's loader, beside the program in the build folder, so that it can be served
# from there.
find_file(ZARN_QTLOADER qtloader.js PATHS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
configure_file(${ZARN_QTLOADER} ${CMAKE_BINARY_DIR}/qtloader.js COPYONLY)
# The page keeps the window's size for its canvas, as the layout gives it.
file(READ resources/form1.ui zarn_layout)
string(REGEX MATCH "<width>([0-9]+)</width>" zarn_match "${zarn_layout}")
set(ZARN_WEB_WIDTH ${CMAKE_MATCH_1})
string(REGEX MATCH "<height>([0-9]+)</height>" zarn_match "${zarn_layout}")
set(ZARN_WEB_HEIGHT ${CMAKE_MATCH_1})
set(ZARN_WEB_PROGRAM ZarnTower)
configure_file(dist/web/index.html ${CMAKE_BINARY_DIR}/index.html @ONLY)

# The licences, as Debian ships them for the sources built here: Qt (LGPL 3, which builds on
# the GPL 3), libjpeg-turbo, the fonts and Emscripten's run-time.
set(zarn_licences)
foreach(package IN ITEMS libqt6core6 libjpeg62-turbo libjpeg-turbo-progs fonts-liberation2
    emscripten)
  set(copyright /usr/share/doc/${package}/copyright)
  if(EXISTS ${copyright})
    string(REGEX REPLACE "^libqt6core6$" "qt6-base" name ${package})
    string(REGEX REPLACE "^libjpeg.*" "libjpeg-turbo" name ${name})
    if(NOT ${name} IN_LIST zarn_licences)
      configure_file(${copyright} ${CMAKE_BINARY_DIR}/licences/${name}.copyright COPYONLY)
      list(APPEND zarn_licences ${name})
    endif()
  endif()
endforeach()
foreach(name IN ITEMS qt6-base libjpeg-turbo fonts-liberation2 emscripten)
  if(NOT ${name} IN_LIST zarn_licences)
    message(FATAL_ERROR "No copyright file of ${name} in /usr/share/doc: install its package")
  endif()
endforeach()
configure_file(/usr/share/common-licenses/LGPL-3 ${CMAKE_BINARY_DIR}/licences/LGPL-3 COPYONLY)
configure_file(/usr/share/common-licenses/GPL-3 ${CMAKE_BINARY_DIR}/licences/GPL-3 COPYONLY)

install(FILES $<TARGET_FILE:ZarnTower> $<TARGET_FILE_DIR:ZarnTower>/ZarnTower.wasm
  ${CMAKE_BINARY_DIR}/index.html ${CMAKE_BINARY_DIR}/qtloader.js LICENSE DESTINATION .)
install(DIRECTORY ${CMAKE_BINARY_DIR}/licences DESTINATION .)

# The page's icons, its manifest and service worker, which make it installable and let it play
# offline once loaded, and the players' README.
file(GLOB zarn_web_icons ${CMAKE_SOURCE_DIR}/resources/icons/*.png)
file(COPY ${zarn_web_icons} DESTINATION ${CMAKE_BINARY_DIR}/icons)
set(zarn_web_cached "./" index.html qtloader.js ZarnTower.js ZarnTower.wasm manifest.json)
foreach(icon IN LISTS zarn_web_icons)
  get_filename_component(icon ${icon} NAME)
  list(APPEND zarn_web_cached icons/${icon})
endforeach()
list(TRANSFORM zarn_web_cached REPLACE "(.+)" "\"\\1\"")
list(JOIN zarn_web_cached ", " ZARN_WEB_CACHED)
configure_file(dist/web/sw.js ${CMAKE_BINARY_DIR}/sw.js @ONLY)
configure_file(dist/web/manifest.json ${CMAKE_BINARY_DIR}/manifest.json COPYONLY)
configure_file(dist/web/README.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/sw.js ${CMAKE_BINARY_DIR}/manifest.json
  ${CMAKE_BINARY_DIR}/README.txt DESTINATION .)
install(FILES ${zarn_web_icons} DESTINATION icons)

# Every licence text the copyright files name and leave to Debian's common licences (Apache 2.0,
# the GPL 2, the LGPL 2.1, the MPL 2.0 among them), beside them.
foreach(name IN LISTS zarn_licences)
  file(READ ${CMAKE_BINARY_DIR}/licences/${name}.copyright zarn_copyright)
  string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9+.-]*[A-Za-z0-9+]" zarn_named
    "${zarn_copyright}")
  foreach(licence IN LISTS zarn_named)
    if(NOT EXISTS ${licence})
      message(FATAL_ERROR "${name}'s copyright file names ${licence}, which is not there")
    endif()
    get_filename_component(file ${licence} NAME)
    configure_file(${licence} ${CMAKE_BINARY_DIR}/licences/${file} COPYONLY)
  endforeach()
endforeach()
