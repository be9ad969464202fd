#include "app/loaded_libraries.h"

#include <dlfcn.h>
#include <link.h>

namespace leaprun {

void pinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace leaprun

#if defined(__SANITIZE_ADDRESS__)
// The GL driver's threads leave dynamic TLS records that the exit leak check can misread and crash on
// (its tracer faults reading a record at a near-null address, depending on the process's memory
// layout); not following __tls_get_addr keeps it from reading them. Leaks are still all reported.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libglapi\nleak:libX11\n"
           "leak:libSDL2\nleak:libEGL.so\nleak:libGLdispatch\nleak:libdbus\n";
}
#endif
