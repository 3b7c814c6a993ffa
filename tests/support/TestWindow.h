#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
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

    /** Paints what the peer was asked to repaint since the last call, as the platform's window does
        once a frame: the rectangles merged into one region, cleared, and painted through the
        component tree over what the window showed. Returns the region's bounds; empty when nothing
        was pending. */
    juce::Rectangle<int> paintPendingRepaints();

    /** What the window shows: every paint so far, each over the region it was asked for. */
    const juce::Image& contents() const { return frame; }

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
    juce::Image frame;
    juce::MouseInputSource::InputSourceType inputType = juce::MouseInputSource::InputSourceType::mouse;
};

/** Runs the message loop (timers and async updates) until the condition holds or the time is up. */
bool runMessagesUntil (std::function<bool()> condition, int timeoutMs);

/** Runs the message loop until everything posted so far (a button's key click, an attachment's
    update, a call made soon), and what those post in turn, has been delivered: messages arrive in
    the order they were posted, however busy the machine. False if that took ten seconds. */
bool runPostedMessages();
