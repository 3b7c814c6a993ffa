#include "EditorTestSupport.h"

#include <cstdlib>

const char* const kitDefaults = R"({
    "frames": { "toggle": 2, "button": 2, "lamp": 3, "selector": 3 },
    "glyphs": { "order": "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ" },
    "knob": { "startDegrees": -150, "endDegrees": 150 }
})";

namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout editorTestLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{ "depth", 1 }, "Depth", juce::NormalisableRange<float> (0.0f, 10.0f, 0.01f), 3.0f,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (
            [] (float value, int) { return juce::String (value, 1); })));
    layout.add (
        std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ "bright", 1 }, "Bright", false));
    return layout;
}

juce::MemoryBlock pngOf (const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return stream.getMemoryBlock();
}

juce::MemoryBlock textOf (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    return { utf8.data(), utf8.size() };
}
} // namespace

EditorTestProcessor::EditorTestProcessor()
    : state (*this, nullptr, "STATE", editorTestLayout())
{
}

//==============================================================================
MemoryArt::MemoryArt()
{
    resources.push_back ({ "common_json", textOf (kitDefaults) });
}

MemoryArt& MemoryArt::image (const std::string& stem, const juce::Image& picture, int density)
{
    resources.push_back ({ stem + std::to_string (density) + "x_png", pngOf (picture) });
    return *this;
}

MemoryArt& MemoryArt::bytes (const std::string& name, const juce::String& content)
{
    resources.push_back ({ name, textOf (content) });
    return *this;
}

MemoryArt& MemoryArt::manifest (const juce::String& json)
{
    return bytes ("art_json", json);
}

kt::ArtSource MemoryArt::source()
{
    names.clear();

    for (const auto& resource : resources)
        names.push_back (resource.name.c_str());

    kt::ArtSource result;
    result.resourceNames = names.data();
    result.resourceCount = (int) names.size();
    result.getResource = [this] (const char* name, int& size) -> const char*
    {
        size = 0;

        for (const auto& resource : resources)
        {
            if (name != nullptr && resource.name == name)
            {
                size = (int) resource.data.getSize();
                return static_cast<const char*> (resource.data.getData());
            }
        }

        return nullptr;
    };
    return result;
}

//==============================================================================
TestEditor::TestEditor (juce::AudioProcessor& processorToEdit, MemoryArt& art, int designWidthToUse,
                        int designHeightToUse)
    : EditorBase (processorToEdit, art.source(), designWidthToUse, designHeightToUse)
{
}

TestEditor::~TestEditor() = default;

void TestEditor::layoutContent (juce::Rectangle<int> content)
{
    ++layoutCalls;
    lastContent = content;
    scaleAtLayout = kitArt.scale;
}

void TestEditor::artReleased()
{
    ++artReleasedCalls;
}

//==============================================================================
juce::Image solid (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), colour);
    return image;
}

juce::Image strip (int cellWidth, int height, const std::vector<juce::Colour>& colours)
{
    juce::Image image (juce::Image::ARGB, cellWidth * (int) colours.size(), height, true,
                       juce::SoftwareImageType());

    for (size_t i = 0; i < colours.size(); ++i)
        image.clear ({ (int) i * cellWidth, 0, cellWidth, height }, colours[i]);

    return image;
}

juce::Image snapshot (juce::Component& component, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                       juce::roundToInt ((float) component.getHeight() * scale), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, true);
    return image;
}

juce::Image canvas (int width, int height)
{
    return { juce::Image::ARGB, width, height, true, juce::SoftwareImageType() };
}

bool sameColour (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance &&
           std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance &&
           std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance &&
           std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance;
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

juce::Colour over (juce::Colour under, juce::Colour c, float alpha)
{
    return under.overlaidWith (c.withMultipliedAlpha (alpha));
}

int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    auto count = 0;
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

void click (juce::Component& component, juce::Point<float> where)
{
    component.mouseEnter (mouseEventAt (component, where));
    component.mouseDown (mouseEventAt (component, where, juce::ModifierKeys::leftButtonModifier));
    component.mouseUp (mouseEventAt (component, where));
}

//==============================================================================
RepaintCounter& RepaintCounter::attachTo (juce::Component& component)
{
    auto* counter = new RepaintCounter();
    component.setCachedComponentImage (counter);
    return *counter;
}

bool RepaintCounter::invalidateAll()
{
    ++count;
    return true;
}

bool RepaintCounter::invalidate (const juce::Rectangle<int>&)
{
    ++count;
    return true;
}
