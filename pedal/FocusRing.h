#pragma once

#include <juce_graphics/juce_graphics.h>

/** How the pedal's controls show that the keyboard is on them: a warm cream rounded outline just
    inside their bounds, in window pixels at every scale. */
namespace focusRing
{
/** The ring's path just inside a rect. */
juce::Path around (juce::Rectangle<float> bounds);

/** Strokes a ring's path. */
void draw (juce::Graphics& g, const juce::Path& ring);

/** How far the ring's stroke reaches outside the path, in window pixels. */
constexpr float reach = 1.0f;
} // namespace focusRing
