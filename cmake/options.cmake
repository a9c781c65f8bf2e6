# cmake/options.cmake -- the build options beyond the native desktop build: which fast forms are
# compiled in, a program without window and export libraries, PNG, and what a build for another
# processor (cmake/toolchain-*.cmake) needs: GoogleTest from source and build-time tools built
# for the build machine.

option(VX_PORTABLE_FORMS
       "Leave out every fast (SIMD) form, so that the effects and views run their portable forms" OFF)
if(VX_PORTABLE_FORMS)
  add_compile_definitions(VX_PORTABLE_FORMS)
endif()

# Headless: the program runs headless and on scripts only. No window (SDL) and no exports (GIF,
# video), so none of their libraries is needed; `vortanex` without --headless says so and ends.
option(VX_HEADLESS "Build the program for headless and script runs only: no window, no exports"
       OFF)
option(VX_PNG "Write screenshots as PNG (libpng); without it a screenshot item is refused" ON)
if(VX_HEADLESS)
  set(VX_HOST_LAYERS host)
else()
  set(VX_HOST_LAYERS host export window)
endif()

# WebAssembly programs (tests, benchmarks, the headless program) that run under node, on the
# host's files and with its exit code. The web page is built without it.
option(VX_WASM_NODE "WebAssembly programs run under node (NODERAWFS)" OFF)
if(EMSCRIPTEN AND VX_WASM_NODE)
  # The memory grows on demand here; node's fetch is not used for the wasm file (emscripten
  # 3.1.6 would hand it a file path).
  add_link_options(-sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
                   -sWASM_ASYNC_COMPILATION=0)
endif()

# GoogleTest for another processor: the installed library is the build machine's, so the tests
# link one built from Debian's sources (package googletest) with the cross compiler.
if(CMAKE_CROSSCOMPILING AND VX_TESTS)
  set(VX_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  if(EMSCRIPTEN)
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  endif()
  # Its CMake project names its targets GTest::gtest_main, GTest::gmock as the package does.
  add_subdirectory(${VX_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 warns of an overlap in gtest.cc that cannot happen.
    target_compile_options(gtest PRIVATE -Wno-restrict)
  endif()
endif()

# vx_host_tool(<var> <source> [INCLUDES <dir>...]): a build-time tool made of one source file,
# built for the machine that runs the build. <var> receives the command that runs it. Natively
# an executable target; in a cross build the build machine's compiler (VX_HOST_CXX) makes it.
set(VX_HOST_CXX c++ CACHE STRING "C++ compiler for build-time tools in cross builds")
function(vx_host_tool var source)
  cmake_parse_arguments(PARSE_ARGV 2 T "" "" "INCLUDES")
  get_filename_component(name ${source} NAME_WE)
  if(NOT CMAKE_CROSSCOMPILING)
    add_executable(vx_${name} ${source})
    target_include_directories(vx_${name} PRIVATE ${T_INCLUDES})
    set(${var} $<TARGET_FILE:vx_${name}> PARENT_SCOPE)
    return()
  endif()
  set(tool ${CMAKE_BINARY_DIR}/host-tools/vx_${name})
  list(TRANSFORM T_INCLUDES PREPEND -I)
  add_custom_command(
    OUTPUT ${tool}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host-tools
    COMMAND ${VX_HOST_CXX} -std=c++20 -O2 ${T_INCLUDES} -MD -MF ${tool}.d ${source} -o ${tool}
    DEPENDS ${source}
    DEPFILE ${tool}.d
    VERBATIM)
  add_custom_target(vx_${name} DEPENDS ${tool})
  set(${var} ${tool} PARENT_SCOPE)
endfunction()
