# Included right after project() in the NDK build (CMAKE_PROJECT_INCLUDE, from app/build.gradle): the
# libraries come from the prefix android/build-deps filled for this ABI, found through their
# pkg-config files as on the desktop; the game's shared library is added once every target exists.
if(NOT ANDROID)
  message(FATAL_ERROR "android/native/project.cmake is for the NDK build")
endif()
if(NOT IS_DIRECTORY "${LEAPRUN_ANDROID_PREFIX}/lib/pkgconfig")
  message(FATAL_ERROR "LEAPRUN_ANDROID_PREFIX (${LEAPRUN_ANDROID_PREFIX}) holds no built libraries: run android/build-deps")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${LEAPRUN_ANDROID_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
list(APPEND CMAKE_FIND_ROOT_PATH "${LEAPRUN_ANDROID_PREFIX}")
set(LEAPRUN_TESTS OFF CACHE BOOL "" FORCE)
set(LEAPRUN_BENCH OFF CACHE BOOL "" FORCE)
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL include "${CMAKE_CURRENT_LIST_DIR}/game_library.cmake")
