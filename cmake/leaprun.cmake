# Shared build rules. A module is a folder of sources compiled into one static library; the
# libraries register their component types from static initialisers, so executables link them
# whole (leaprun_link) or the registrations would be dropped by the linker.

set(LEAPRUN_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(TRANSFORM LEAPRUN_WARNINGS REPLACE "^-Wshadow=local$" "-Wshadow-uncaptured-local")  # clang's name for it
endif()

# No fused multiply-add contraction: compilers fuse a*b+c differently per processor (GCC by default on
# ARM64, never on baseline x86-64), which rounds differently, and a replay must end in the same state
# on a phone as on the desktop that recorded it.
add_compile_options(-ffp-contract=off)

if(LEAPRUN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Fuzz builds: coverage for libFuzzer in every library a fuzz target links, with the sanitizers that
# turn silent corruption into a finding.
if(LEAPRUN_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# What build-time tools make for content/generated (sounds; pictures and portraits the same way) is one
# target, leaprun_content, that everything loading the shipped content depends on, so no program can be
# built without the files it opens. A tool's output target joins it with leaprun_generated_content.
add_custom_target(leaprun_content ALL)
function(leaprun_generated_content target)
  add_dependencies(leaprun_content ${target})
endfunction()

# leaprun_module(NAME DIR [DEPS libs...] [SYSTEM_DEPS libs...]): DEPS are part of the module's interface;
# SYSTEM_DEPS are private, so no one above the module sees their headers.
function(leaprun_module name dir)
  cmake_parse_arguments(M "" "" "DEPS;SYSTEM_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${LEAPRUN_WARNINGS})
  target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_SYSTEM_DEPS})
endfunction()

# Links engine/game libraries whole so that their static registrations survive.
function(leaprun_link target)
  foreach(lib ${ARGN})
    # The archive comes whole first; the plain link after it brings its usage requirements and its
    # dependencies in the right order.
    target_link_libraries(${target} PRIVATE ${lib})
    # One SHELL: group per archive: CMake removes repeated identical options, which would leave every
    # archive after the first outside --whole-archive.
    target_link_options(${target} PRIVATE "SHELL:-Wl,--whole-archive $<TARGET_FILE:${lib}> -Wl,--no-whole-archive")
  endforeach()
endfunction()

# leaprun_test(NAME DIR LIBS...): one GoogleTest executable from tests/DIR/*_test.cpp. Files named
# windowed_*_test.cpp play the game in a real window (under xvfb-run without a display); they make a
# second executable, NAME_windowed, whose tests carry the label "windowed" (`ctest -LE windowed` skips them).
function(leaprun_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*_test.cpp)
  set(windowed ${sources})
  list(FILTER windowed INCLUDE REGEX "/windowed_[^/]*_test\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/windowed_[^/]*_test\\.cpp$")
  if(sources)
    leaprun_test_executable(${name} "" "${sources}" ${ARGN})
  endif()
  if(windowed)
    leaprun_test_executable(${name}_windowed windowed "${windowed}" ${ARGN})
  endif()
endfunction()

function(leaprun_test_executable name labels sources)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${LEAPRUN_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  leaprun_link(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE leaprun_testsupport GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    LEAPRUN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LEAPRUN_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
    LEAPRUN_TEST_DIR="${CMAKE_SOURCE_DIR}/tests")
  set(properties ENVIRONMENT SDL_AUDIODRIVER=dummy)  # one value: the test discovery would split a list
  if(labels)
    list(APPEND properties LABELS ${labels})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
endfunction()
