# The recalculation engine: one recalculation, and a long run of random entries.
add_executable(engine_bench ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp)
target_link_libraries(engine_bench PRIVATE ww_hydro benchmark::benchmark benchmark::benchmark_main)
