#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kt
{

/** The kit's colours, shared by every plug-in of the catalogue so that readouts, buttons and panels
    look the same everywhere. All are opaque; a caller that needs a veil applies its own alpha.

    juce::Colour cannot be built at compile time, so these are filled in when the program starts:
    read them inside functions, never from another file's static initialiser, where they may still
    be transparent black. */
struct Palette
{
    static const juce::Colour background; // window fill behind the design, text on lit buttons
    static const juce::Colour surface;    // faces of vector buttons, menus, knob bodies
    static const juce::Colour outline;    // outlines, rules, an unlit lamp, an off switch
    static const juce::Colour text;       // normal text, pointers, lettering without glyph art
    static const juce::Colour textDim;    // secondary text, dimmed readouts
    static const juce::Colour accent;     // the kit's orange: value arcs, lit buttons, focus
    static const juce::Colour accentDeep; // knob tracks, the about panel's top strip
    static const juce::Colour green;      // a lamp's state 2
    static const juce::Colour amber;      // a lamp's state 1
};

} // namespace kt
