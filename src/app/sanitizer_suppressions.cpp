// Sanitized builds only: the GL driver that SDL loads for an offscreen picture (EGL, Mesa, LLVM) keeps
// allocations until exit, which the leak checker would report as the program's. They are skipped by
// library; every other leak is still reported.
#if defined(__SANITIZE_ADDRESS__) && LEAPRUN_HAS_RENDER
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libglapi\nleak:libX11\n"
           "leak:libSDL2\nleak:libEGL.so\nleak:libGLdispatch\n";
}
#endif
