/*
 * Stands in for a native window so that GUI tests run without a display. Showing a component
 * creates a Peer that stores bounds and collects repaint requests; the paint method later turns
 * those into one region drawn on a software image kept between calls. Mouse and key calls go into
 * the same peer with event times of their own, not the clock's. Everything that reaches the peer
 * needs show() first. The two free functions pump the message loop until a condition, or the
 * delivery of posted messages, is seen.
 */
#include "TestWindow.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace juce
{
// JUCE's own step of its message loop; this build has modal loops (runDispatchLoopUntil) off.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

class TestWindow::Peer : public juce::ComponentPeer
{
public:
    Peer (juce::Component& c, int flags)
        : ComponentPeer (c, flags)
    {
    }

    // Requests in the order they came, duplicates and overlaps included, until takeRepaints()
    // empties the list.
    std::vector<juce::Rectangle<int>> repaints;

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override
    {
        return p + bounds.getPosition().toFloat();
    }
    juce::Point<float> globalToLocal (juce::Point<float> p) override
    {
        return p - bounds.getPosition().toFloat();
    }
    using ComponentPeer::globalToLocal;
    using ComponentPeer::localToGlobal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    // The point is relative to the window, so the window's position must not count: a 200 x 100
    // window at (50, 50) contains (10, 10).
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>& area) override { repaints.push_back (area); }
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {}; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

private:
    juce::Rectangle<int> bounds;
};

TestWindow::TestWindow()
    : time (juce::Time::currentTimeMillis())
{
}

TestWindow::~TestWindow()
{
    // Let go of the mouse first, so that no source keeps pointing at a dead component.
    if (isOnDesktop())
        send ({ -1000.0f, -1000.0f }, {});

    // Deletes the peer while this object is still whole, since the peer holds a reference to it.
    removeFromDesktop();
}

juce::ComponentPeer* TestWindow::createNewPeer (int styleFlags, void*)
{
    // The component that asked for the peer owns it and deletes it on leaving the desktop.
    return new Peer (*this, styleFlags);
}

void TestWindow::show (juce::Component& content)
{
    setBounds (content.getLocalBounds());
    content.setTopLeftPosition (0, 0);
    addAndMakeVisible (content);
    setVisible (true);
    // Creates the peer through createNewPeer(); before this, peer() has nothing to refer to.
    addToDesktop (0);
    // Drops the requests that showing the window caused, so a test sees those made afterwards.
    takeRepaints();
}

TestWindow::Peer& TestWindow::peer() const
{
    return *static_cast<Peer*> (getPeer());
}

std::vector<juce::Rectangle<int>> TestWindow::takeRepaints()
{
    auto taken = std::move (peer().repaints);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    peer().repaints.clear();
    return taken;
}

juce::Rectangle<int> TestWindow::paintPendingRepaints()
{
    juce::RectangleList<int> region;

    for (const auto& area : takeRepaints())
        region.add (area);

    region.clipTo (getLocalBounds());

    if (region.isEmpty())
        return {};

    // The first paint, or a change of size, starts a blank frame; what was painted before is
    // dropped.
    if (! frame.isValid() || frame.getBounds() != getLocalBounds())
        frame = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true, juce::SoftwareImageType());

    // Cleared first, or translucent drawing would build up over the previous paint.
    for (const auto& area : region)
        frame.clear (area);

    const auto context = getLookAndFeel().createGraphicsContext (frame, {}, region);
    peer().handlePaint (*context);
    return region.getBounds();
}

void TestWindow::send (juce::Point<float> where, juce::ModifierKeys buttons)
{
    // Advancing by hand keeps click timing independent of the machine: two click() calls in a row
    // press 90 ms apart.
    time += 30;
    peer().handleMouseEvent (inputType, where, buttons, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, time);
}

void TestWindow::move (juce::Point<float> where)
{
    send (where, {});
}

void TestWindow::press (juce::Point<float> where)
{
    send (where, juce::ModifierKeys::leftButtonModifier);
}

void TestWindow::drag (juce::Point<float> where)
{
    // The same event as press(); it counts as a drag because the button is already down.
    send (where, juce::ModifierKeys::leftButtonModifier);
}

void TestWindow::release (juce::Point<float> where)
{
    send (where, {});
}

void TestWindow::click (juce::Point<float> where)
{
    move (where);
    press (where);
    release (where);
}

void TestWindow::pressKey (const juce::KeyPress& key)
{
    peer().handleKeyPress (key);
}

bool runMessagesUntil (std::function<bool()> condition, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    while (! condition())
    {
        // Looked at between messages, so one slow message can overrun the limit.
        if (std::chrono::steady_clock::now() > end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return true;
}

bool runPostedMessages()
{
    // A marker posted behind what is queued arrives after it; three rounds let a message that
    // posts another (and that one a third) arrive too.
    for (int round = 0; round < 3; ++round)
    {
        // Shared with the posted lambda, which may still run after a timeout has ended this
        // function.
        auto delivered = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });

        if (! runMessagesUntil ([delivered] { return delivered->load(); }, 10000))
            return false;
    }

    return true;
}
