# The `leaprun` executable: the windowed game and the headless runner. The app library holds all of it
# but main(), so that test programs can run the same command line with fixture behaviours of their own.
if(TARGET leaprun_scene)
  file(GLOB _leaprun_app_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/*.cpp)
  list(REMOVE_ITEM _leaprun_app_sources ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
  add_library(leaprun_app STATIC ${_leaprun_app_sources})
  target_include_directories(leaprun_app PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(leaprun_app PRIVATE ${LEAPRUN_WARNINGS})
  target_link_libraries(leaprun_app PUBLIC leaprun_core leaprun_scene)
  target_compile_definitions(leaprun_app PRIVATE LEAPRUN_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content")
  # Services the app wires when the build has them.
  if(TARGET leaprun_prefs)
    target_link_libraries(leaprun_app PUBLIC leaprun_prefs)
    target_compile_definitions(leaprun_app PRIVATE LEAPRUN_HAS_PREFS=1)
  endif()
  if(TARGET leaprun_bridge)
    target_link_libraries(leaprun_app PUBLIC leaprun_bridge)
    target_compile_definitions(leaprun_app PRIVATE LEAPRUN_HAS_BRIDGE=1)
  endif()

  # Every engine module and the game, whole, so that all component types are registered. The JNI bridge
  # is left out: it is the Android host's and would tie the desktop build to a Java VM.
  set(LEAPRUN_APP_LIBRARIES leaprun_app)
  foreach(_lib leaprun_core leaprun_prefs leaprun_scene leaprun_audio leaprun_bridge leaprun_physics
               leaprun_camera leaprun_animation leaprun_ui leaprun_input leaprun_window leaprun_render)
    if(TARGET ${_lib})
      list(APPEND LEAPRUN_APP_LIBRARIES ${_lib})
    endif()
  endforeach()
  # The game library gathers every game folder; until it exists, the game folders built on their own.
  # LEAPRUN_APP_GAME=OFF builds the runner on the engine alone (while game code is in pieces).
  option(LEAPRUN_APP_GAME "Link the game into leaprun" ON)
  if(NOT LEAPRUN_APP_GAME)
  elseif(TARGET leaprun_game)
    list(APPEND LEAPRUN_APP_LIBRARIES leaprun_game)
  elseif(TARGET leaprun_host)
    list(APPEND LEAPRUN_APP_LIBRARIES leaprun_host)
  endif()
  add_executable(leaprun ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
  target_compile_options(leaprun PRIVATE ${LEAPRUN_WARNINGS})
  leaprun_link(leaprun ${LEAPRUN_APP_LIBRARIES})
  set_target_properties(leaprun PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()
