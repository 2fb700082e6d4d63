# SPDX-FileCopyrightText: 2026 The ZarnTower developers
# SPDX-License-Identifier: MIT
# install.cmake: run at install time, writes the command and the launcher with the final paths.

# Relative directories are under the prefix this install (or the package) uses, which need not
# be the one the build was configured with.
function(zarn_full_path out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

zarn_full_path(ZARN_FULL_DATADIR "${ZARN_DATADIR}")
zarn_full_path(ZARN_FULL_PROGRAMDIR "${ZARN_PROGRAMDIR}")
zarn_full_path(ZARN_FULL_GAMESDIR "${ZARN_GAMESDIR}")
zarn_full_path(ZARN_FULL_APPLICATIONSDIR "${ZARN_APPLICATIONSDIR}")
set(ZARN_FULL_PROGRAM "${ZARN_FULL_PROGRAMDIR}/ZarnTower")

# For sh, each path in single quotes, where only a single quote itself needs care.
foreach(name IN ITEMS DATADIR PROGRAM)
  string(REPLACE "'" "'\\''" quoted "${ZARN_FULL_${name}}")
  set(ZARN_SH_${name} "'${quoted}'")
endforeach()

# The launcher's Exec key takes the program in double quotes when its path holds a character
# the desktop entry format reserves; both Exec and Path are strings, where a backslash doubles.
set(exec "${ZARN_FULL_PROGRAM}")
if(exec MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" ZARN_DESKTOP_EXEC "${exec}")
string(REPLACE "\\" "\\\\" ZARN_DESKTOP_PATH "${ZARN_FULL_DATADIR}")

configure_file("${ZARN_DIST}/zarntower.in" "${ZARN_WORK}/zarntower" @ONLY)
file(INSTALL DESTINATION "${ZARN_FULL_GAMESDIR}" TYPE PROGRAM FILES "${ZARN_WORK}/zarntower")
configure_file("${ZARN_DIST}/org.example.ZarnTower.desktop.in"
  "${ZARN_WORK}/org.example.ZarnTower.desktop" @ONLY)
file(INSTALL DESTINATION "${ZARN_FULL_APPLICATIONSDIR}" TYPE FILE
  FILES "${ZARN_WORK}/org.example.ZarnTower.desktop")

# A stripped install (a package's) also loses the compiler's version notes, as Debian's own
# packages do.
if(CMAKE_INSTALL_DO_STRIP AND ZARN_STRIP)
  execute_process(COMMAND "${ZARN_STRIP}" --remove-section=.comment
    "$ENV{DESTDIR}${ZARN_FULL_PROGRAM}" COMMAND_ERROR_IS_FATAL ANY)
endif()
