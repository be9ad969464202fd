# Sound synthesis: the library is shared with its tests; the tool writes the game's sounds into
# content/generated/sounds at build time (that folder is not versioned).
find_package(PkgConfig REQUIRED)
pkg_check_modules(LEAPRUN_VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
file(GLOB leaprun_synth_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/synth/*.cpp)
list(REMOVE_ITEM leaprun_synth_sources ${CMAKE_SOURCE_DIR}/tools/synth/main.cpp)
add_library(leaprun_synthlib STATIC ${leaprun_synth_sources})
target_include_directories(leaprun_synthlib PUBLIC ${CMAKE_SOURCE_DIR}/tools/synth)
target_compile_options(leaprun_synthlib PRIVATE ${LEAPRUN_WARNINGS})
target_link_libraries(leaprun_synthlib PUBLIC PkgConfig::LEAPRUN_VORBISENC)
add_executable(leaprun_synth ${CMAKE_SOURCE_DIR}/tools/synth/main.cpp)
target_compile_options(leaprun_synth PRIVATE ${LEAPRUN_WARNINGS})
target_link_libraries(leaprun_synth PRIVATE leaprun_synthlib)

set(LEAPRUN_SOUND_DIR ${CMAKE_SOURCE_DIR}/content/generated/sounds)
set(leaprun_sound_names jump slide footstep hit die coin heart star click purchase finish gameover spring
  laser warning teleport showup jetpack music)
list(TRANSFORM leaprun_sound_names PREPEND ${LEAPRUN_SOUND_DIR}/ OUTPUT_VARIABLE leaprun_sound_files)
list(TRANSFORM leaprun_sound_files APPEND .wav)
add_custom_command(OUTPUT ${leaprun_sound_files}
  COMMAND leaprun_synth --out ${LEAPRUN_SOUND_DIR}
  DEPENDS leaprun_synth
  COMMENT "Synthesising sounds into content/generated/sounds")
add_custom_target(leaprun_sounds DEPENDS ${leaprun_sound_files})
leaprun_generated_content(leaprun_sounds)

# A bare SDL2 + OpenGL window (open, clear, swap): the yardstick for the game's start-up and memory.
pkg_check_modules(LEAPRUN_BARE_SDL2 REQUIRED IMPORTED_TARGET sdl2)
find_package(OpenGL REQUIRED)
add_executable(bare_window ${CMAKE_SOURCE_DIR}/tools/bare_window/bare_window.cpp)
target_compile_options(bare_window PRIVATE ${LEAPRUN_WARNINGS})
target_link_libraries(bare_window PRIVATE PkgConfig::LEAPRUN_BARE_SDL2 OpenGL::GL)
