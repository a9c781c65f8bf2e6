# package_tests.cmake -- whole runs of the installed program, the validators of the desktop
# entry, metainfo and manual page, the Debian package, and the library search paths of every
# binary the build makes (tests/package).
set(vx_package_tests ${CMAKE_SOURCE_DIR}/tests/package)
add_test(NAME install_run
         COMMAND ${vx_package_tests}/install_run.sh ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR}
                 ${PROJECT_VERSION})
set_tests_properties(install_run PROPERTIES TIMEOUT 300)
foreach(what desktop metainfo man)
  add_test(NAME validate_${what}
           COMMAND ${vx_package_tests}/validate.sh ${what} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  set_tests_properties(validate_${what} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
endforeach()
add_test(NAME deb_package COMMAND ${vx_package_tests}/deb_package.sh ${CMAKE_BINARY_DIR}
                                  ${PROJECT_VERSION})
set_tests_properties(deb_package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
# Every ELF file of the build folder: the program, its module, the tests, benchmarks and tools.
add_test(NAME build_runpaths COMMAND ${vx_package_tests}/runpaths.sh ${CMAKE_BINARY_DIR}
                                     vortanex lib/vortanex/export.so)
set_tests_properties(build_runpaths PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
