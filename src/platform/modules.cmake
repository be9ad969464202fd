# The engine's service modules. Third-party libraries are linked here, privately, and nowhere in game code.
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
leaprun_module(leaprun_prefs platform/prefs DEPS leaprun_core SYSTEM_DEPS PkgConfig::SQLITE3)
leaprun_module(leaprun_scene platform/scene DEPS leaprun_core)
pkg_check_modules(LEAPRUN_SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(LEAPRUN_VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
leaprun_module(leaprun_audio platform/audio DEPS leaprun_core
  SYSTEM_DEPS PkgConfig::LEAPRUN_SDL2_MIXER PkgConfig::LEAPRUN_VORBISFILE)
leaprun_module(leaprun_bridge platform/bridge DEPS leaprun_core SYSTEM_DEPS nlohmann_json::nlohmann_json)
leaprun_module(leaprun_camera platform/camera DEPS leaprun_core)
# The Android host bridge over JNI; on the desktop it runs against the JDK's VM so it can be tested.
set(LEAPRUN_JAVA_HOME /usr/lib/jvm/java-17-openjdk-amd64 CACHE PATH "JDK whose jni.h and libjvm the JNI bridge uses")
set(JAVA_HOME ${LEAPRUN_JAVA_HOME})
find_package(JNI COMPONENTS JVM)
if(JNI_FOUND)
  # JNI's types are the bridge's interface, so its headers go with it.
  leaprun_module(leaprun_jni platform/jni DEPS leaprun_bridge JNI::JNI SYSTEM_DEPS JNI::JVM)
endif()
pkg_check_modules(LEAPRUN_SDL2 REQUIRED IMPORTED_TARGET sdl2)
leaprun_module(leaprun_window platform/window DEPS leaprun_core SYSTEM_DEPS PkgConfig::LEAPRUN_SDL2)
# Bullet in double precision (bullet-float64): see physics_world.cpp for why.
pkg_check_modules(LEAPRUN_BULLET REQUIRED IMPORTED_TARGET bullet-float64)
leaprun_module(leaprun_physics platform/physics DEPS leaprun_core SYSTEM_DEPS PkgConfig::LEAPRUN_BULLET)
pkg_check_modules(LEAPRUN_GL REQUIRED IMPORTED_TARGET opengl egl)
pkg_check_modules(LEAPRUN_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
leaprun_module(leaprun_render platform/render DEPS leaprun_core
  SYSTEM_DEPS PkgConfig::LEAPRUN_GL PkgConfig::LEAPRUN_FREETYPE)
leaprun_module(leaprun_ui platform/ui DEPS leaprun_core)
# The scene's 3D look: meshes, light, sky, ground shadows and effects (textured with the UI's pictures).
leaprun_module(leaprun_look platform/look DEPS leaprun_core leaprun_ui)
# Root motion moves characters through their capsule mover.
leaprun_module(leaprun_animation platform/animation DEPS leaprun_core leaprun_physics)
# Ground shadows look down through the physics world for the surface they lie on.
leaprun_module(leaprun_world_render platform/world_render
  DEPS leaprun_render leaprun_window leaprun_ui leaprun_look leaprun_camera leaprun_physics)
