# SPDX-License-Identifier: MIT
# A WASI program is one .wasm module, linked statically.
set(CMAKE_EXECUTABLE_SUFFIX ".wasm")
set(CMAKE_STATIC_LIBRARY_PREFIX "lib")
set(CMAKE_STATIC_LIBRARY_SUFFIX ".a")

# Linked without the compile flags: given an optimization level, clang 14 runs
# binaryen's wasm-opt when it finds one, without telling it which features the
# module uses, so the module would depend on whether wasm-opt is installed.
set(CMAKE_CXX_LINK_EXECUTABLE
    "<CMAKE_CXX_COMPILER> --target=wasm32-wasi <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> <OBJECTS> -o <TARGET> <LINK_LIBRARIES>")
