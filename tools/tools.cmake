# Sound synthesis: the library is shared with its tests; the tool writes the game's sounds into
# content/generated/sounds at build time (that folder is not versioned).
find_package(PkgConfig REQUIRED)
pkg_check_modules(LEAPRUN_VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
file(GLOB leaprun_synth_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/synth/*.cpp)
list(REMOVE_ITEM leaprun_synth_sources ${CMAKE_SOURCE_DIR}/tools/synth/main.cpp)
add_library(leaprun_synthlib STATIC ${leaprun_synth_sources})
target_include_directories(leaprun_synthlib PUBLIC ${CMAKE_SOURCE_DIR}/tools/synth PRIVATE ${CMAKE_SOURCE_DIR}/tools/common)
target_compile_options(leaprun_synthlib PRIVATE ${LEAPRUN_WARNINGS})
target_link_libraries(leaprun_synthlib PUBLIC PkgConfig::LEAPRUN_VORBISENC)
add_executable(leaprun_synth ${CMAKE_SOURCE_DIR}/tools/synth/main.cpp)
target_compile_options(leaprun_synth PRIVATE ${LEAPRUN_WARNINGS})
target_link_libraries(leaprun_synth PRIVATE leaprun_synthlib)

set(LEAPRUN_SOUND_DIR ${CMAKE_SOURCE_DIR}/content/generated/sounds)
set(leaprun_sound_names jump slide footstep hit die coin heart star click purchase finish gameover spring
  laser warning teleport showup jetpack music music_city music_desert squash burst launch)
list(TRANSFORM leaprun_sound_names PREPEND ${LEAPRUN_SOUND_DIR}/ OUTPUT_VARIABLE leaprun_sound_files)
list(TRANSFORM leaprun_sound_files APPEND .wav)
add_custom_command(OUTPUT ${leaprun_sound_files}
  COMMAND leaprun_synth --out ${LEAPRUN_SOUND_DIR}
  DEPENDS leaprun_synth
  COMMENT "Synthesising sounds into content/generated/sounds")
add_custom_target(leaprun_sounds DEPENDS ${leaprun_sound_files})
leaprun_generated_content(leaprun_sounds)

# The UI painter: the library is shared with its tests; the tool paints the kit's pictures into
# content/generated/ui at build time (shapes, and icons from the Material Design icon face).
pkg_check_modules(LEAPRUN_PAINT_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
find_package(nlohmann_json 3.10 REQUIRED)
file(GLOB leaprun_paint_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/paint/*.cpp)
list(REMOVE_ITEM leaprun_paint_sources ${CMAKE_SOURCE_DIR}/tools/paint/main.cpp)
add_library(leaprun_paintlib STATIC ${leaprun_paint_sources})
target_include_directories(leaprun_paintlib PUBLIC ${CMAKE_SOURCE_DIR}/tools/paint PRIVATE ${CMAKE_SOURCE_DIR}/tools/common)
target_compile_options(leaprun_paintlib PRIVATE ${LEAPRUN_WARNINGS})
target_link_libraries(leaprun_paintlib PUBLIC PkgConfig::LEAPRUN_PAINT_FREETYPE nlohmann_json::nlohmann_json)
add_executable(leaprun_paint ${CMAKE_SOURCE_DIR}/tools/paint/main.cpp)
target_compile_options(leaprun_paint PRIVATE ${LEAPRUN_WARNINGS})
target_link_libraries(leaprun_paint PRIVATE leaprun_paintlib)

set(LEAPRUN_PICTURE_DIR ${CMAKE_SOURCE_DIR}/content/generated/ui)
set(leaprun_picture_names
  button_primary button_primary_disabled button_primary_pressed button_secondary button_secondary_disabled
  button_secondary_pressed badge card pill progress_fill progress_track tile tile_current tile_locked tile_pressed
  focus_ring
  round_primary round_primary_pressed round_primary_disabled round_secondary round_secondary_pressed
  round_secondary_disabled star star_slot heart coin lock progress_runner progress_flag countdown_disc
  countdown_ring page_dot page_dot_active action_button action_button_pressed action_hint focus_ring_round
  icon_play icon_pause icon_restart icon_home icon_next icon_previous icon_settings icon_sound_on icon_sound_off
  icon_music_on icon_music_off icon_lock icon_heart icon_coin icon_star icon_shop icon_close icon_video
  icon_jump icon_slide icon_levels icon_characters icon_check)
list(TRANSFORM leaprun_picture_names PREPEND ${LEAPRUN_PICTURE_DIR}/ OUTPUT_VARIABLE leaprun_picture_files)
list(TRANSFORM leaprun_picture_files APPEND .png)
add_custom_command(OUTPUT ${leaprun_picture_files}
  COMMAND leaprun_paint --out ${LEAPRUN_PICTURE_DIR}
  DEPENDS leaprun_paint
  COMMENT "Painting the UI pictures into content/generated/ui")
add_custom_target(leaprun_pictures DEPENDS ${leaprun_picture_files})
leaprun_generated_content(leaprun_pictures)

# A bare SDL2 + OpenGL window (open, clear, swap): the yardstick for the game's start-up and memory.
pkg_check_modules(LEAPRUN_BARE_SDL2 REQUIRED IMPORTED_TARGET sdl2)
find_package(OpenGL REQUIRED)
add_executable(bare_window ${CMAKE_SOURCE_DIR}/tools/bare_window/bare_window.cpp)
target_compile_options(bare_window PRIVATE ${LEAPRUN_WARNINGS})
target_link_libraries(bare_window PRIVATE PkgConfig::LEAPRUN_BARE_SDL2 OpenGL::GL)

# The level solver: plays levels in-process with the game's own libraries, searching press timings for
# a script that finishes them, and measures how much each press may move and still finish.
file(GLOB leaprun_solver_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/solver/*.cpp)
list(REMOVE_ITEM leaprun_solver_sources ${CMAKE_SOURCE_DIR}/tools/solver/main.cpp)
add_library(leaprun_solverlib STATIC ${leaprun_solver_sources})
target_include_directories(leaprun_solverlib PUBLIC ${CMAKE_SOURCE_DIR}/tools/solver ${CMAKE_SOURCE_DIR}/src)
target_compile_options(leaprun_solverlib PRIVATE ${LEAPRUN_WARNINGS})
target_link_libraries(leaprun_solverlib PUBLIC leaprun_app leaprun_game nlohmann_json::nlohmann_json)
add_executable(leaprun_solver ${CMAKE_SOURCE_DIR}/tools/solver/main.cpp)
target_compile_options(leaprun_solver PRIVATE ${LEAPRUN_WARNINGS})
leaprun_link(leaprun_solver leaprun_solverlib leaprun_app leaprun_core leaprun_prefs leaprun_scene leaprun_audio
  leaprun_bridge leaprun_physics leaprun_camera leaprun_animation leaprun_ui leaprun_look leaprun_window
  leaprun_render leaprun_world_render leaprun_game leaprun_host)
add_dependencies(leaprun_solver leaprun_content)
# Character portraits for the cards, drawn from the character templates by the game's own renderer into
# content/generated/portraits (one NAME.png per templates/characters/NAME.json).
add_executable(leaprun_portrait ${CMAKE_SOURCE_DIR}/tools/portrait/main.cpp)
target_compile_options(leaprun_portrait PRIVATE ${LEAPRUN_WARNINGS})
leaprun_link(leaprun_portrait leaprun_app leaprun_core leaprun_prefs leaprun_scene leaprun_audio leaprun_bridge
  leaprun_physics leaprun_camera leaprun_animation leaprun_ui leaprun_look leaprun_window leaprun_render
  leaprun_world_render leaprun_game leaprun_host)
set(LEAPRUN_PORTRAIT_DIR ${CMAKE_SOURCE_DIR}/content/generated/portraits)
file(GLOB leaprun_character_templates CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/templates/characters/*.json)
file(GLOB leaprun_character_models CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/templates/characters/models/*.json)
set(leaprun_portrait_files)
foreach(template ${leaprun_character_templates})
  get_filename_component(name ${template} NAME_WE)
  list(APPEND leaprun_portrait_files ${LEAPRUN_PORTRAIT_DIR}/${name}.png)
endforeach()
add_custom_command(OUTPUT ${leaprun_portrait_files}
  COMMAND leaprun_portrait --content ${CMAKE_SOURCE_DIR}/content --out ${LEAPRUN_PORTRAIT_DIR}
  DEPENDS leaprun_portrait ${leaprun_character_templates} ${leaprun_character_models}
    ${CMAKE_SOURCE_DIR}/content/animations/character.json
  COMMENT "Drawing the character portraits into content/generated/portraits")
add_custom_target(leaprun_portraits DEPENDS ${leaprun_portrait_files})
# The templates name the generated sounds, and the renderer loads the kit's pictures.
add_dependencies(leaprun_portraits leaprun_sounds leaprun_pictures)
leaprun_generated_content(leaprun_portraits)

# Pictures that carry words: English ones beside the kit, and the Chinese ones of the same names in the
# language manager's resource folders, each folder from its own labels file.
set(leaprun_label_outputs)
foreach(_pair "en|ui" "zh_textures|chinese/Textures" "zh_level_icon|chinese/Textures/LevelIcon"
              "zh_ui|chinese/UI 2.0" "zh_ui_2|chinese/UI 2.0/2.0")
  string(REPLACE "|" ";" _parts "${_pair}")
  list(GET _parts 0 _labels)
  list(GET _parts 1 _folder)
  set(_file ${CMAKE_SOURCE_DIR}/content/language/labels/${_labels}.json)
  # The stamp lies in the folder painted, so a cleaned generated folder is painted again.
  set(_stamp "${CMAKE_SOURCE_DIR}/content/generated/${_folder}/.${_labels}.stamp")
  add_custom_command(OUTPUT "${_stamp}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_SOURCE_DIR}/content/generated/${_folder}"
    COMMAND leaprun_paint --out "${CMAKE_SOURCE_DIR}/content/generated/${_folder}" --labels ${_file}
    COMMAND ${CMAKE_COMMAND} -E touch "${_stamp}"
    DEPENDS leaprun_paint ${_file}
    COMMENT "Painting the labelled pictures of ${_labels}.json into content/generated/${_folder}"
    VERBATIM)
  list(APPEND leaprun_label_outputs "${_stamp}")
endforeach()
add_custom_target(leaprun_labels DEPENDS ${leaprun_label_outputs})
leaprun_generated_content(leaprun_labels)
