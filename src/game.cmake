# Game code: one static library per folder of src/ outside platform/.
leaprun_optional_module(leaprun_host host DEPS leaprun_core leaprun_bridge leaprun_ui)

# The game's behaviours in one library over every engine module that exists so far (the JNI bridge
# stays out: the app picks the host bridge). The host folder keeps its own library above.
set(_leaprun_game_sources)
foreach(_dir player level objects frontend localization)
  file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${_dir}/*.cpp)
  list(APPEND _leaprun_game_sources ${_found})
endforeach()
set(LEAPRUN_ENGINE_LIBS)
foreach(_lib leaprun_core leaprun_prefs leaprun_scene leaprun_audio leaprun_bridge leaprun_window leaprun_render
             leaprun_camera leaprun_physics leaprun_animation leaprun_ui leaprun_look)
  if(TARGET ${_lib})
    list(APPEND LEAPRUN_ENGINE_LIBS ${_lib})
  endif()
endforeach()
set_property(GLOBAL PROPERTY LEAPRUN_ENGINE_LIBS ${LEAPRUN_ENGINE_LIBS})  # for the game's tests
if(_leaprun_game_sources)
  add_library(leaprun_game STATIC ${_leaprun_game_sources})
  target_include_directories(leaprun_game PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(leaprun_game PRIVATE ${LEAPRUN_WARNINGS})
  target_link_libraries(leaprun_game PUBLIC ${LEAPRUN_ENGINE_LIBS} $<TARGET_NAME_IF_EXISTS:leaprun_host>)
endif()
