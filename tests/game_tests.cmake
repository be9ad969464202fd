# One test executable per game folder.
leaprun_test(test_host host leaprun_host leaprun_ui leaprun_look leaprun_scene)
# The two languages and the host widgets, which sit on the level and the language sides.
get_property(_leaprun_engine_libs GLOBAL PROPERTY LEAPRUN_ENGINE_LIBS)
leaprun_test(test_localization localization leaprun_game ${_leaprun_engine_libs} leaprun_host leaprun_world_render)
add_dependencies(test_localization leaprun_content)  # the scene loader reads the shipped content
# The game's behaviours: level flow, level objects and the player, in one executable (sound files made
# on the spot with the synthesiser).
file(GLOB_RECURSE _leaprun_game_tests CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/tests/level/*_test.cpp ${CMAKE_SOURCE_DIR}/tests/objects/*_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/player/*_test.cpp ${CMAKE_SOURCE_DIR}/tests/frontend/*_test.cpp)
get_property(_leaprun_engine_libs GLOBAL PROPERTY LEAPRUN_ENGINE_LIBS)
leaprun_test_executable(test_game "" "${_leaprun_game_tests}" leaprun_game ${_leaprun_engine_libs} leaprun_host
  leaprun_synthlib)
add_dependencies(test_game leaprun_content)  # scenes of the tests name the generated sounds

# The level solver on its fixture level; it also plays the script it finds through the runner, and has
# the solver's program draw the difficulty table and chart.
leaprun_test(test_solver tools/solver leaprun_solverlib leaprun_app ${_leaprun_engine_libs} leaprun_world_render
  leaprun_game leaprun_host)
add_dependencies(test_solver leaprun leaprun_solver leaprun_content)
target_compile_definitions(test_solver PRIVATE LEAPRUN_EXECUTABLE="$<TARGET_FILE:leaprun>"
  LEAPRUN_SOLVER_EXECUTABLE="$<TARGET_FILE:leaprun_solver>")
