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
  if(TARGET leaprun_audio)
    target_link_libraries(leaprun_app PUBLIC leaprun_audio)
    target_compile_definitions(leaprun_app PRIVATE LEAPRUN_HAS_AUDIO=1)
  endif()
  if(TARGET leaprun_render AND TARGET leaprun_window)
    target_link_libraries(leaprun_app PUBLIC leaprun_render leaprun_window ${CMAKE_DL_LIBS})
    target_compile_definitions(leaprun_app PRIVATE LEAPRUN_HAS_RENDER=1 LEAPRUN_HAS_WINDOW=1)
    if(TARGET leaprun_camera)
      target_link_libraries(leaprun_app PUBLIC leaprun_camera)
      target_compile_definitions(leaprun_app PRIVATE LEAPRUN_HAS_CAMERA=1)
    endif()
    # Frames are built from the scene's drawing components, moved objects drawn between physics steps.
    if(TARGET leaprun_world_render AND TARGET leaprun_physics)
      target_link_libraries(leaprun_app PUBLIC leaprun_world_render leaprun_physics)
      target_compile_definitions(leaprun_app PRIVATE LEAPRUN_HAS_WORLD_RENDER=1)
    endif()
  endif()

  # Every engine module and the game, whole, so that all component types are registered. The JNI bridge
  # is left out: it is the Android host's and would tie the desktop build to a Java VM.
  set(LEAPRUN_APP_LIBRARIES leaprun_app)
  foreach(_lib leaprun_core leaprun_prefs leaprun_scene leaprun_audio leaprun_bridge leaprun_physics
               leaprun_camera leaprun_animation leaprun_ui leaprun_look leaprun_input leaprun_window leaprun_render
               leaprun_world_render)
    if(TARGET ${_lib})
      list(APPEND LEAPRUN_APP_LIBRARIES ${_lib})
    endif()
  endforeach()
  # The game: the game library (every game folder) and the host folder's own library, both whole for
  # their registrations. LEAPRUN_APP_GAME=OFF builds the runner on the engine alone (while game code is
  # in pieces).
  option(LEAPRUN_APP_GAME "Link the game into leaprun" ON)
  if(LEAPRUN_APP_GAME)
    foreach(_lib leaprun_game leaprun_host)
      if(TARGET ${_lib})
        list(APPEND LEAPRUN_APP_LIBRARIES ${_lib})
      endif()
    endforeach()
  endif()
  add_executable(leaprun ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
  target_compile_options(leaprun PRIVATE ${LEAPRUN_WARNINGS})
  leaprun_link(leaprun ${LEAPRUN_APP_LIBRARIES})
  set_target_properties(leaprun PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  add_dependencies(leaprun leaprun_content)
endif()
