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

# The libc++ of this target has no exception support, so neither has the
# program. No tail calls (-mtail-call): clang 14 leaves the stack pointer
# behind in some of them (a function with a stack frame restores it after its
# return_call, never), so the stack grew a little with every pass; the script
# runner hands over between coroutines without them.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
