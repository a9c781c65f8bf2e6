# cmake/toolchain-wasm.cmake -- WebAssembly with Debian's emscripten (3.1.6, with binaryen), no
# emscripten ports (its cache is frozen; a port would be downloaded). Configure it with
# -DVX_HEADLESS=ON -DVX_PNG=OFF; -DVX_WASM_NODE=ON for programs that run under node.
#
# SIMD: -msimd128 with -msse2 -mssse3, so that the SSE2 and SSSE3 forms compile to wasm SIMD
# through emscripten's intrinsics headers. Exceptions: JavaScript-based (-fexceptions), the kind
# that works with ASYNCIFY on 3.1.6 (-fwasm-exceptions with ASYNCIFY crashes its wasm-opt).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(CMAKE_CXX_FLAGS_INIT "-msimd128 -msse2 -mssse3 -fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-msimd128 -fexceptions")
# The linker runs emscripten's JavaScript optimizer under node, which needs Debian's acorn
# module (package node-acorn); a node from another source does not look for Debian's modules.
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
