# SPDX-FileCopyrightText: 2026 The ZarnTower developers
# SPDX-License-Identifier: MIT
# mingw-w64.cmake: cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(zarn_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${zarn_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${zarn_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${zarn_triple}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

# Libraries and packages come from the MinGW sysroot and from the prefixes the caller lists in
# CMAKE_PREFIX_PATH (the Windows builds of libjpeg-turbo and Qt); programs from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${zarn_triple} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
