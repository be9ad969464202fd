# One test executable per game folder.
if(TARGET leaprun_host)
  leaprun_test(test_host host leaprun_host leaprun_ui leaprun_look leaprun_scene)  # the scene loader reads the shipped content
endif()
# The game's behaviours: level flow, level objects and the player, in one executable.
if(TARGET leaprun_game)
  file(GLOB_RECURSE _leaprun_game_tests CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/tests/level/*_test.cpp ${CMAKE_SOURCE_DIR}/tests/objects/*_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/player/*_test.cpp)
  if(_leaprun_game_tests)
    add_executable(test_game ${_leaprun_game_tests})
    target_compile_options(test_game PRIVATE ${LEAPRUN_WARNINGS})
    target_include_directories(test_game PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
    get_property(_leaprun_engine_libs GLOBAL PROPERTY LEAPRUN_ENGINE_LIBS)
    set(_leaprun_game_test_libs leaprun_game ${_leaprun_engine_libs})
    if(TARGET leaprun_host)
      list(APPEND _leaprun_game_test_libs leaprun_host)
    endif()
    if(TARGET leaprun_synthlib)
      list(APPEND _leaprun_game_test_libs leaprun_synthlib)  # sound files made on the spot
    endif()
    leaprun_link(test_game ${_leaprun_game_test_libs})
    target_link_libraries(test_game PRIVATE leaprun_testsupport GTest::gtest_main GTest::gmock)
    target_compile_definitions(test_game PRIVATE
      LEAPRUN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LEAPRUN_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
      LEAPRUN_TEST_DIR="${CMAKE_SOURCE_DIR}/tests")
    add_dependencies(test_game leaprun_content)  # scenes of the tests name the generated sounds
    gtest_discover_tests(test_game DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;LEAPRUN_TEST=1")
  endif()
endif()
