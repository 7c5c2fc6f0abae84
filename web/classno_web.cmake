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

# The count timed alone under node, beside the native build of the same loop
# (`make bench-web`). Not part of the page.
include(bench/count_loop.cmake)
set_target_properties(count_loop PROPERTIES EXCLUDE_FROM_ALL ON)
# One file: the wasm inside, as node's fetch cannot load a path.
target_link_options(count_loop PRIVATE -sENVIRONMENT=node -sSINGLE_FILE=1)
