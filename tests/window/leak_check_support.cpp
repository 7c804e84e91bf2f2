// The GL driver and the desktop bus that SDL opens keep a few allocations for the life of the process,
// and the driver is unloaded before the leak check runs, which hides where they came from. Keeping
// both loaded lets the leak check name them and leave them out, so it still reports our own leaks.
#include <dlfcn.h>

#include <initializer_list>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:swrast_dri.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libLLVM-15.so\n";
}

namespace {
struct KeepDriverLoaded {
    KeepDriverLoaded() {
        for (const char* lib : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
    }
} const keepDriverLoaded;
}  // namespace
