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
# The download: the game's code compiled as small as the compiler can make it.
target_compile_options(zarn PUBLIC -Oz -flto)
# How a program for the page is linked: as small as it can be, with the memory to start with and
# the run-time functions Qt's code calls by name that Qt gives the programs it makes itself.
function(zarn_web_program target)
  target_link_options(${target} PRIVATE -Oz -flto "SHELL:-s INITIAL_MEMORY=50MB"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=UTF16ToString,stringToUTF16")
endfunction()
zarn_web_program(ZarnTower)
# The plate picture in the working directory of the program's own file system.
target_link_options(ZarnTower PRIVATE
  "SHELL:--embed-file ${CMAKE_SOURCE_DIR}/resources/Zarn.jpg@/Zarn.jpg")

# The face Linux puts in place of "MS Sans Serif", which the browser does not lend to the page,
# cut down to the characters the program can show (dist/web/webfont.py) by Debian's fonttools,
# which Debian's own Python finds.
find_file(ZARN_WEB_FONT LiberationSans-Regular.ttf PATHS /usr/share/fonts/truetype/liberation2
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(ZARN_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
  REQUIRED)
set(zarn_web_face ${CMAKE_BINARY_DIR}/webfont/ZarnTowerSans-Regular.ttf)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/webfont)
execute_process(COMMAND ${ZARN_FONT_PYTHON} ${CMAKE_SOURCE_DIR}/dist/web/webfont.py
  ${ZARN_WEB_FONT} ${zarn_web_face}.new RESULT_VARIABLE zarn_result)
if(NOT zarn_result EQUAL 0)
  message(FATAL_ERROR "dist/web/webfont.py could not cut the face (it needs python3-fonttools)")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZARN_WEB_FONT}
  ${CMAKE_SOURCE_DIR}/dist/web/webfont.py)
# Written only when it changes: a new resource file means a new link, which takes minutes.
file(COPY_FILE ${zarn_web_face}.new ${zarn_web_face} ONLY_IF_DIFFERENT)
file(REMOVE ${zarn_web_face}.new)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/webfonts.qrc CONTENT
  "<RCC><qresource prefix=\"/fonts\"><file alias=\"ZarnTowerSans-Regular.ttf\">@zarn_web_face@</file></qresource></RCC>\n"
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

# Each file the page loads also compressed, beside it: a web server that is told to can send
# these as they are, gzip to any browser and brotli, smaller, to those that ask for it, rather
# than compress the program on each request or not at all.
find_program(ZARN_GZIP gzip REQUIRED)
find_program(ZARN_BROTLI brotli REQUIRED)
install(CODE "
  file(GLOB zarn_served \"\${CMAKE_INSTALL_PREFIX}/*.html\" \"\${CMAKE_INSTALL_PREFIX}/*.js\"
    \"\${CMAKE_INSTALL_PREFIX}/*.wasm\" \"\${CMAKE_INSTALL_PREFIX}/*.json\"
    \"\${CMAKE_INSTALL_PREFIX}/*.webmanifest\" \"\${CMAKE_INSTALL_PREFIX}/*.svg\")
  foreach(file IN LISTS zarn_served)
    execute_process(COMMAND ${ZARN_GZIP} -9 -n -k -f \${file} COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${ZARN_BROTLI} -q 11 -k -f \${file} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()")
