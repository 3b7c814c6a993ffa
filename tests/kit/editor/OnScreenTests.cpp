// Behaviour that needs a real window and the framework's own mouse and focus tracking. These run
// under a virtual X server (see CMakeLists.txt): events go in through the window's peer, exactly
// as the windowing system delivers them.

#include "EditorTestSupport.h"
#include "TestWindow.h"
#include "TolerantX.h"

#include "kt/art/ArtStore.h"
#include "kt/controls/Knob.h"
#include "kt/style/LookAndFeel.h"
#include "kt/style/Palette.h"

#include <memory>

namespace
{
/** A top-level window at the screen's corner, away from the X pointer, fed with mouse events. */
class ScreenWindow : public juce::Component
{
public:
    explicit ScreenWindow (juce::Rectangle<int> bounds)
    {
        setBounds (bounds);
        setOpaque (true);
        addToDesktop (0);
        setVisible (true);
    }

    ~ScreenWindow() override
    {
        // Leave the pointer released and outside, for whatever test runs next.
        mouse ({ -50.0f, -50.0f }, {});
        removeFromDesktop();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    void mouse (juce::Point<float> where, juce::ModifierKeys buttons)
    {
        if (auto* peer = getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, buttons,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
    }
};

bool haveScreen()
{
    tolerateXErrors();
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

TEST (OnScreenKnob, TheValueWindowShowsOnHoverFollowsTheDragAndStaysUpUntilReleasedOutside)
{
    if (! haveScreen())
        GTEST_SKIP() << "no display";

    EditorTestProcessor processor;
    MemoryArt art;
    art.image ("knob", solidImage (20, 20, juce::Colours::steelblue));
    kt::ArtStore store (art.source());
    kt::KitArt kitArt (store);
    kt::LookAndFeel lookAndFeel;
    lookAndFeel.art = &kitArt;

    ScreenWindow window ({ 0, 0, 400, 300 });
    window.setLookAndFeel (&lookAndFeel);
    kt::Knob knob (processor.state, "depth", "Depth");
    window.addAndMakeVisible (knob);
    knob.setArt (&kitArt, "knob");
    knob.setBounds (50, 50, 150, 168);

    const auto centre = knob.slider.getBounds().getCentre().toFloat() + knob.getPosition().toFloat();
    window.mouse ({ 350.0f, 250.0f }, {});
    EXPECT_FALSE (knob.valueWindow.isVisible());

    window.mouse (centre, {});
    EXPECT_TRUE (knob.valueWindow.isVisible());
    EXPECT_EQ (knob.valueWindow.getText(), "3.0");

    // Dragging up raises the value; the window follows it live.
    const auto held = juce::ModifierKeys::leftButtonModifier;
    window.mouse (centre, held);

    for (auto step = 1; step <= 10; ++step)
        window.mouse (centre.translated (0.0f, -4.0f * (float) step), held);

    const auto raised = knob.slider.getValue();
    EXPECT_GT (raised, 3.5);
    EXPECT_EQ (knob.valueWindow.getText(), knob.slider.getTextFromValue (raised));
    EXPECT_FLOAT_EQ (processor.parameter ("depth").convertFrom0to1 (processor.parameter ("depth").getValue()),
                     (float) raised);

    // Past the knob's edge with the button held, the window stays.
    window.mouse ({ 350.0f, 250.0f }, held);
    EXPECT_TRUE (knob.valueWindow.isVisible());

    window.mouse ({ 350.0f, 250.0f }, {});
    EXPECT_FALSE (knob.valueWindow.isVisible());

    // Moving from the slider onto the knob's own label keeps it too.
    window.mouse (centre, {});
    ASSERT_TRUE (knob.valueWindow.isVisible());
    window.mouse (knob.getPosition().toFloat() + juce::Point<float> (75.0f, 9.0f), {});
    EXPECT_TRUE (knob.valueWindow.isVisible());

    // An exit heard while the pointer is still over the knob changes nothing.
    knob.mouseExit (mouseEventAt (knob.slider, { 75.0f, -9.0f }));
    EXPECT_TRUE (knob.valueWindow.isVisible());
    window.mouse ({ 350.0f, 250.0f }, {});
    EXPECT_FALSE (knob.valueWindow.isVisible());

    window.removeChildComponent (&knob);
    window.setLookAndFeel (nullptr);
}

TEST (OnScreenBadge, KeyboardFocusOnTheBadgeDrawsTheAccentRingInsideIt)
{
    if (! haveScreen())
        GTEST_SKIP() << "no display";

    EditorTestProcessor processor;
    MemoryArt art;
    art.image ("logo", solidImage (44, 44, juce::Colours::black))
        .manifest (R"({ "layout": { "logo": [510, 550, 44, 44] } })");
    art.image ("panel", solidImage (56, 60, juce::Colours::darkgrey));
    TestEditor editor (processor, art);
    editor.setSize (560, 600);
    editor.addToDesktop (0);
    editor.setVisible (true);

    auto& badge = editor.getLogoBadge();
    ASSERT_EQ (badge.getBounds(), juce::Rectangle<int> (510, 550, 44, 44));
    const auto ringPixels = [&] {
        return countPixels (snapshot (badge), { 0, 0, 44, 44 }, kt::Palette::accent, 60);
    };
    EXPECT_EQ (ringPixels(), 0);

    badge.grabKeyboardFocus();
    ASSERT_TRUE (badge.hasKeyboardFocus (false));
    const auto ring = snapshot (badge);
    EXPECT_GT (countPixels (ring, { 0, 0, 44, 44 }, kt::Palette::accent, 60), 60);
    EXPECT_TRUE (pixelIs (ring, 22, 22, juce::Colours::black)); // the ring only, not a disc
    EXPECT_TRUE (pixelIs (ring, 0, 0, juce::Colours::black));   // inside the bounds, not at the corners

    editor.removeFromDesktop();
}

TEST (OnScreenEditorBase, AHostScaleChoosesTheFirstSizeAgainAndLeavesAChosenSizeAlone)
{
    if (! haveScreen())
        GTEST_SKIP() << "no display";

    EditorTestProcessor processor;
    MemoryArt art;
    ScreenWindow window ({ 0, 0, 1200, 780 });
    const auto scaled = kt::EditorBase::defaultWindowScale (560, 600, 2.0f);

    for (const auto resizedFirst : { false, true })
    {
        TestEditor editor (processor, art);
        editor.applyDefaultWindowSize();
        window.addAndMakeVisible (editor);

        if (resizedFirst)
            editor.setSize (700, 760);

        // As the VST3 wrapper does: the host's scale, then the size before it put back.
        const auto before = editor.getBounds();
        editor.setScaleFactor (2.0f);
        editor.setBounds (before);
        ASSERT_TRUE (runPostedMessages());

        const auto expected = resizedFirst ? before.getWidth() : juce::roundToInt (560.0f * scaled);
        EXPECT_EQ (editor.getWidth(), expected) << (resizedFirst ? "resized by the user" : "first size");
        EXPECT_EQ (editor.getHeight(),
                   resizedFirst ? before.getHeight() : juce::roundToInt (600.0f * scaled));
        window.removeChildComponent (&editor);
    }
}

} // namespace
