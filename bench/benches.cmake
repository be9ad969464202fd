leaprun_bench(physics_bench leaprun_physics)
leaprun_bench(core_bench leaprun_core leaprun_scene)
leaprun_bench(render_bench leaprun_world_render leaprun_render leaprun_window leaprun_ui leaprun_look leaprun_camera)
leaprun_bench(animation_bench leaprun_animation leaprun_scene)
leaprun_bench(ui_bench leaprun_ui)
leaprun_bench(player_bench leaprun_game leaprun_physics leaprun_animation leaprun_audio leaprun_ui leaprun_look leaprun_camera
  leaprun_scene leaprun_prefs)
add_dependencies(player_bench leaprun_content)  # the Playground names the generated sounds
leaprun_bench(playground_render_bench leaprun_game leaprun_world_render leaprun_render leaprun_window leaprun_physics
  leaprun_animation leaprun_audio leaprun_ui leaprun_look leaprun_camera leaprun_scene leaprun_prefs)
add_dependencies(playground_render_bench leaprun_content)
leaprun_bench(ui_render_bench leaprun_game leaprun_world_render leaprun_render leaprun_window leaprun_physics
  leaprun_animation leaprun_audio leaprun_ui leaprun_look leaprun_camera leaprun_scene leaprun_prefs)
add_dependencies(ui_render_bench leaprun_content)
leaprun_bench(scale_bench leaprun_game leaprun_world_render leaprun_render leaprun_window leaprun_physics
  leaprun_animation leaprun_audio leaprun_ui leaprun_look leaprun_camera leaprun_scene leaprun_prefs)
add_dependencies(scale_bench leaprun_content)
# The level's interface: its frame, its draw calls, and the peak memory of `leaprun` playing the level loop.
leaprun_bench(level_ui_bench leaprun_game leaprun_world_render leaprun_render leaprun_window leaprun_physics
  leaprun_animation leaprun_audio leaprun_ui leaprun_look leaprun_camera leaprun_scene leaprun_prefs)
target_include_directories(level_ui_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(level_ui_bench PRIVATE LEAPRUN_EXECUTABLE="$<TARGET_FILE:leaprun>")
add_dependencies(level_ui_bench leaprun leaprun_content)
leaprun_bench(hazards_bench leaprun_game leaprun_world_render leaprun_render leaprun_window leaprun_physics
  leaprun_animation leaprun_audio leaprun_ui leaprun_look leaprun_camera leaprun_scene leaprun_prefs)
add_dependencies(hazards_bench leaprun_content)
# The home screen: launch to its first drawn frame beside the bare window, its load, its peak memory.
leaprun_bench(home_bench leaprun_game leaprun_physics leaprun_animation leaprun_audio leaprun_ui leaprun_look
  leaprun_camera leaprun_scene leaprun_prefs)
target_include_directories(home_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(home_bench PRIVATE LEAPRUN_EXECUTABLE="$<TARGET_FILE:leaprun>"
  BARE_WINDOW_EXECUTABLE="$<TARGET_FILE:bare_window>")
add_dependencies(home_bench leaprun bare_window leaprun_content)
# Platforms and movers: a frame of a level with pathed and falling platforms and a rider.
leaprun_bench(platforms_bench leaprun_game leaprun_physics leaprun_animation leaprun_audio leaprun_ui leaprun_look
  leaprun_camera leaprun_scene leaprun_prefs)
add_dependencies(platforms_bench leaprun_content)
# The shipped levels: each one's load, its frame while its finishing replay plays (without and with
# drawing), and the CPU time of its replays played by the runner.
leaprun_bench(levels_bench leaprun_app leaprun_game leaprun_world_render leaprun_render leaprun_window leaprun_physics
  leaprun_animation leaprun_audio leaprun_ui leaprun_look leaprun_camera leaprun_scene leaprun_prefs leaprun_host)
target_compile_definitions(levels_bench PRIVATE LEAPRUN_EXECUTABLE="$<TARGET_FILE:leaprun>")
add_dependencies(levels_bench leaprun leaprun_content)
# The two languages: translating the level's interface, the fonts' memory, start-up in both markets.
leaprun_bench(language_bench leaprun_game leaprun_world_render leaprun_render leaprun_window leaprun_physics
  leaprun_animation leaprun_audio leaprun_ui leaprun_look leaprun_camera leaprun_scene leaprun_prefs leaprun_host)
target_compile_definitions(language_bench PRIVATE LEAPRUN_EXECUTABLE="$<TARGET_FILE:leaprun>")
add_dependencies(language_bench leaprun leaprun_content)
