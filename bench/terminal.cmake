# The terminal front end's presentation: building a frame from the screen model and the bytes
# that bring the terminal up to date (text and graphics; target for a full changed graphics
# frame under 15 ms). The scripts idle_cpu.sh and terminal_bytes.sh measure it in tmux.
add_executable(terminal_bench ${CMAKE_CURRENT_LIST_DIR}/terminal_bench.cpp)
target_link_libraries(terminal_bench PRIVATE ww_console_terminal benchmark::benchmark
                                             benchmark::benchmark_main)
