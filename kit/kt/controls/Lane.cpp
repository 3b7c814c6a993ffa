/*
 * Keeps a position and a fixed set of marker slots and paints them in layers: the box, the bar,
 * then the ticks. The setters clamp what they store, so paint uses the positions as they are. The
 * public fields art, centred and fillColour are read at paint time, and assigning one does not
 * itself cause a repaint.
 */
#include "Lane.h"

#include "kt/style/Palette.h"

namespace kt
{

Lane::Lane (const juce::String& accessibleTitle)
    : fillColour (Palette::accent)
{
    setTitle (accessibleTitle);
    setInterceptsMouseClicks (true, false);
}

void Lane::setPosition (float value, const juce::String& spokenText)
{
    const auto v = juce::jlimit (0.0f, 1.0f, value);

    // Meters are fed many times a second; a change nobody could see is not worth a repaint.
    if (std::abs (v - position) < 0.002f && spokenText.isEmpty())
        return;

    // A skipped change leaves the old position in place, so slow drift adds up: from 0.5, a step
    // to 0.501 is ignored but 0.503 is shown.
    position = v;

    if (spokenText.isNotEmpty())
        setDescription (getTitle() + ": " + spokenText);

    repaint();
}

void Lane::setMarker (int index, float markerPosition, juce::Colour colour, const juce::String& label)
{
    if (index < 0 || index >= maxMarkers)
        return;

    // Replaces the whole slot, so calling again with the same index moves that marker.
    markers[(size_t) index] = { juce::jlimit (0.0f, 1.0f, markerPosition), colour, label, true };
    repaint();
}

void Lane::clearMarkers()
{
    markers.fill ({ 0.0f, juce::Colours::transparentBlack, {}, false });
    repaint();
}

void Lane::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const auto x = b.getX();
    const auto y = b.getY();
    const auto w = b.getWidth();
    const auto h = b.getHeight();
    const auto scale = art != nullptr ? art->displayScale (g) : 1.0f;

    const auto bezelDrawn = art != nullptr && art->bezel != nullptr &&
                            art->bezel->draw (g, b, scale, juce::RectanglePlacement::stretchToFit);

    // A plug-in with panel art but no bezel has drawn the lane's box into its panel.
    if (! bezelDrawn && (art == nullptr || art->panel == nullptr))
    {
        g.setColour (Palette::background.darker (0.4f));
        g.fillRoundedRectangle (b, 3.0f);
        g.setColour (Palette::outline);
        g.drawRoundedRectangle (
            { x + 0.5f, y + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f) }, 3.0f, 1.0f);
    }

    // The track's inset follows the height on all four sides, so the bar keeps its margins
    // however long the lane is.
    const auto inset = 0.22f * h;
    const auto trackX = x + inset;
    const auto trackY = y + inset;
    // 0.44 h is the inset of both sides together: a 200 by 20 lane has a track of 191.2 by 11.2.
    const auto trackW = juce::jmax (w - 0.44f * h, 0.0f);
    const auto trackH = juce::jmax (h - 0.44f * h, 0.0f);

    // A lane no wider than 0.44 of its height has no track, and its markers are left out too.
    if (trackW <= 0.0f || trackH <= 0.0f)
        return;

    g.setColour (fillColour);

    if (centred)
    {
        const auto c = trackX + trackW * 0.5f;
        const auto d = (position - 0.5f) * trackW;
        // The bar may lie on either side of the middle, so the smaller x is its left edge: on a
        // track 100 wide, position 0.3 gives d = -20 and a bar from 30 to 50.
        g.fillRect (juce::Rectangle<float> (juce::jmin (c + d, c), trackY, std::abs (d), trackH));
    }
    else
    {
        g.fillRect (juce::Rectangle<float> (trackX, trackY, juce::jmax (position * trackW, 0.0f), trackH));
    }

    for (const auto& marker : markers)
    {
        if (! marker.visible)
            continue;

        g.setColour (marker.colour);
        // The tick is 2 wide, centred on its place, and spans the full lane height, beyond the
        // track.
        g.fillRect (juce::Rectangle<float> (trackX + trackW * marker.position - 1.0f, y, 2.0f, h));
    }
}

std::unique_ptr<juce::AccessibilityHandler> Lane::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText);
}

} // namespace kt
