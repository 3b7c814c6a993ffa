#include "ControlsTestSupport.h"

namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout controlsTestLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{ "depth", 1 }, "Depth", juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
    layout.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID{ "voicing", 1 }, "Voicing", juce::StringArray{ "Soft", "Warm", "Hard" }, 1));
    layout.add (
        std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ "bright", 1 }, "Bright", false));
    return layout;
}

// The kit's own defaults, as every plug-in of the catalogue embeds them.
const char* const kitDefaults = R"({
    "frames": { "toggle": 2, "button": 2, "lamp": 3, "selector": 3 },
    "glyphs": { "order": "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ" },
    "knob": { "startDegrees": -150, "endDegrees": 150 }
})";

juce::MemoryBlock textBytes (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    return { utf8.data(), utf8.size() };
}

juce::MemoryBlock pngBytes (const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return stream.getMemoryBlock();
}

juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> where, juce::ModifierKeys buttons)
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
             1,
             false };
}
} // namespace

ControlsTestProcessor::ControlsTestProcessor()
    : parameters (*this, nullptr, "STATE", controlsTestLayout())
{
}

TestArt::TestArt()
{
    resources.push_back ({ "common_json", textBytes (kitDefaults) });
}

TestArt& TestArt::image (const std::string& stem, const juce::Image& picture, int density)
{
    jassert (store == nullptr);
    resources.push_back ({ stem + std::to_string (density) + "x_png", pngBytes (picture) });
    return *this;
}

TestArt& TestArt::brokenImage (const std::string& stem)
{
    jassert (store == nullptr);
    resources.push_back ({ stem + "1x_png", textBytes ("not a picture") });
    return *this;
}

TestArt& TestArt::manifest (const juce::String& json)
{
    jassert (store == nullptr);
    resources.push_back ({ "art_json", textBytes (json) });
    return *this;
}

kt::KitArt& TestArt::kit()
{
    if (kitArt == nullptr)
    {
        for (const auto& resource : resources)
            names.push_back (resource.name.c_str());

        kt::ArtSource source;
        source.resourceNames = names.data();
        source.resourceCount = (int) names.size();
        source.getResource = [this] (const char* name, int& size) -> const char*
        {
            for (const auto& resource : resources)
            {
                if (resource.name == name)
                {
                    size = (int) resource.bytes.getSize();
                    return static_cast<const char*> (resource.bytes.getData());
                }
            }

            size = 0;
            return nullptr;
        };

        store = std::make_unique<kt::ArtStore> (source);
        kitArt = std::make_unique<kt::KitArt> (*store);
    }

    return *kitArt;
}

juce::Image stripOf (int cellWidth, int height, const std::vector<juce::Colour>& colours)
{
    juce::Image strip (juce::Image::ARGB, cellWidth * (int) colours.size(), height, true,
                       juce::SoftwareImageType());

    for (size_t i = 0; i < colours.size(); ++i)
        strip.clear ({ (int) i * cellWidth, 0, cellWidth, height }, colours[i]);

    return strip;
}

juce::Image snapshot (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

bool sameColour (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance &&
           std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance &&
           std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

juce::Colour over (juce::Colour under, juce::Colour c, float alpha)
{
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

void enter (juce::Component& component, juce::Point<float> where)
{
    component.mouseEnter (mouseEvent (component, where, {}));
}

void press (juce::Component& component, juce::Point<float> where, juce::ModifierKeys buttons)
{
    component.mouseDown (mouseEvent (component, where, buttons));
}

void click (juce::Component& component, juce::Point<float> where, juce::ModifierKeys buttons)
{
    press (component, where, buttons);
    component.mouseUp (mouseEvent (component, where, buttons));
}

RepaintCounter& RepaintCounter::attachTo (juce::Component& component)
{
    auto* counter = new RepaintCounter();
    component.setCachedComponentImage (counter);
    counter->count = 0; // installing it repaints once
    return *counter;
}

bool RepaintCounter::invalidateAll()
{
    ++count;
    return false;
}

bool RepaintCounter::invalidate (const juce::Rectangle<int>&)
{
    ++count;
    return false;
}

ParameterLog::ParameterLog (juce::RangedAudioParameter& parameterToWatch)
    : parameter (parameterToWatch)
{
    parameter.addListener (this);
}

ParameterLog::~ParameterLog()
{
    parameter.removeListener (this);
}

void ParameterLog::parameterValueChanged (int, float newValue)
{
    events.push_back (juce::String (parameter.convertFrom0to1 (newValue), 3).toStdString());
}

void ParameterLog::parameterGestureChanged (int, bool gestureIsStarting)
{
    events.push_back (gestureIsStarting ? "begin" : "end");
}
