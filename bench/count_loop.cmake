# The plain loop of the count (bench/count_loop.cpp) that `make bench-web`
# times natively (bench/CMakeLists.txt) and in WebAssembly under node
# (web/classno_web.cmake): defined here once for both builds.
add_executable(count_loop ${CMAKE_CURRENT_LIST_DIR}/count_loop.cpp)
target_link_libraries(count_loop PRIVATE classno_core classno_system)
