#pragma once
// Keeps every library loaded now mapped until exit, so that leak reports can still name them after
// SDL unloads the GL driver (see driver_leak_suppressions.h).
#include <dlfcn.h>
#include <link.h>

inline void pinGlDriverLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
