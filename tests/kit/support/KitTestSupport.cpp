/*
 * Gives the tests in-memory art, off-screen rendering with pixel checks, hand-made mouse events
 * and a repaint counter. Art is collected as named byte blocks, with pictures encoded as PNG
 * first, and is then exposed as a name table plus a lookup callback that reads the same entries.
 * Because the table and callback point back into their owner, all resources have to be added
 * before the source is taken. Rendering goes into software images, which the pixel helpers compare
 * channel by channel.
 */
#include "KitTestSupport.h"

#include <cstdlib>

namespace
{
juce::MemoryBlock textBytes (const juce::String& text)
{
    // The block copies the bytes, so the local string may go. Its size leaves out the terminating
    // zero.
    const auto utf8 = text.toStdString();
    return { utf8.data(), utf8.size() };
}
} // namespace

TestProcessor::TestProcessor (const juce::String& nameToUse,
                              juce::AudioProcessorValueTreeState::ParameterLayout layout)
    : state (*this, nullptr, "STATE", std::move (layout))
    , name (nameToUse)
{
}

//==============================================================================
TestArtSource& TestArtSource::add (const std::string& name, const juce::MemoryBlock& bytes)
{
    entries.push_back ({ name, bytes, true });
    return *this;
}

TestArtSource& TestArtSource::addText (const std::string& name, const juce::String& text)
{
    return add (name, textBytes (text));
}

TestArtSource& TestArtSource::addImage (const std::string& name, const juce::Image& image)
{
    return add (name, pngBytes (image));
}

TestArtSource& TestArtSource::addMissing (const std::string& name)
{
    // The entry still puts its name in the table, but present being false makes the lookup pass
    // over it and return null with size 0.
    entries.push_back ({ name, {}, false });
    return *this;
}

kt::ArtSource TestArtSource::source()
{
    // The table holds pointers into the entries' own strings, so it is rebuilt on each call. A
    // later add can reallocate the entries and leave those pointers dangling, and another call to
    // this method replaces the table an earlier result points to.
    names.clear();

    for (const auto& entry : entries)
        names.push_back (entry.name.c_str());

    kt::ArtSource result;
    result.resourceNames = names.data();
    result.resourceCount = (int) names.size();
    result.getResource = [this] (const char* name, int& size) -> const char*
    {
        // Failed lookups count too, since this runs before the search.
        ++lookupCount;
        size = 0;

        for (const auto& entry : entries)
        {
            // The null test comes first because comparing a std::string with a null pointer is
            // undefined. With duplicate names, the first present entry wins.
            if (name != nullptr && entry.present && entry.name == name)
            {
                size = (int) entry.bytes.getSize();
                return static_cast<const char*> (entry.bytes.getData());
            }
        }

        return nullptr;
    };
    return result;
}

//==============================================================================
const char* const kitDefaults = R"({
    "frames": { "toggle": 2, "button": 2, "lamp": 3, "selector": 3 },
    "glyphs": { "order": "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ" },
    "knob": { "startDegrees": -150, "endDegrees": 150 }
})";

MemoryArt::MemoryArt()
{
    resources.addText ("common_json", kitDefaults);
}

MemoryArt& MemoryArt::image (const std::string& stem, const juce::Image& picture, int density)
{
    jassert (! sourceTaken);
    // Stem "knob" at density 2 becomes "knob2x_png".
    resources.addImage (stem + std::to_string (density) + "x_png", picture);
    return *this;
}

MemoryArt& MemoryArt::brokenImage (const std::string& stem)
{
    return bytes (stem + "1x_png", "not a picture");
}

MemoryArt& MemoryArt::bytes (const std::string& name, const juce::String& content)
{
    jassert (! sourceTaken);
    resources.addText (name, content);
    return *this;
}

MemoryArt& MemoryArt::manifest (const juce::String& json)
{
    return bytes ("art_json", json);
}

kt::ArtSource MemoryArt::source()
{
    sourceTaken = true;
    return resources.source();
}

//==============================================================================
juce::MemoryBlock pngBytes (const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return stream.getMemoryBlock();
}

