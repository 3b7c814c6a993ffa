#pragma once

#include <dlfcn.h>

/** Hosts, and the framework's own apps, install an X error handler that carries on; a bare test or
    benchmark program has Xlib's default one, which ends the process. JUCE 7.0.5 names WM_PROTOCOLS
    on every new window, an atom that does not exist on a virtual server without a window manager. */
inline void tolerateXErrors()
{
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);

    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto* set = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            set ([] (void*, void*) { return 0; });
}
