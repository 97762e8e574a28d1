# The calculator on the real terminal front end, driven inside tmux.
if(TARGET weirwise)
  add_test(NAME sheet_tmux_e2e
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/sheet_tmux.sh $<TARGET_FILE:weirwise>)
  set_tests_properties(sheet_tmux_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
