# cmake/bench_smoke.cmake -- every benchmark program and script run once on a tiny count, so that
# none of them stops working unseen: a smoke run, no figure checked. A case that reports an
# error fails it. (scripts/frame-cost builds its own Release folders: ./test runs it at its end.)
if(NOT VX_TESTS OR NOT VX_BENCH)
  return()
endif()

# frame_cost in every build, cross builds too (through their emulator).
add_test(NAME bench_smoke_frame_cost COMMAND frame_cost 1)
set_tests_properties(bench_smoke_frame_cost PROPERTIES TIMEOUT 600)

if(NOT VX_HEADLESS)
  # One iteration a case (the fixed counts of the export benchmarks on a short movie, or at a
  # small scale).
  set(smoke_args_effects_bench --settle=1)
  set(smoke_args_export_bench --frames=20)
  set(smoke_args_export_memory_bench --scale=1 --minutes=1)
  foreach(b ${bench_sources})
    get_filename_component(name ${b} NAME_WE)
    add_test(NAME bench_smoke_${name}
             COMMAND ${name} --benchmark_min_time=0.000001 ${smoke_args_${name}})
    set_tests_properties(bench_smoke_${name} PROPERTIES TIMEOUT 600
                         FAIL_REGULAR_EXPRESSION "ERROR OCCURRED")
  endforeach()
endif()

if(VX_WEB_TESTS)
  # The page's wasm under node beside this build's program, and the page in headless chromium.
  add_test(NAME bench_smoke_web_bench
           COMMAND node ${CMAKE_SOURCE_DIR}/scripts/web-bench.mjs 5
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  add_test(NAME bench_smoke_web_figures
           COMMAND node ${CMAKE_SOURCE_DIR}/scripts/web-figures.mjs 20 2000
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests/web)
  set_tests_properties(bench_smoke_web_bench bench_smoke_web_figures PROPERTIES TIMEOUT 600
    ENVIRONMENT "VX_NATIVE=$<TARGET_FILE:vortanex>;VX_WEB_DIR=${CMAKE_SOURCE_DIR}/build-web")
endif()
