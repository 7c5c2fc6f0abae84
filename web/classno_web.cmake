# Link options of the program for the web page: classno.js and classno.wasm,
# loaded by web/classno_worker.js and started there with ccall('main', ...).
#
# ASYNCIFY lets the read wait for the page's input. With indirect calls
# ignored (the program makes none) only the calls leading to the one
# asynchronous import are instrumented, so the count runs at full speed.
target_link_options(classno PRIVATE
  -sASYNCIFY=1
  -sASYNCIFY_IGNORE_INDIRECT=1
  "-sASYNCIFY_IMPORTS=['web_read_input']"
  -sENVIRONMENT=worker
  -sINVOKE_RUN=0
  -sEXIT_RUNTIME=0
  -sFILESYSTEM=0
  -sMALLOC=emmalloc
  "-sEXPORTED_FUNCTIONS=['_main']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall']")

# The second module, for browsers with WebAssembly SIMD (the worker checks):
# the whole program built with -msimd128 (CLASSNO_WEB_SIMD, set on the
# whole build's compile options), whose prime pass takes its SIMD path; its
# files are named apart, classno_simd.js and classno_simd.wasm.
if(CLASSNO_WEB_SIMD)
  set_target_properties(classno PROPERTIES OUTPUT_NAME classno_simd)
endif()

# The count timed alone under node, beside the native build of the same loop
# (`make bench-web`). Not part of the page.
include(bench/count_loop.cmake)
set_target_properties(count_loop PROPERTIES EXCLUDE_FROM_ALL ON)
# One file: the wasm inside, as node's fetch cannot load a path.
target_link_options(count_loop PRIVATE -sENVIRONMENT=node -sSINGLE_FILE=1)

# Sums of counts over the D of the differential tests, on every path the
# module has, printed a line each: the node test of both modules compares
# them (tests/web/module_counts_test.mjs).
add_executable(count_sums EXCLUDE_FROM_ALL tests/web/count_sums.cpp)
target_link_libraries(count_sums PRIVATE classno_core classno_system)
target_link_options(count_sums PRIVATE -sENVIRONMENT=node -sSINGLE_FILE=1)
if(CLASSNO_WEB_SIMD)
  set_target_properties(count_loop PROPERTIES OUTPUT_NAME count_loop_simd)
  set_target_properties(count_sums PROPERTIES OUTPUT_NAME count_sums_simd)
endif()
