# Cross build for 64-bit ARM Linux: Debian's cross compiler (g++-aarch64-linux-gnu, whose C library
# and C++ runtime live in /usr/aarch64-linux-gnu) over a sysroot of Debian's arm64 library packages
# unpacked by scripts/arm64-sysroot. Programs run under qemu-user (scripts/run-arm64), so the tests,
# the build-time sound synthesiser and test discovery work as in a native build.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

get_filename_component(_leaprun_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(NOT LEAPRUN_ARM64_SYSROOT)
  set(LEAPRUN_ARM64_SYSROOT "${_leaprun_root}/build/arm64-sysroot")
endif()
set(LEAPRUN_ARM64_SYSROOT "${LEAPRUN_ARM64_SYSROOT}" CACHE PATH "Folder of unpacked arm64 packages (scripts/arm64-sysroot)")
if(NOT EXISTS "${LEAPRUN_ARM64_SYSROOT}/usr/include/SDL2")
  message(FATAL_ERROR "No arm64 sysroot at ${LEAPRUN_ARM64_SYSROOT}: run scripts/arm64-sysroot ${LEAPRUN_ARM64_SYSROOT}")
endif()
set(CMAKE_SYSROOT "${LEAPRUN_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH "${LEAPRUN_ARM64_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)  # build tools (javac, pkg-config) are the machine's own
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Searched by the toolchain in every try-compile too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LEAPRUN_ARM64_SYSROOT)

set(ENV{PKG_CONFIG_SYSROOT_DIR} "${LEAPRUN_ARM64_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
  "${LEAPRUN_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${LEAPRUN_ARM64_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_CROSSCOMPILING_EMULATOR "env;LEAPRUN_ARM64_SYSROOT=${LEAPRUN_ARM64_SYSROOT};${_leaprun_root}/scripts/run-arm64")

# The JNI bridge compiles against the build machine's jni.h (the same for every 64-bit Linux) and its
# tests run in the arm64 VM of the sysroot.
set(LEAPRUN_JAVA_HOME "${LEAPRUN_ARM64_SYSROOT}/usr/lib/jvm/java-17-openjdk-arm64" CACHE PATH "")
set(JAVA_INCLUDE_PATH /usr/lib/jvm/java-17-openjdk-amd64/include CACHE PATH "")
set(JAVA_INCLUDE_PATH2 /usr/lib/jvm/java-17-openjdk-amd64/include/linux CACHE PATH "")
set(JAVA_AWT_INCLUDE_PATH /usr/lib/jvm/java-17-openjdk-amd64/include CACHE PATH "")
set(JAVA_JVM_LIBRARY "${LEAPRUN_ARM64_SYSROOT}/usr/lib/jvm/java-17-openjdk-arm64/lib/server/libjvm.so" CACHE FILEPATH "")

# Libraries of the sysroot name the C library's parts (libpthread.so.0), which are the toolchain's.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link=/usr/aarch64-linux-gnu/lib")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,-rpath-link=/usr/aarch64-linux-gnu/lib")
