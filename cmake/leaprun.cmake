# Shared build rules. A module is a folder of sources compiled into one static library; the
# libraries register their component types from static initialisers, so executables link them
# whole (leaprun_link) or the registrations would be dropped by the linker.

set(LEAPRUN_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(TRANSFORM LEAPRUN_WARNINGS REPLACE "^-Wshadow=local$" "-Wshadow-uncaptured-local")  # clang's name for it
endif()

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

# leaprun_module(NAME DIR [DEPS libs...] [SYSTEM_DEPS libs...])
function(leaprun_module name dir)
  cmake_parse_arguments(M "" "" "DEPS;SYSTEM_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${LEAPRUN_WARNINGS})
  target_link_libraries(${name} PUBLIC ${M_DEPS} ${M_SYSTEM_DEPS})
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

# leaprun_test(NAME DIR LIBS...): one GoogleTest executable from tests/DIR/*_test.cpp.
function(leaprun_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${LEAPRUN_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  leaprun_link(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE leaprun_testsupport GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    LEAPRUN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LEAPRUN_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
    LEAPRUN_TEST_DIR="${CMAKE_SOURCE_DIR}/tests")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;LEAPRUN_TEST=1")
endfunction()
