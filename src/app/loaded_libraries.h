#pragma once
// The GL driver that SDL loads (EGL, Mesa, LLVM) and the desktop's libraries under it (X11, D-Bus) keep
// allocations until exit, and SDL unloads the driver when video shuts down. Sanitized builds skip those
// allocations by library name; pinning every library loaded by then keeps the names resolvable at exit.
// Every other leak is still reported.
namespace leaprun {

// Call once a window or GL context exists.
void pinLoadedLibraries();

}  // namespace leaprun
