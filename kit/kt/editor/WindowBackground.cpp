#include "WindowBackground.h"

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#include <dlfcn.h>
#endif

namespace kt
{

#if JUCE_LINUX || JUCE_BSD
void setWindowBackground (juce::ComponentPeer& peer, juce::Colour colour)
{
    const auto window = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();

    if (window == 0)
        return;

    // The framework loads libX11 itself, at run time; the library is only looked up here, never
    // loaded. A connection of our own changes the window, which the X server holds for everyone.
    auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);

    if (library == nullptr)
        return;

    using OpenDisplay = Display* (*) (const char*);
    using CloseDisplay = int (*) (Display*);
    using ChangeWindowAttributes = int (*) (Display*, ::Window, unsigned long, XSetWindowAttributes*);
    const auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
    const auto closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (library, "XCloseDisplay"));
    const auto changeAttributes =
        reinterpret_cast<ChangeWindowAttributes> (dlsym (library, "XChangeWindowAttributes"));

    if (openDisplay != nullptr && closeDisplay != nullptr && changeAttributes != nullptr)
        if (auto* display = openDisplay (nullptr))
        {
            XSetWindowAttributes attributes{};
            attributes.background_pixel = 0xff000000u | (unsigned long) (colour.getARGB() & 0xffffffu);
            attributes.bit_gravity = NorthWestGravity; // a resize keeps the picture, not only the colour
            changeAttributes (display, window, CWBackPixel | CWBitGravity, &attributes);
            closeDisplay (display); // flushes the request
        }

    dlclose (library);
}
#else
void setWindowBackground (juce::ComponentPeer&, juce::Colour) {}
#endif

} // namespace kt
