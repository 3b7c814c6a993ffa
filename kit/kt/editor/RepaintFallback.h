#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kt
{

/** Paints what a component's window has waiting when the display's vertical blank does not come.

    On Windows the framework paints a window only on the vertical blank of its display, and some
    systems never report one (Wine's display driver among them): the window would keep its first
    picture for good. While vertical blanks arrive this only watches, four times a second; once
    none has come for a while it asks the window to paint what is pending at 60 Hz itself, until
    they arrive again. */
class RepaintFallback final : private juce::Timer
{
public:
    explicit RepaintFallback (juce::Component& componentToWatch);
    ~RepaintFallback() override;

private:
    void timerCallback() override;

    juce::Component& component;
    juce::VBlankAttachment vBlank;
    double lastVBlank = 0.0; // in milliseconds of the high-resolution counter

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RepaintFallback)
};

} // namespace kt
