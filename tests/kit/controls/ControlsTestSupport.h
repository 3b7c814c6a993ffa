#pragma once

#include "kit/art/ArtStore.h"
#include "kit/art/KitArt.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

/** A plug-in in miniature for the kit's controls to bind to: a continuous "depth" (index 0), a
    three-way "voicing" choice Soft / Warm / Hard at Warm (index 1) and a "bright" switch, off
    (index 2). */
class ControlsTestProcessor : public juce::AudioProcessor
{
public:
    ControlsTestProcessor();

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *parameters.getParameter (id); }

    const juce::String getName() const override { return "Controls test"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState parameters;
};

/** Art made in memory, as a plug-in would embed it: images by stem and density, the kit's
    defaults as "common.json" and, when given, a plug-in manifest "art.json" that wins key by key.
    The store is built on the first call to kit(); nothing may be added after that. */
class TestArt
{
public:
    TestArt();

    TestArt& image (const std::string& stem, const juce::Image& picture, int density = 1);

    /** A resource whose bytes are not a decodable image. */
    TestArt& brokenImage (const std::string& stem);

    TestArt& manifest (const juce::String& json);

    kt::KitArt& kit();

private:
    struct Resource
    {
        std::string name;
        juce::MemoryBlock bytes;
    };

    std::vector<Resource> resources;
    std::vector<const char*> names;
    std::unique_ptr<kt::ArtStore> store;
    std::unique_ptr<kt::KitArt> kitArt;
};

/** A software ARGB strip of equal cells, cell i filled with colours[i]. */
juce::Image stripOf (int cellWidth, int height, const std::vector<juce::Colour>& colours);

/** What the component draws of itself and its children, into a transparent image. */
juce::Image snapshot (juce::Component& component, float scale = 1.0f);

/** Whether two colours agree within tolerance on every channel, alpha included. */
bool sameColour (juce::Colour a, juce::Colour b, int tolerance = 2);

/** c composited at alpha over an opaque colour under it. */
juce::Colour over (juce::Colour under, juce::Colour c, float alpha);

testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected,
                                  int tolerance = 2);

bool isTransparent (const juce::Image& image);

/** A press and release at a point, delivered straight to the component, as the mouse would. */
void click (juce::Component& component, juce::Point<float> where,
            juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);

/** The pointer moving onto the component without a button held. */
void enter (juce::Component& component, juce::Point<float> where);

/** The same press as click() without the release. */
void press (juce::Component& component, juce::Point<float> where,
            juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);

/** Counts the repaints a component asks for, without a window: installed as the component's cached
    image, which every repaint must invalidate. The component owns it; take it off before
    rendering the component. */
class RepaintCounter : public juce::CachedComponentImage
{
public:
    static RepaintCounter& attachTo (juce::Component& component);

    int count = 0;

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>&) override;
    void releaseResources() override {}
};

/** Everything a host would see of one parameter: gesture starts and ends and value changes, in
    order ("begin", "end", or the new value in the parameter's own units). */
class ParameterLog : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterLog (juce::RangedAudioParameter& parameterToWatch);
    ~ParameterLog() override;

    std::vector<std::string> events;

private:
    void parameterValueChanged (int, float newValue) override;
    void parameterGestureChanged (int, bool gestureIsStarting) override;

    juce::RangedAudioParameter& parameter;
};
