# The terminal front end driven in tmux through a small probe program.

add_executable(console_probe ${CMAKE_CURRENT_LIST_DIR}/console_probe.cpp)
target_link_libraries(console_probe PRIVATE ww_app)

add_test(NAME terminal_e2e
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/terminal_e2e.sh $<TARGET_FILE:console_probe>)
set_tests_properties(terminal_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 240)
