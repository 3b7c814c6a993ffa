#pragma once

/** Makes the framework's X11 window system use the window-manager protocol atoms on an X server
    where no window manager has ever created them.

    The framework looks those atoms up when it first connects, only if they exist, and then sets
    WM_PROTOCOLS (and reads WM_STATE) on every window it makes regardless: on a server where no
    window manager has run, the lookup gives atom 0, the server answers BadAtom, and a host with
    no X error handler of its own is ended by Xlib's. This creates the atoms, as any Xlib client
    setting its window's protocols does, and puts them where the framework looks. Call it before
    the framework makes a window; it does nothing where the atoms existed, and nothing before the
    framework has connected to a display. */
void internWindowManagerAtoms();
