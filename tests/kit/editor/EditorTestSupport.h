#pragma once

#include "kit/art/ArtSource.h"
#include "kit/editor/EditorBase.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

/** A plug-in in miniature: a continuous "depth" (0 to 10, default 3, shown with one decimal,
    index 0) and a "bright" switch (index 1). Set the wrapper type with
    juce::AudioProcessor::setTypeOfNextNewPlugin before constructing it to play a format. */
class EditorTestProcessor : public juce::AudioProcessor
{
public:
    EditorTestProcessor();

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *state.getParameter (id); }

    const juce::String getName() const override { return "Editor test"; }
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

    juce::AudioProcessorValueTreeState state;
};

/** Art made in memory as a plug-in embeds it: the kit's defaults as "common.json", an optional
    plug-in manifest "art.json" and images by stem and density. Its source stays valid while the
    object lives; add nothing after taking it. */
class MemoryArt
{
public:
    MemoryArt();

    MemoryArt& image (const std::string& stem, const juce::Image& picture, int density = 1);
    MemoryArt& bytes (const std::string& name, const juce::String& content);
    MemoryArt& manifest (const juce::String& json);

    kt::ArtSource source();

private:
    struct Resource
    {
        std::string name;
        juce::MemoryBlock data;
    };

    std::vector<Resource> resources;
    std::vector<const char*> names;
};

/** The editor base as a plug-in would derive from it, recording what the base tells it. */
class TestEditor : public kt::EditorBase
{
public:
    TestEditor (juce::AudioProcessor& processor, MemoryArt& art, int designWidth = 560,
                int designHeight = 600);
    ~TestEditor() override;

    void layoutContent (juce::Rectangle<int> content) override;
    void artReleased() override;

    int layoutCalls = 0;
    juce::Rectangle<int> lastContent;
    float scaleAtLayout = 0.0f;
    int artReleasedCalls = 0;
};

/** A software ARGB image of one colour. */
juce::Image solid (int width, int height, juce::Colour colour);

/** A horizontal strip of equal cells, cell i in colours[i]. */
juce::Image strip (int cellWidth, int height, const std::vector<juce::Colour>& colours);

/** What the component draws of itself and its children, into a transparent software image, at
    the given physical pixel scale. */
juce::Image snapshot (juce::Component& component, float scale = 1.0f);

/** A transparent software image to draw into directly. */
juce::Image canvas (int width, int height);

testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected,
                                  int tolerance = 2);

bool sameColour (juce::Colour a, juce::Colour b, int tolerance = 2);

/** c at alpha over an opaque colour. */
juce::Colour over (juce::Colour under, juce::Colour c, float alpha);

/** Pixels of the area within tolerance of the colour. */
int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour,
                 int tolerance = 24);

/** Mouse events delivered straight to the component, as the mouse would deliver them. */
juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> where,
                               juce::ModifierKeys buttons = {}, int clicks = 1);
void enter (juce::Component& component, juce::Point<float> where);
void leave (juce::Component& component, juce::Point<float> where);
void click (juce::Component& component, juce::Point<float> where);

/** Counts the repaints a component asks for, without a window: every repaint must invalidate the
    component's cached image. The component owns it once attached. */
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

/** The kit's manifest of defaults, as every plug-in of the catalogue embeds it. */
extern const char* const kitDefaults;
