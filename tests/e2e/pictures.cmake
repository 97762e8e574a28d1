# The suite's pictures in the built programs (headless), a damaged picture on the real
# terminal (tmux), and an installation into a prefix of its own.
if(TARGET weirwise AND TARGET sentryvu AND TARGET zodided AND TARGET ww_pictures)
  ww_add_test(pictures_e2e_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/pictures_test.cpp
              LIBS ww_pictures)
  if(TARGET pictures_e2e_tests)
    add_dependencies(pictures_e2e_tests weirwise sentryvu zodided pictures)
  endif()
endif()

# Every target is installed, so the whole build must be there first (ctest runs after it).
add_test(NAME install_e2e
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})
set_tests_properties(install_e2e PROPERTIES TIMEOUT 120)

if(TARGET weirwise)
  add_test(NAME pictures_tmux_e2e
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/pictures_tmux.sh $<TARGET_FILE:weirwise>)
  set_tests_properties(pictures_tmux_e2e PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
endif()
