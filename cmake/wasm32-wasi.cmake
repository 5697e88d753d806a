# SPDX-License-Identifier: MIT
# Cross-building the web module: clang 14 for wasm32-wasi with Debian's wasi-libc,
# libc++ and compiler runtime (wasi-libc, libc++-14-dev-wasm32, libc++abi-14-dev-wasm32,
# libclang-rt-14-dev-wasm32, lld-14), which clang finds in their Debian places.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_VERSION 1)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# CMake has no platform file for WASI; ours says what little it needs.
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/wasi)

set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)

# The script's symmetric transfer between coroutines needs real tail calls, or
# the stack grows with every step. The libc++ of this target has no exception
# support, so neither has the program.
set(CMAKE_CXX_FLAGS_INIT "-mtail-call -fno-exceptions")
set(CMAKE_C_FLAGS_INIT "-mtail-call")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
