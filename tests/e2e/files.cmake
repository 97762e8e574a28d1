# The file keys (F8, F5, F4, F9) and the batch command's file options, end to end: headless
# runs and `weirwise calc` in directories of their own, and the real terminal in tmux.
if(TARGET weirwise AND TARGET ww_files)
  ww_add_test(files_e2e_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/files_test.cpp LIBS ww_files)
  if(TARGET files_e2e_tests)
    add_dependencies(files_e2e_tests weirwise)
  endif()
  add_test(NAME files_tmux_e2e
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/files_tmux.sh $<TARGET_FILE:weirwise>)
  set_tests_properties(files_tmux_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
endif()
