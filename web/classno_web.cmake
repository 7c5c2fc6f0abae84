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
