/*
 * Turns a control's bounds into an inset rounded path, which a separate call strokes.
 */
#include "FocusRing.h"

namespace focusRing
{
namespace
{
const juce::Colour colour = juce::Colour (0xfff2e6c8).withAlpha (0.85f);
constexpr float inset = 1.5f;
constexpr float corner = 4.0f;
// Half lies outside the path: 1, matching reach, which leaves 0.5 of the 1.5 inset clear.
constexpr float thickness = 2.0f;
} // namespace

juce::Path around (juce::Rectangle<float> bounds)
{
    juce::Path ring;
    ring.addRoundedRectangle (bounds.reduced (inset), corner);
    return ring;
}

void draw (juce::Graphics& g, const juce::Path& ring)
{
    g.setColour (colour);
    g.strokePath (ring, juce::PathStrokeType (thickness));
}
} // namespace focusRing
