# One test executable per engine module.
leaprun_test(test_prefs platform/prefs leaprun_prefs)
leaprun_test(test_scene platform/scene leaprun_scene)
# The scene loader's fuzz target replayed on its seeds and their mutations (tests/fuzz).
leaprun_test(test_scene_fuzz_replay fuzz leaprun_scene)
target_sources(test_scene_fuzz_replay PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/scene_loader_fuzz.cpp)
target_compile_definitions(test_scene_fuzz_replay PRIVATE LEAPRUN_FUZZ_DIR="${CMAKE_SOURCE_DIR}/fuzz"
  LEAPRUN_FUZZ_CONTENT_DIR="${CMAKE_SOURCE_DIR}/fuzz/content")
leaprun_test(test_audio platform/audio leaprun_audio leaprun_synthlib leaprun_scene)
add_dependencies(test_audio leaprun_content)  # its tests load the generated sounds
leaprun_test(test_synth tools/synth leaprun_synthlib leaprun_audio)
leaprun_test(test_paint tools/paint leaprun_paintlib)
add_dependencies(test_paint leaprun_content)  # one test checks what the build painted
leaprun_test(test_bridge platform/bridge leaprun_bridge)
leaprun_test(test_camera platform/camera leaprun_camera)
# The JNI bridge test runs a real VM with a small host class compiled here.
find_package(Java 11 COMPONENTS Development)
if(TARGET leaprun_jni AND Java_JAVAC_EXECUTABLE)
  leaprun_test(test_jni platform/jni leaprun_jni leaprun_bridge leaprun_host)  # drives the ad manager too
  set(_leaprun_host_java ${CMAKE_SOURCE_DIR}/tests/platform/jni/java/com/leaprun/host/LeaprunActivity.java)
  set(_leaprun_host_classes ${CMAKE_CURRENT_BINARY_DIR}/jni-host-classes)
  add_custom_command(OUTPUT ${_leaprun_host_classes}/com/leaprun/host/LeaprunActivity.class
    COMMAND ${Java_JAVAC_EXECUTABLE} --release 11 -d ${_leaprun_host_classes} ${_leaprun_host_java}
    DEPENDS ${_leaprun_host_java} VERBATIM)
  add_custom_target(test_jni_host_classes DEPENDS ${_leaprun_host_classes}/com/leaprun/host/LeaprunActivity.class)
  add_dependencies(test_jni test_jni_host_classes)
  target_compile_definitions(test_jni PRIVATE LEAPRUN_JNI_HOST_CLASSES="${_leaprun_host_classes}")
endif()
leaprun_test(test_physics platform/physics leaprun_physics)
leaprun_test(test_window platform/window leaprun_window)
leaprun_test(test_render platform/render leaprun_render leaprun_window)
leaprun_test(test_animation platform/animation leaprun_animation leaprun_scene)
leaprun_test(test_ui platform/ui leaprun_ui leaprun_scene)
leaprun_test(test_look platform/look leaprun_look)
leaprun_test(test_world_render platform/world_render leaprun_world_render leaprun_render leaprun_window
  leaprun_ui leaprun_look leaprun_camera leaprun_physics leaprun_scene)
