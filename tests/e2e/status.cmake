# sentryvu on the real terminal front end, driven inside tmux.
if(TARGET sentryvu)
  add_test(NAME status_tmux_e2e
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/status_tmux.sh $<TARGET_FILE:sentryvu>)
  set_tests_properties(status_tmux_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