juce::Image solidImage (int width, int height, juce::Colour colour)
{
    auto image = canvas (width, height);
    // Clearing replaces pixels instead of blending, so a translucent colour keeps its alpha.
    image.clear (image.getBounds(), colour);
    return image;
}

juce::Image stripImage (int cellWidth, int height, const std::vector<juce::Colour>& colours)
{
    auto image = canvas (cellWidth * (int) colours.size(), height);

    for (size_t i = 0; i < colours.size(); ++i)
        image.clear ({ (int) i * cellWidth, 0, cellWidth, height }, colours[i]);

    return image;
}

juce::Image canvas (int width, int height)
{
    return { juce::Image::ARGB, width, height, true, juce::SoftwareImageType() };
}

juce::Image snapshot (juce::Component& component, float scale)
{
    // The image is sized in physical pixels and the transform scales the drawing to match: an 80
    // by 30 component at scale 2 gives 160 by 60.
    auto image = canvas (juce::roundToInt ((float) component.getWidth() * scale),
                         juce::roundToInt ((float) component.getHeight() * scale));
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    // Passing true ignores the component's own alpha level, so a faded component is still drawn at
    // full strength.
    component.paintEntireComponent (g, true);
    return image;
}

bool sameColour (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance &&
           std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance &&
           std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance &&
           std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance;
}

juce::Colour over (juce::Colour under, juce::Colour c, float alpha)
{
    // The alpha multiplies the one c already has: a half-transparent c at 0.5 is laid on at about
    // a quarter.
    return under.overlaidWith (c.withMultipliedAlpha (alpha));
}

testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected,
                                  int tolerance)
{
    const auto actual = image.getPixelAt (x, y);

    if (sameColour (actual, expected, tolerance))
        return testing::AssertionSuccess();

    return testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << actual.toDisplayString (true) << ", expected "
           << expected.toDisplayString (true);
}

bool isTransparent (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}

int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    auto count = 0;
    // Parts of the area outside the image are not counted: on an 80 by 30 image, an area at (70,
    // 20) sized 20 by 20 covers only 100 pixels.
    const auto clipped = area.getIntersection (image.getBounds());

    for (auto y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (auto x = clipped.getX(); x < clipped.getRight(); ++x)
            if (sameColour (image.getPixelAt (x, y), colour, tolerance))
                ++count;

    return count;
}

//==============================================================================
juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> where,
                               juce::ModifierKeys buttons, int clicks)
{
    // Position and press position are the same point, as are the two times, and the dragged flag
    // is false, so the event reads as a stationary one. The point is in the component's own
    // coordinates.
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             where,
             buttons,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             where,
             now,
             clicks,
             false };
}

void enter (juce::Component& component, juce::Point<float> where)
{
    component.mouseEnter (mouseEventAt (component, where));
}

void leave (juce::Component& component, juce::Point<float> where)
{
    component.mouseExit (mouseEventAt (component, where));
}

void press (juce::Component& component, juce::Point<float> where, juce::ModifierKeys buttons)
{
    component.mouseDown (mouseEventAt (component, where, buttons));
}

void click (juce::Component& component, juce::Point<float> where, juce::ModifierKeys buttons)
{
    // Handlers are called directly in the order a real click produces. JUCE's own tracking of
    // hover and held buttons is bypassed, so code that asks the mouse source sees no change.
    enter (component, where);
    press (component, where, buttons);
    component.mouseUp (mouseEventAt (component, where, buttons));
}

//==============================================================================
RepaintCounter& RepaintCounter::attachTo (juce::Component& component)
{
    // The component takes ownership and deletes the counter when it is destroyed or given another
    // cached image, so the returned reference must not outlive either.
    auto* counter = new RepaintCounter();
    component.setCachedComponentImage (counter);
    counter->count = 0; // installing it repaints once
    return *counter;
}

bool RepaintCounter::invalidateAll()
{
    ++count;
    // Returning true lets JUCE carry on with its normal repaint after the count. A whole-component
    // repaint arrives here, a partial one in invalidate.
    return true;
}

bool RepaintCounter::invalidate (const juce::Rectangle<int>&)
{
    ++count;
    return true;
}
