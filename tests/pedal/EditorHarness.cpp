/*
 * Puts an editor on screen for a test without a display, feeds it mouse and key events, and
 * collects the repaints it asks for. Events enter through TestWindow::send or pressKey, go to the
 * peer, and JUCE routes them to the component they hit. That peer exists only once show() has put
 * the window on the desktop, so show() comes before any event or takeRepaints(). The other helpers
 * build editors on full or reduced art, watch a parameter's gestures, and run the message loop by
 * hand.
 */
#include "EditorHarness.h"

#include "QuenbyArtSource.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace juce
{
// JUCE's own step of its message loop; this build has modal loops (runDispatchLoopUntil) off.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// Stands in for a native window by keeping just two things: the bounds it was given and the areas
// it was asked to repaint. Those areas pile up until TestWindow::takeRepaints() collects them.
class TestWindow::Peer : public juce::ComponentPeer
{
public:
    Peer (juce::Component& c, int flags)
        : ComponentPeer (c, flags)
    {
    }

    std::vector<juce::Rectangle<int>> repaints;

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override
    {
        // With the window at (10, 20), local (3, 4) becomes global (13, 24). globalToLocal takes
        // the same offset off, and the two must stay inverse or events land beside their target.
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
    // The point is relative to the window, so the window's own position is dropped first: at 560
    // wide, x 559 is inside and x 560 is not.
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

    removeFromDesktop();
}

juce::ComponentPeer* TestWindow::createNewPeer (int styleFlags, void*)
{
    // JUCE asks for this from addToDesktop() and deletes the peer in removeFromDesktop(), so the
    // raw pointer has an owner.
    return new Peer (*this, styleFlags);
}

void TestWindow::show (juce::Component& content)
{
    // The window takes its size from the content, which must therefore have been sized before.
    setBounds (content.getLocalBounds());
    content.setTopLeftPosition (0, 0);
    addAndMakeVisible (content);
    setVisible (true);
    addToDesktop (0);
    // Drops what was recorded while showing, so that a test's first takeRepaints() holds only
    // later requests.
    takeRepaints();
}

TestWindow::Peer& TestWindow::peer() const
{
    // The cast holds because createNewPeer() makes no other kind of peer.
    return *static_cast<Peer*> (getPeer());
}

std::vector<juce::Rectangle<int>> TestWindow::takeRepaints()
{
    // A moved-from vector has no promised content, hence the explicit clear below.
    auto taken = std::move (peer().repaints);
    peer().repaints.clear();
    return taken;
}

void TestWindow::send (juce::Point<float> where, juce::ModifierKeys buttons)
{
    // Time must advance between events because JUCE counts clicks by it. A click() sends three
    // events, so the presses of two clicks in a row are 90 ms apart, near enough for a double
    // click.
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
    send (where, juce::ModifierKeys::leftButtonModifier);
}

void TestWindow::release (juce::Point<float> where)
{
    send (where, {});
}

void TestWindow::click (juce::Point<float> where)
{
    // Moving there first lets the component under the pointer see the mouse enter before the
    // button goes down.
    move (where);
    press (where);
    release (where);
}

void TestWindow::pressKey (const juce::KeyPress& key)
{
    peer().handleKeyPress (key);
}

//==============================================================================
kt::Product testProduct()
{
    return { "Quenby", "test" };
}

std::unique_ptr<QuenbyEditor> makeEditor (QuenbyProcessor& processor)
{
    return std::make_unique<QuenbyEditor> (processor, processor.parameters, testProduct());
}

ShownEditor::ShownEditor (const kt::ArtSource* art, int width, int height)
{
    // Null means the embedded art; any other table goes in through TestAccess.
    editor = art != nullptr ? std::unique_ptr<QuenbyEditor> (TestAccess::makeEditor<QuenbyEditor> (
                                  processor, processor.parameters, testProduct(), *art))
                            : makeEditor (processor);
    editor->setSize (width, height);
    window.show (*editor);
}

ShownEditor::~ShownEditor()
{
    // The window lets go of the editor before the editor is deleted, and the processor, declared
    // first, outlives both.
    window.removeFromDesktop();
    window.removeChildComponent (editor.get());
    editor.reset();
}

//==============================================================================
ArtWithout::ArtWithout (std::initializer_list<const char*> leftOut)
{
    const auto all = quenbyArtSource();

    for (int i = 0; i < all.resourceCount; ++i)
    {
        const auto* name = all.resourceNames[i];
        // Names are compared as whole strings, and the survivors keep their table order.
        if (std::none_of (leftOut.begin(), leftOut.end(),
                          [name] (const char* out) { return std::strcmp (out, name) == 0; }))
            names.push_back (name);
    }
}

kt::ArtSource ArtWithout::source() const
{
    // A table of its own: the art cache keeps one store per table.
    kt::ArtSource source;
    // The source points into this object's own vector, so the ArtWithout must outlive every use of
    // it.
    source.resourceNames = names.data();
    source.resourceCount = (int) names.size();
    source.getResource = quenbyArtSource().getResource;
    return source;
}

//==============================================================================
GestureLog::GestureLog (juce::AudioProcessorParameter& parameterToWatch)
    : parameter (parameterToWatch)
{
    parameter.addListener (this);
}

GestureLog::~GestureLog()
{
    parameter.removeListener (this);
}

void GestureLog::parameterValueChanged (int, float)
{
    ++changes;
    // Sticky: one change outside a begin and end pair keeps it true for good. A setFromHost() call
    // counts as such a change, since it opens no gesture.
    changedOutsideGesture = changedOutsideGesture || ! inGesture;
}

void GestureLog::parameterGestureChanged (int, bool starting)
{
    inGesture = starting;
    // The conditional picks the counter itself, not a copy, so the increment lands in begins or
    // ends.
    ++(starting ? begins : ends);
}

void setFromHost (QuenbyProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    // The value comes in the parameter's own units, while JUCE expects 0 to 1 here. The id must be
    // one the processor has.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

juce::Image snapshot (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

int colourDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs ((int) a.getRed() - (int) b.getRed()),
                       std::abs ((int) a.getGreen() - (int) b.getGreen()),
                       std::abs ((int) a.getBlue() - (int) b.getBlue()),
                       std::abs ((int) a.getAlpha() - (int) b.getAlpha()) });
}

bool runMessagesUntil (std::function<bool()> condition, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0. The clock is read only between messages, so a slow callback can overrun the
    // limit.
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;

        // With true the call returns at once when nothing is queued; the short sleep then keeps
        // the wait from spinning.
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return true;
}
