# cmake/foreign_tests.cmake -- in a build for another processor, the program against a native
# one: VX_NATIVE_PROGRAM names a native vortanex (./test passes its own test build's), and the
# same scripted runs must give the same outputs in both. The foreign program runs through
# CMAKE_CROSSCOMPILING_EMULATOR (node, qemu-aarch64).
set(VX_NATIVE_PROGRAM "" CACHE FILEPATH "A native vortanex to compare a cross-built one with")
if(CMAKE_CROSSCOMPILING AND VX_NATIVE_PROGRAM)
  add_test(NAME foreign_same_outputs
           COMMAND ${CMAKE_SOURCE_DIR}/tests/foreign/same_outputs.sh ${VX_NATIVE_PROGRAM}
                   $<TARGET_FILE:vortanex> ${CMAKE_CROSSCOMPILING_EMULATOR})
  set_tests_properties(foreign_same_outputs PROPERTIES TIMEOUT 300)
endif()
