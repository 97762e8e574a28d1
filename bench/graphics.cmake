# The graphics screen: a full-screen flood fill (target under 2 ms) and replaying the
# 640 x 71 name area the intro captures.
add_executable(graphics_bench ${CMAKE_CURRENT_LIST_DIR}/graphics_bench.cpp)
target_link_libraries(graphics_bench PRIVATE ww_console benchmark::benchmark
                                             benchmark::benchmark_main)
