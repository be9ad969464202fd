# The runner, driven as a subprocess: the real `leaprun`, and the same command line built with a
# fixture behaviour (tests/app/fixture) for the cases that need one.
add_executable(leaprun_fixture_runner ${CMAKE_SOURCE_DIR}/tests/app/fixture/fixture_runner.cpp)
target_compile_options(leaprun_fixture_runner PRIVATE ${LEAPRUN_WARNINGS})
leaprun_link(leaprun_fixture_runner leaprun_app leaprun_core leaprun_scene)
leaprun_test(test_app app leaprun_app leaprun_core)
foreach(_test test_app test_app_windowed)
  add_dependencies(${_test} leaprun leaprun_fixture_runner)
  target_compile_definitions(${_test} PRIVATE LEAPRUN_EXECUTABLE="$<TARGET_FILE:leaprun>"
    LEAPRUN_FIXTURE_RUNNER="$<TARGET_FILE:leaprun_fixture_runner>")
endforeach()
# A test holds a store's write lock as another writer would.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LEAPRUN_TEST_SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
target_link_libraries(test_app PRIVATE PkgConfig::LEAPRUN_TEST_SQLITE3)
