/*
 * Turns a face's layout manifest into design-pixel rectangles and radian angles, then derives the
 * lever's slot as a band along an arc around leverPivot with round ends. The load method has to
 * succeed before the others are used, since they work from the fields it fills. The slot exists in
 * two matching forms built on the same centre radius and half width: slotDistance for per-pixel
 * tests and slotPath for drawing and bounds.
 */
#include "FaceGeometry.h"

namespace
{
constexpr float degrees = juce::MathConstants<float>::pi / 180.0f;
// The slot's round ends reach a little past the lever's swing, so the stem never touches them.
constexpr float endAllowance = 0.4f * degrees;
// The bristle image covers the slot with a little room above its back edge.
constexpr float backMargin = 2.5f;
} // namespace

bool FaceGeometry::load (const juce::File& manifestFile, juce::String& error)
{
    if (! manifestFile.existsAsFile())
    {
        error = "cannot read " + manifestFile.getFullPathName();
        return false;
    }

    juce::MemoryBlock bytes;
    FaceManifest manifest;
    std::string reason;

    if (! manifestFile.loadFileAsData (bytes) ||
        ! manifest.addText ({ static_cast<const char*> (bytes.getData()), bytes.getSize() }, reason))
    {
        error = manifestFile.getFullPathName() + " is not a JSON object: " + reason;
        return false;
    }

    const auto layout = FaceLayout::from (manifest);

    // Up to here no field has been touched, so these failures leave the geometry as it was; the
    // two slot checks further down fail with the fields already overwritten.
    if (! layout.missing.empty())
    {
        juce::StringArray names;

        for (const auto& name : layout.missing)
            names.add (name);

        error = manifestFile.getFullPathName() + " lacks " + names.joinIntoString (", ");
        return false;
    }

    const auto toJuce = [] (FaceRect r) { return juce::Rectangle<float> (r.x, r.y, r.width, r.height); };
    designWidth = layout.designWidth;
    designHeight = layout.designHeight;
    pedal = toJuce (layout.pedal);
    lever = toJuce (layout.lever);
    leverClip = toJuce (layout.leverClip);
    slotFront = toJuce (layout.slotFront);
    lamp = toJuce (layout.lamp);
    footswitchDown = toJuce (layout.footswitchDown);
    bristles = toJuce (layout.bristles);
    leverPivot = { layout.leverPivot.x, layout.leverPivot.y };
    stalkHalfWidth = layout.stalkHalfWidth;
    lipRadius = layout.lipRadius;
    bristleSize = layout.bristleSize;

    upright = layout.leverUpright * degrees;
    swingFrom = layout.leverFrom * degrees;
    swingTo = layout.leverTo * degrees;

    slotInner = lipRadius;
    // Straight above the pivot the bristle area ends at this radius, less the margin: a pivot at y
    // 300 and a top edge at y 100 give 197.5.
    slotOuter = leverPivot.y - bristles.getY() - backMargin;
    slotStart = swingFrom - endAllowance;
    slotEnd = swingTo + endAllowance;

    if (slotOuter - slotInner < 2.0f * stalkHalfWidth)
    {
        error = "the bristle area leaves no room above the lip radius for a slot as wide as the stem";
        return false;
    }

    // The bristle image must hold the whole opening, or the bristles would be cut off.
    const auto opening = slotPath (0.0f).getBounds();

    if (! bristles.contains (opening))
    {
        error = "the slot " + opening.toString() + " does not fit the bristle area " + bristles.toString();
        return false;
    }

    return true;
}

// Angle 0 points straight up and angles grow clockwise, because y runs downwards: a quarter turn
// at r 10 lands 10 to the right of the pivot.
juce::Point<float> FaceGeometry::polar (float angle, float r) const
{
    return { leverPivot.x + r * std::sin (angle), leverPivot.y - r * std::cos (angle) };
}

float FaceGeometry::slotDistance (juce::Point<float> p) const
{
    const auto d = p - leverPivot;
    const auto r = d.getDistanceFromOrigin();
    // Swapped arguments make this the inverse of polar, with results from -pi to pi.
    const auto angle = std::atan2 (d.x, -d.y);
    const auto rc = slotCentreRadius();

    // Negative means inside: with centre radius 100 and half width 10, a point at r 95 gives 5 -
    // 10 = -5.
    if (angle >= slotStart && angle <= slotEnd)
        return std::abs (r - rc) - slotHalfWidth();

    // Beyond the sweep, the distance is to the circle that rounds off the end on that side.
    const auto end = polar (angle < slotStart ? slotStart : slotEnd, rc);
    return p.getDistanceFrom (end) - slotHalfWidth();
}

juce::Path FaceGeometry::slotPath (float grow) const
{
    const auto rc = slotCentreRadius();
    const auto w = slotHalfWidth() + grow;
    const auto outer = rc + w;
    const auto inner = rc - w;

    juce::Path path;
    // Only this arc starts a sub-path; the next three join on, each beginning where the last one
    // stopped.
    path.addCentredArc (leverPivot.x, leverPivot.y, outer, outer, 0.0f, slotStart, slotEnd, true);
    const auto endCentre = polar (slotEnd, rc);
    path.addCentredArc (endCentre.x, endCentre.y, w, w, 0.0f, slotEnd,
                        slotEnd + juce::MathConstants<float>::pi);
    // Runs backwards, from end to start, so that the outline stays one continuous loop.
    path.addCentredArc (leverPivot.x, leverPivot.y, inner, inner, 0.0f, slotEnd, slotStart);
    const auto startCentre = polar (slotStart, rc);
    path.addCentredArc (startCentre.x, startCentre.y, w, w, 0.0f, slotStart + juce::MathConstants<float>::pi,
                        slotStart + juce::MathConstants<float>::twoPi);
    path.closeSubPath();
    return path;
}
