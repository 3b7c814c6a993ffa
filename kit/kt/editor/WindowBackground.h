#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kt
{

/** Gives a window of the X Window System a background of its own: where the window grows, or is
    uncovered, the X server fills it with this colour at once, and keeps what the window shows
    where it was, until the window paints again. Without one, the framework's windows show whatever
    lay behind them there (another window, the desktop), which flashes along the growing edge of a
    window being resized. Does nothing on other systems, or where libX11 is not loaded. */
void setWindowBackground (juce::ComponentPeer& peer, juce::Colour colour);

} // namespace kt
