# libmain.so, which SDL's activity loads and whose SDL_main it runs: the app library and every engine
# and game library whole (their component registrations), the JNI host bridge, SDL2 (shared, loaded
# first by the activity) and the NDK's system libraries.
if(NOT TARGET leaprun_jni)
  # The bridge needs only jni.h, which the NDK has: a phone has no VM library to link.
  leaprun_module(leaprun_jni platform/jni DEPS leaprun_bridge)
endif()
set(_leaprun_main_libs leaprun_app)
foreach(_lib leaprun_core leaprun_prefs leaprun_scene leaprun_audio leaprun_bridge leaprun_jni leaprun_physics
             leaprun_camera leaprun_animation leaprun_ui leaprun_look leaprun_window leaprun_render leaprun_world_render
             leaprun_game leaprun_host)
  if(TARGET ${_lib})
    list(APPEND _leaprun_main_libs ${_lib})
  endif()
endforeach()
add_library(main SHARED ${CMAKE_SOURCE_DIR}/src/app/android/android_main.cpp)
target_compile_options(main PRIVATE ${LEAPRUN_WARNINGS})
leaprun_link(main ${_leaprun_main_libs})
target_link_libraries(main PRIVATE PkgConfig::LEAPRUN_SDL2 android log GLESv3 EGL)
