# The `leaprun` executable: the windowed game and the headless runner. The app library holds all of it
# but main(), so that test programs can run the same command line with fixture behaviours of their own.
file(GLOB _leaprun_app_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/*.cpp)
list(REMOVE_ITEM _leaprun_app_sources ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
add_library(leaprun_app STATIC ${_leaprun_app_sources})
target_include_directories(leaprun_app PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(leaprun_app PRIVATE ${LEAPRUN_WARNINGS})
target_link_libraries(leaprun_app PUBLIC leaprun_core leaprun_scene leaprun_prefs leaprun_bridge leaprun_audio
  leaprun_render leaprun_window leaprun_camera leaprun_world_render leaprun_physics ${CMAKE_DL_LIBS})
target_compile_definitions(leaprun_app PRIVATE LEAPRUN_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")

# Every engine module and the game, whole, so that all component types are registered. The JNI bridge
# is left out: it is the Android host's and would tie the desktop build to a Java VM.
add_executable(leaprun ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
target_compile_options(leaprun PRIVATE ${LEAPRUN_WARNINGS})
leaprun_link(leaprun leaprun_app leaprun_core leaprun_prefs leaprun_scene leaprun_audio leaprun_bridge
  leaprun_physics leaprun_camera leaprun_animation leaprun_ui leaprun_look leaprun_window leaprun_render
  leaprun_world_render leaprun_game leaprun_host)
set_target_properties(leaprun PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(leaprun leaprun_content)
