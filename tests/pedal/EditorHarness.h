#pragma once

#include "QuenbyEditor.h"
#include "QuenbyProcessor.h"
#include "TestAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

/** A window that needs no display: a top-level component whose native peer is a stand-in that
    records the rectangles it is asked to repaint. Mouse events injected into the peer travel the
    framework's own way, through hit tests, the mouse source and click counting, to whatever
    component they land on. */
class TestWindow : public juce::Component
{
public:
    class Peer;

    TestWindow();
    ~TestWindow() override;

    /** Puts the component in the window at (0, 0), sized to it, and the window on the "desktop". */
    void show (juce::Component& content);

    Peer& peer() const;

    /** Repaints the peer was asked for since the last call, in window coordinates. */
    std::vector<juce::Rectangle<int>> takeRepaints();

    /** Sends the events below as a pen's rather than the mouse's. With no display the framework
        cannot ask where the mouse is, so only a pen (or a finger, which this platform lacks) tells
        a held button whether it is still over it. */
    void usePen() { inputType = juce::MouseInputSource::InputSourceType::pen; }

    // The mouse, in window coordinates. Each event is 30 ms after the one before.
    void move (juce::Point<float> where);
    void press (juce::Point<float> where);
    void drag (juce::Point<float> where);
    void release (juce::Point<float> where);
    void click (juce::Point<float> where);

    /** A key pressed, as the keyboard would press it. */
    void pressKey (const juce::KeyPress& key);

private:
    juce::ComponentPeer* createNewPeer (int styleFlags, void* nativeWindowToAttachTo) override;
    void send (juce::Point<float> where, juce::ModifierKeys buttons);

    juce::int64 time = 0;
    juce::MouseInputSource::InputSourceType inputType = juce::MouseInputSource::InputSourceType::mouse;
};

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

/** The editor painted into an image at a physical pixel scale, as a window on such a display. */
juce::Image snapshot (juce::Component& component, float scale = 1.0f);

/** Largest difference of any channel between two colours. */
int colourDistance (juce::Colour a, juce::Colour b);

/** Runs the message loop (timers and async updates) until the condition holds or the time is up. */
bool runMessagesUntil (std::function<bool()> condition, int timeoutMs);
