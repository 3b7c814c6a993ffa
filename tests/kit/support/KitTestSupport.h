#pragma once

#include "kt/art/ArtSource.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <string>
#include <vector>

/** A plug-in in miniature for the kit's parts to bind to: nothing but a name and the parameters
    of the layout it is given, in the state "STATE". Set the wrapper type with
    juce::AudioProcessor::setTypeOfNextNewPlugin before constructing it to play a format. */
class TestProcessor : public juce::AudioProcessor
{
public:
    TestProcessor (const juce::String& nameToUse, juce::AudioProcessorValueTreeState::ParameterLayout layout);

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *state.getParameter (id); }

    const juce::String getName() const override { return name; }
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

private:
    const juce::String name;
};

/** An art source made in memory: named resources added one by one, in table order, and a count of
    how often the store asked for bytes (so a test can tell whether a store was built again). */
class TestArtSource
{
public:
    TestArtSource& add (const std::string& name, const juce::MemoryBlock& bytes);
    TestArtSource& addText (const std::string& name, const juce::String& text);
    TestArtSource& addImage (const std::string& name, const juce::Image& image);

    /** A name in the table whose lookup returns nothing. */
    TestArtSource& addMissing (const std::string& name);

    /** Valid only while this object lives and no resource is added afterwards. */
    kt::ArtSource source();

    int lookups() const noexcept { return lookupCount.load(); }

private:
    struct Entry
    {
        std::string name;
        juce::MemoryBlock bytes;
        bool present = true;
    };

    std::vector<Entry> entries;
    std::vector<const char*> names;
    std::atomic<int> lookupCount{ 0 };
};

/** The kit's manifest of defaults, as every plug-in of the catalogue embeds it. */
extern const char* const kitDefaults;

/** Art made in memory as a plug-in embeds it: the kit's defaults as "common.json", an optional
    plug-in manifest "art.json" that wins key by key, and images by stem and density. Its source
    stays valid while the object lives; add nothing after taking it. */
class MemoryArt
{
public:
    MemoryArt();

    MemoryArt& image (const std::string& stem, const juce::Image& picture, int density = 1);

    /** A resource named as the stem's image at density 1 whose bytes are not a decodable image. */
    MemoryArt& brokenImage (const std::string& stem);

    MemoryArt& bytes (const std::string& name, const juce::String& content);
    MemoryArt& manifest (const juce::String& json);

    kt::ArtSource source();

private:
    TestArtSource resources;
    bool sourceTaken = false;
};

juce::MemoryBlock pngBytes (const juce::Image& image);

/** A software ARGB image filled with one colour. */
juce::Image solidImage (int width, int height, juce::Colour colour);

/** A horizontal software ARGB strip of equal cells, cell i filled with colours[i]. */
juce::Image stripImage (int cellWidth, int height, const std::vector<juce::Colour>& colours);

/** A transparent software image to draw into directly. */
juce::Image canvas (int width, int height);

/** What the component draws of itself and its children, into a transparent software image, at
    the given physical pixel scale. */
juce::Image snapshot (juce::Component& component, float scale = 1.0f);

/** Whether two colours agree within tolerance on every channel, alpha included. */
bool sameColour (juce::Colour a, juce::Colour b, int tolerance = 2);

/** c composited at alpha over an opaque colour under it. */
juce::Colour over (juce::Colour under, juce::Colour c, float alpha);

testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected,
                                  int tolerance = 2);

bool isTransparent (const juce::Image& image);

/** Pixels of the area within tolerance of the colour. */
int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour,
                 int tolerance = 24);

/** Mouse events delivered straight to the component, as the mouse would deliver them. */
juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> where,
                               juce::ModifierKeys buttons = {}, int clicks = 1);

/** The pointer moving onto, or off, the component without a button held. */
void enter (juce::Component& component, juce::Point<float> where);
void leave (juce::Component& component, juce::Point<float> where);

/** A press at a point without the release. */
void press (juce::Component& component, juce::Point<float> where,
            juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);

/** The pointer moving onto the component, then a press and a release of the same buttons there. */
void click (juce::Component& component, juce::Point<float> where,
            juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier);

/** Counts the repaints a component asks for, without a window: installed as the component's cached
    image, which every repaint must invalidate; the count starts at zero once attached. The
    component owns it; take it off before rendering the component. */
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
