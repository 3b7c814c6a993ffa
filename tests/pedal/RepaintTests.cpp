// The face repaints only what changes, and all of it: after every step of a drag, of host
// automation, of the bristles' spring, of the footswitch and of the keyboard focus, the window
// painted region by region, as the platform paints it, shows exactly what a fresh picture shows.

#include "EditorHarness.h"

namespace
{
/** How many pixels of what the window shows, after painting what was asked for, differ from a
    fresh picture of the editor. A clipped paint resamples the lever's clip mask a unit or two
    differently from an unclipped one; anything left over from before differs by far more. */
int staleness (ShownEditor& shown)
{
    shown.window.paintPendingRepaints();
    const auto fresh = snapshot (*shown.editor).convertedToFormat (juce::Image::ARGB);
    const juce::Image::BitmapData a (shown.window.contents(), juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (fresh, juce::Image::BitmapData::readOnly);
    int stale = 0;
    for (int y = 0; y < fresh.getHeight(); ++y)
        for (int x = 0; x < fresh.getWidth(); ++x)
        {
            const auto p = *reinterpret_cast<const juce::uint32*> (a.getPixelPointer (x, y));
            const auto q = *reinterpret_cast<const juce::uint32*> (b.getPixelPointer (x, y));
            if (p != q)
                stale += colourDistance (juce::Colour (p), juce::Colour (q)) > 8 ? 1 : 0;
        }
    return stale;
}

/** A window that has shown the whole editor once. */
struct PaintedEditor : ShownEditor
{
    explicit PaintedEditor (int scale)
        : ShownEditor (nullptr, 560 * scale, 600 * scale)
    {
        editor->repaint();
        window.paintPendingRepaints();
    }

    /** The share of the window repainted by what is pending. */
    double pendingShare()
    {
        juce::RectangleList<int> region;
        for (const auto& r : window.takeRepaints())
            region.add (r);
        editor->repaint (region.getBounds()); // asked for again, so the check that follows paints it
        const auto bounds = region.getBounds();
        return (double) bounds.getWidth() * bounds.getHeight() /
               ((double) editor->getWidth() * editor->getHeight());
    }
};

float rateOf (QuenbyProcessor& processor)
{
    auto& rate = *processor.parameters.getParameter (QuenbyParameters::Rate::id);
    return rate.convertFrom0to1 (rate.getValue());
}

juce::Point<float> leverGrip (QuenbyEditor& editor, float scale)
{
    auto& slider = TestAccess::leverKnob (editor).slider;
    for (int y = 40; y < 150; y += 2)
        for (int x = 200; x < 380; x += 2)
            if (editor.getComponentAt (juce::Point<int> (x, y) * (int) scale) == &slider)
                return juce::Point<float> ((float) x, (float) y) * scale;
    ADD_FAILURE() << "no point on the lever";
    return {};
}
} // namespace

TEST (Repaint, DraggingTheLeverRepaintsASmallPartOfTheWindowAndLeavesNothingStale)
{
    for (const auto scale : { 1, 2 })
    {
        PaintedEditor shown (scale);
        const auto grip = leverGrip (*shown.editor, (float) scale);
        shown.window.move (grip);
        shown.window.press (grip);
        EXPECT_EQ (staleness (shown), 0) << "pressed";

        for (const auto dx : { 3.0f, 8.0f, 20.0f, 60.0f, 40.0f, -30.0f, -90.0f })
        {
            shown.window.drag (grip + juce::Point<float> (dx, 0.0f));
            EXPECT_LT (shown.pendingShare(), 0.12) << scale << "x, drag to " << dx;
            EXPECT_EQ (staleness (shown), 0) << scale << "x, drag to " << dx;
        }

        shown.window.release (grip);
        EXPECT_EQ (staleness (shown), 0) << "released";
    }
}

TEST (Repaint, HostAutomationAndTheSpringLeaveNothingStale)
{
    for (const auto scale : { 1, 2 })
    {
        PaintedEditor shown (scale);
        // Small steps, then jumps across the lever's whole swing.
        for (const auto rate : { 3.2f, 4.0f, 4.1f, 9.5f, 0.0f, 0.1f })
        {
            const auto jump = std::abs (rate - rateOf (shown.processor)) > 1.0f;
            setFromHost (shown.processor, QuenbyParameters::Rate::id, rate);
            EXPECT_LT (shown.pendingShare(), jump ? 0.3 : 0.12) << scale << "x, Rate " << rate;
            EXPECT_EQ (staleness (shown), 0) << scale << "x, Rate " << rate;

            for (int tick = 0; tick < 4; ++tick)
            {
                runMessagesUntil ([] { return false; }, 17);
                EXPECT_EQ (staleness (shown), 0) << scale << "x, Rate " << rate << ", tick " << tick;
            }
        }

        ASSERT_TRUE (
            runMessagesUntil ([&] { return ! TestAccess::animator (*shown.editor).isTimerRunning(); }, 5000));
        EXPECT_EQ (staleness (shown), 0) << "settled";
    }
}

TEST (Repaint, TheFootswitchTheLampAndTheFocusRingsLeaveNothingStale)
{
    PaintedEditor shown (1);
    const juce::Point<float> footswitch{ 274.0f, 436.0f };

    shown.window.move (footswitch);
    EXPECT_EQ (staleness (shown), 0) << "hover";
    shown.window.press (footswitch);
    EXPECT_EQ (staleness (shown), 0) << "pressed";
    shown.window.release (footswitch);
    EXPECT_EQ (staleness (shown), 0) << "released: the lamp goes out";

    setFromHost (shown.processor, "on", 1.0f);
    EXPECT_EQ (staleness (shown), 0) << "lit by the host";

    shown.window.grabKeyboardFocus();
    for (int i = 0; i < 4; ++i)
    {
        shown.window.pressKey (juce::KeyPress (juce::KeyPress::tabKey));
        EXPECT_EQ (staleness (shown), 0) << "Tab " << i;
    }

    shown.window.pressKey (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_EQ (staleness (shown), 0) << "an arrow on the lever, its ring showing";
}
