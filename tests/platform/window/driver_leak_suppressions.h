#pragma once
// Include in exactly one test file of an executable that opens a GL context. The GL driver that SDL
// loads (EGL, Mesa, LLVM) keeps allocations until exit and is unloaded before the leak check, so its
// stacks can only be matched through SDL's frames, which the default fast unwinder cannot reach.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\nleak:libX11\n"; }
