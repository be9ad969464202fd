#pragma once
// Include in exactly one test file of an executable that opens a GL context, and call
// pinGlDriverLibraries() once a context exists. The GL driver that SDL loads (EGL, Mesa, LLVM) keeps
// allocations until exit; SDL unloads it when video shuts down, after which its stacks can no longer
// be named. Pinning every loaded library keeps them named, so the driver's own leaks are suppressed by
// library and every other leak is still reported.
#include "gl_driver_pin.h"

// The driver's threads leave dynamic TLS records that the leak check can misread and crash on at exit
// (seen under ctest); not following __tls_get_addr keeps it from reading them.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libglapi\nleak:libX11\n"
           "leak:libSDL2\nleak:libEGL.so\nleak:libGLdispatch\nleak:libdbus\n";
}
