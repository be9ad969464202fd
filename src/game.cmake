# Game code: the host folder has its own library (the JNI bridge's tests drive it without the rest).
leaprun_module(leaprun_host host DEPS leaprun_core leaprun_bridge leaprun_ui)
# The host widgets sit on the level and language sides too, so they belong to the game's library.
file(GLOB _leaprun_host_widgets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/host/widgets/*.cpp)
get_target_property(_leaprun_host_sources leaprun_host SOURCES)
list(REMOVE_ITEM _leaprun_host_sources ${_leaprun_host_widgets})
set_target_properties(leaprun_host PROPERTIES SOURCES "${_leaprun_host_sources}")

# The game's behaviours in one library over the engine (the JNI bridge stays out: the app picks the
# host bridge).
set(_leaprun_game_sources)
foreach(_dir player level objects frontend localization host/widgets)
  file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${_dir}/*.cpp)
  list(APPEND _leaprun_game_sources ${_found})
endforeach()
set(LEAPRUN_ENGINE_LIBS leaprun_core leaprun_prefs leaprun_scene leaprun_audio leaprun_bridge leaprun_window
  leaprun_render leaprun_camera leaprun_physics leaprun_animation leaprun_ui leaprun_look)
set_property(GLOBAL PROPERTY LEAPRUN_ENGINE_LIBS ${LEAPRUN_ENGINE_LIBS})  # for the game's tests
add_library(leaprun_game STATIC ${_leaprun_game_sources})
target_include_directories(leaprun_game PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(leaprun_game PRIVATE ${LEAPRUN_WARNINGS})
target_link_libraries(leaprun_game PUBLIC ${LEAPRUN_ENGINE_LIBS} leaprun_host)
