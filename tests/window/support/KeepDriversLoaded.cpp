// Mesa's drivers are loaded with the first OpenGL context and unloaded with
// the last. Unloading unmaps the data that still points at their own
// allocations, so the leak checker of sanitizer builds reports those as
// leaks. Holding the drivers for the whole test process keeps the roots in
// view (and spares reloading them for every test's window).
#include <dlfcn.h>

#include <initializer_list>

namespace {

struct KeepDriversLoaded {
  KeepDriversLoaded() {
    for (const char* library : {"libEGL_mesa.so.0", "libGLX_mesa.so.0",
                                "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                                "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
      dlopen(library, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);  // absent ones are simply skipped
  }
} keep;

}  // namespace
