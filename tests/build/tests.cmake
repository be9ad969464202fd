# Which way includes point: checked over src/, and the check shown to find each kind of breach in a
# fixture tree.
add_test(NAME Build.IncludesPointFromGameToEngineOnly COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR}
  -P ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake)
add_test(NAME Build.IncludeCheckFindsEachKindOfBreach COMMAND ${CMAKE_COMMAND}
  -DROOT=${CMAKE_SOURCE_DIR}/tests/build/fixtures/wrong_includes -P ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake)
set_tests_properties(Build.IncludeCheckFindsEachKindOfBreach PROPERTIES PASS_REGULAR_EXPRESSION
  "app/runner.cpp: includes <sqlite3.h>.*platform/core/world.h: includes \"player/jumper.h\".*player/jumper.cpp: includes <SDL2/SDL.h>.*player/jumper.cpp: includes \"btBulletDynamicsCommon.h\".*4 include")

# The engine's third-party libraries are private to the modules that use them: their headers are on a
# module's own include path and not on the game's. (The window module seeing SDL shows the probe works.)
function(leaprun_header_probe name target header expect)
  add_test(NAME ${name} COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
    $<$<BOOL:${CMAKE_SYSROOT}>:--sysroot=${CMAKE_SYSROOT}>
    "-I$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,;-I>" "-DPROBE_HEADER=<${header}>"
    ${CMAKE_SOURCE_DIR}/tests/build/header_probe.cpp COMMAND_EXPAND_LISTS)
  if(expect STREQUAL "hidden")
    string(REPLACE "." "\\." _pattern ${header})
    set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION "${_pattern}.*(No such file|not found)")
  endif()
endfunction()
leaprun_header_probe(Build.WindowModuleSeesSdl leaprun_window SDL.h seen)
leaprun_header_probe(Build.GameCodeSeesTheEngineHeaders leaprun_game platform/physics/physics.h seen)
foreach(_header SDL.h SDL_mixer.h btBulletDynamicsCommon.h ft2build.h)
  string(REGEX REPLACE "\\..*" "" _name ${_header})
  leaprun_header_probe(Build.GameCodeCannotSee_${_name} leaprun_game ${_header} hidden)
endforeach()
