#pragma once

#include "QuenbyEditor.h"
#include "QuenbyProcessor.h"
#include "TestAccess.h"
#include "TestWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

/** What the pedal's test editors say they are, in place of the plug-in's name and version. */
kt::Product testProduct();

/** An editor on a processor's parameters, on the embedded art. */
std::unique_ptr<QuenbyEditor> makeEditor (QuenbyProcessor& processor);

/** A processor, its editor at the design size, shown in a test window. */
struct ShownEditor
{
    explicit ShownEditor (const kt::ArtSource* art = nullptr, int width = 560, int height = 600);
    ~ShownEditor();

    QuenbyProcessor processor;
    std::unique_ptr<QuenbyEditor> editor;
    TestWindow window;
};

/** The embedded art with some resources left out. */
class ArtWithout
{
public:
    explicit ArtWithout (std::initializer_list<const char*> leftOut);
    kt::ArtSource source() const;

private:
    std::vector<const char*> names;
};

/** Counts the host gestures and value changes of one parameter. */
class GestureLog : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureLog (juce::AudioProcessorParameter& parameterToWatch);
    ~GestureLog() override;

    int begins = 0, ends = 0, changes = 0;
    bool changedOutsideGesture = false;

private:
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool starting) override;

    juce::AudioProcessorParameter& parameter;
    bool inGesture = false;
};

/** Sets a parameter as a host does (normalised value, listeners told). */
void setFromHost (QuenbyProcessor& processor, const juce::String& id, float value);

/** Where the shipped manifest puts a piece, in design pixels: what the face is laid out from. */
juce::Rectangle<float> manifestRect (const char* name);

/** The editor painted into an image at a physical pixel scale, as a window on such a display. */
juce::Image snapshot (juce::Component& component, float scale = 1.0f);

/** Largest difference of any channel between two colours. */
int colourDistance (juce::Colour a, juce::Colour b);
