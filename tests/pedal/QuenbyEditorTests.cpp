// The pedal face driven as a user and a host drive it: rendered pixels, mouse events through the
// framework's own routing, host gestures on the parameters.

#include "EditorHarness.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
// Used by turned() to make radians from degrees, the unit of leverDegrees() and of the angles in
// these tests.
constexpr float pi = juce::MathConstants<float>::pi;
// The point the lever turns about, in design points; the design area is 560 by 600, so at that
// window size a design point is also a window pixel.
const juce::Point<float> pivot{ 273.78f, 305.61f };
// Where the lever's art lies while upright, before any turn about the pivot.
const juce::Rectangle<float> leverRect{ 253.0f, 31.0f, 99.0f, 118.0f };
const juce::Point<float> footswitchCentre{ 274.0f, 436.0f };

juce::Point<float> turned (juce::Point<float> upright, float degrees)
{
    return pivot + (upright - pivot).rotatedAboutOrigin (degrees * pi / 180.0f);
}

// Fetches a piece of the face at scale 1, where one image pixel covers one design point, so the
// tests can compare it with a 560 by 600 snapshot by adding the piece's offset.
juce::Image art (QuenbyEditor& editor, const char* stem)
{
    return editor.getKitArt().piece (stem)->image (1.0f);
}

// The design point at the centre of a lever image pixel.
juce::Point<float> leverPixelCentre (int column, int row)
{
    // The half moves from the pixel's corner to its middle: column 0, row 0 gives (253.5, 31.5).
    return { leverRect.getX() + (float) column + 0.5f, leverRect.getY() + (float) row + 0.5f };
}

// An opaque pixel of the lever's head whose neighbours look the same, so that it survives
// resampling: its upright design point and its colour.
std::pair<juce::Point<float>, juce::Colour> leverHeadPixel (const juce::Image& lever)
{
    // The bounds keep the neighbours looked at below inside the image: rows 5 to 39, and columns
    // from 40 to four short of the width.
    for (int row = 5; row < 40; ++row)
        for (int column = 40; column < lever.getWidth() - 3; ++column)
        {
            const auto c = lever.getPixelAt (column, row);
            // Starts from full opacity, since a translucent pixel would show a mixture with the
            // face under it. The loops then stop at the first neighbour that differs by 10 or
            // more.
            auto flat = c.getAlpha() == 255;
            for (int dy = -1; dy <= 1 && flat; ++dy)
                for (int dx = -1; dx <= 1 && flat; ++dx)
                    flat = colourDistance (lever.getPixelAt (column + dx, row + dy), c) < 10;
            if (flat)
                return { leverPixelCentre (column, row), c };
        }
    // Records the failure without ending the test, so the caller goes on with an empty point and a
    // transparent colour.
    ADD_FAILURE() << "no flat opaque pixel in the lever's head";
    return {};
}

// Looser than the 10 allowed between neighbours in leverHeadPixel(), because the turned lever is
// resampled when it is drawn.
bool isLeverColour (juce::Colour pixel, juce::Colour lever)
{
    return colourDistance (pixel, lever) < 25;
}

// Gives the deepest component that accepts a hit at this window position. Where no child accepts
// it, that is the editor itself, which the tests use as the sign of a miss.
juce::Component* componentAt (QuenbyEditor& editor, juce::Point<float> where)
{
    return editor.getComponentAt (where.roundToInt());
}
} // namespace

//==============================================================================
TEST (QuenbyEditor, LeverIsDrawnAtItsRateAngleAboutThePivot)
{
    struct Case
    {
        float rate, degrees;
    };
    // The angle runs in a straight line with Rate, 5.74 degrees for each unit: -28.19 + 3 × 5.74 =
    // -10.97, and -28.19 + 10 × 5.74 = 29.21.
    const Case cases[]{ { 0.0f, -28.19f }, { 3.0f, -10.97f }, { 10.0f, 29.21f } };

    for (const auto& c : cases)
    {
        ShownEditor shown;
        setFromHost (shown.processor, QuenbyParameters::Rate::id, c.rate);
        EXPECT_NEAR (shown.editor->leverDegrees(), c.degrees, 0.01f) << "Rate " << c.rate;

        const auto [head, colour] = leverHeadPixel (art (*shown.editor, "lever"));
        const auto image = snapshot (*shown.editor);

        // Looks in all three places for each Rate. The head must be found at its own angle and be
        // absent from the other two, so a lever drawn twice or left unturned fails as well.
        for (const auto& other : cases)
        {
            const auto at = turned (head, other.degrees).roundToInt();
            EXPECT_EQ (isLeverColour (image.getPixelAt (at.x, at.y), colour), other.rate == c.rate)
                << "Rate " << c.rate << ": the head where Rate " << other.rate << " puts it";
        }
    }
}

TEST (QuenbyEditor, StemIsNotDrawnInsideTheDiscAroundThePivotWhileTheBristlesAreOn)
{
    // Within lipRadius + tipDepth·size (175.35 design pixels) the bristle layers stand in for the
    // stem: there the face looks the same with the lever's art as without it.
    ShownEditor withLever;
    // Both densities are left out, so that neither can stand in for the other. The source is
    // declared before the editor that is given its address and therefore outlives it.
    const ArtWithout noLever ({ "lever1x_png", "lever2x_png" });
    const auto source = noLever.source();
    ShownEditor withoutLever (&source);
    // The rule holds only while the bristles are on, so both editors must have them before their
    // pictures are compared.
    ASSERT_TRUE (TestAccess::brush (*withLever.editor).active);
    ASSERT_TRUE (TestAccess::brush (*withoutLever.editor).active);

    const auto a = snapshot (*withLever.editor);
    const auto b = snapshot (*withoutLever.editor);
    const auto degrees = withLever.editor->leverDegrees();

    for (const auto radius : { 160.0f, 166.0f, 170.0f, 174.0f })
    {
        // Walks up the lever's centre line and turns the point with it. Radius 160 at the default
        // -10.97 degrees starts at (273.78, 145.61) and lands on pixel (243, 149).
        const auto at = turned (pivot - juce::Point<float> (0.0f, radius), degrees).roundToInt();
        EXPECT_LE (colourDistance (a.getPixelAt (at.x, at.y), b.getPixelAt (at.x, at.y)), 1)
            << "radius " << radius;
    }

    // Shows that the probes do run along the stem: further out the same line must differ clearly
    // between the two pictures. Without this, the checks above would also pass if they looked
    // beside the lever.
    auto differing = 0;
    for (const auto radius : { 190.0f, 200.0f, 210.0f })
    {
        const auto at = turned (pivot - juce::Point<float> (0.0f, radius), degrees).roundToInt();
        differing += colourDistance (a.getPixelAt (at.x, at.y), b.getPixelAt (at.x, at.y)) > 30 ? 1 : 0;
    }
    EXPECT_EQ (differing, 3) << "outside the disc the stem is drawn";
}

TEST (QuenbyEditor, LampFollowsOnFromTheFootswitchTheHostAndARestoredState)
{
    // A second processor supplies the saved state, so the state is ready before the editor under
    // test opens and that editor's own parameter stays at its default.
    QuenbyProcessor off;
    setFromHost (off, "on", 0.0f);
    juce::MemoryBlock offState;
    off.getStateInformation (offState);

    ShownEditor shown;
    const auto lamp = art (*shown.editor, "lamp");
    const auto panel = shown.editor->getKitArt().panel->image (1.0f);
    // Pixel (22, 22) of the lamp's art lies here, which puts the art's corner at (253, 218).
    const juce::Point<int> centre{ 275, 240 }; // the lamp's centre, opaque in its art
    ASSERT_EQ (lamp.getPixelAt (22, 22).getAlpha(), 255);

    // Tells three outcomes apart: the lamp's colour means lit, the bare panel's means unlit, and
    // anything else is reported as a failure instead of passing for unlit.
    const auto lit = [&]
    {
        const auto pixel = snapshot (*shown.editor).getPixelAt (centre.x, centre.y);
        if (colourDistance (pixel, lamp.getPixelAt (22, 22)) <= 2)
            return true;
        EXPECT_LE (colourDistance (pixel, panel.getPixelAt (centre.x, centre.y)), 2)
            << "neither lit nor the panel";
        return false;
    };

    // On defaults to true, so the lamp starts lit and each step below reverses the one before it.
    EXPECT_TRUE (lit());
    // Clears the repaints already pending, so that those counted next can only come from the
    // host's change.
    shown.window.takeRepaints();
    setFromHost (shown.processor, "on", 0.0f);
    EXPECT_FALSE (shown.window.takeRepaints().empty()) << "the window is asked to show it";
    EXPECT_FALSE (lit()) << "host automation";
    shown.window.click (footswitchCentre);
    EXPECT_TRUE (lit()) << "footswitch";
    shown.processor.setStateInformation (offState.getData(), (int) offState.getSize());
    EXPECT_FALSE (lit()) << "restored state";
}

TEST (QuenbyEditor, OpensUnlitWhenOnIsOffAndTheFirstPaintShowsIt)
{
    QuenbyProcessor processor;
    setFromHost (processor, "on", 0.0f);
    // Built directly on a processor that is already switched off. A ShownEditor brings its own
    // processor, whose On could only be changed after the editor had opened.
    QuenbyEditor editor (processor, processor.parameters, testProduct());
    // The design size, so that the pixel read below is the lamp's centre without any scaling.
    editor.setSize (560, 600);

    EXPECT_FALSE (TestAccess::isLampOn (editor));
    EXPECT_FALSE (TestAccess::footswitch (editor).getToggleState());
    const auto panel = editor.getKitArt().panel->image (1.0f);
    EXPECT_LE (colourDistance (snapshot (editor).getPixelAt (275, 240), panel.getPixelAt (275, 240)), 2);
}

TEST (QuenbyEditor, BuiltOffTheMessageThreadItShowsTheValuesAtOnceAndLaterChanges)
{
    // A VST3 host on Linux builds the editor on its own thread before it attaches the window,
    // while the framework's messages still run on another: the editor is made holding the message
    // manager's lock, and every attachment's first update waits for the message thread.
    QuenbyProcessor processor;
    // Both values differ from the defaults of 3.0 and on, so an editor that had not read the
    // parameters would show the wrong angle and a lit lamp.
    setFromHost (processor, QuenbyParameters::Rate::id, 7.3f);
    setFromHost (processor, "on", 0.0f);

    // Declared after the processor, so the editor, which refers to it, is destroyed first.
    std::unique_ptr<QuenbyEditor> editor;
    float degreesAtOnce = 0.0f;
    // Start out true, the opposite of what is expected, so the checks cannot pass on values the
    // thread never wrote.
    bool litAtOnce = true, toggledAtOnce = true;
    std::atomic<bool> built{ false };
    std::thread host (
        [&]
        {
            // Waits until the message thread yields to this one, so the thread that started it has
            // to keep its message loop running meanwhile. The lock is held to the end of the
            // function, over the editor's construction and the changes that follow.
            const juce::MessageManagerLock lock;
            editor = std::make_unique<QuenbyEditor> (processor, processor.parameters, testProduct());
            // Read before the lock is given up, so no message can have updated the editor yet and
            // what is seen comes from its construction alone.
            degreesAtOnce = editor->leverDegrees();
            litAtOnce = TestAccess::isLampOn (*editor);
            toggledAtOnce = TestAccess::footswitch (*editor).getToggleState();
            // A host's automation, before the message thread has caught up.
            setFromHost (processor, QuenbyParameters::Rate::id, 1.6f);
            setFromHost (processor, "on", 1.0f);
            // Set last, once the results above are written; the atomic lets the other thread poll
            // it.
            built = true;
        });
    // Runs messages instead of joining straight away: the lock above is granted only through the
    // message loop, so a plain join here would leave both threads waiting for each other.
    runMessagesUntil ([&] { return built.load(); }, 5000);
    host.join();

    // An editor built in the ordinary way on this thread supplies the expected angles, about 13.71
    // degrees for Rate 7.3.
    ShownEditor atRest;
    setFromHost (atRest.processor, QuenbyParameters::Rate::id, 7.3f);
    EXPECT_NEAR (degreesAtOnce, atRest.editor->leverDegrees(), 1.0e-4f);
    EXPECT_FALSE (litAtOnce);
    EXPECT_FALSE (toggledAtOnce);

    // Lets the updates queued from the host's thread arrive; only after this must the editor show
    // the later values.
    ASSERT_TRUE (runPostedMessages());
    setFromHost (atRest.processor, QuenbyParameters::Rate::id, 1.6f);
    EXPECT_NEAR (editor->leverDegrees(), atRest.editor->leverDegrees(), 1.0e-4f);
    EXPECT_TRUE (TestAccess::isLampOn (*editor));
    EXPECT_TRUE (TestAccess::footswitch (*editor).getToggleState());
}

TEST (QuenbyEditor, FootswitchClickIsOneGestureThatTogglesOn)
{
    ShownEditor shown;
    auto& on = *shown.processor.parameters.getParameter ("on");
    GestureLog log (on);

    // On starts at 1, so the first click switches it off and the second brings it back.
    shown.window.click (footswitchCentre);
    EXPECT_EQ (on.getValue(), 0.0f);
    EXPECT_FALSE (TestAccess::isLampOn (*shown.editor));
    EXPECT_FALSE (TestAccess::footswitch (*shown.editor).getToggleState());

    shown.window.click (footswitchCentre);
    EXPECT_EQ (on.getValue(), 1.0f);
    EXPECT_TRUE (TestAccess::footswitch (*shown.editor).getToggleState());

    // Each click must give the host exactly one begin, one change and one end. A click that also
    // echoed its change back through the attachment would raise the count of changes.
    EXPECT_EQ (log.begins, 2);
    EXPECT_EQ (log.ends, 2);
    EXPECT_EQ (log.changes, 2);
    EXPECT_FALSE (log.changedOutsideGesture);
}

TEST (QuenbyEditor, PressedFootswitchShowsOnlyWhileHeldOverIt)
{
    ShownEditor shown;
    auto& editor = *shown.editor;
    const auto pressed = art (editor, "footswitchDown");
    const auto panel = editor.getKitArt().panel->image (1.0f);

    // A pixel where the pressed image is opaque and unlike the panel under it.
    juce::Point<int> probe;
    // The origin stands for nothing found yet. It cannot be mistaken for a hit because the search
    // starts at (30, 30), and both loops end at the first pixel that fits.
    for (int y = 30; y < 70 && probe.isOrigin(); ++y)
        for (int x = 30; x < 64 && probe.isOrigin(); ++x)
            if (pressed.getPixelAt (x, y).getAlpha() == 255 &&
                colourDistance (pressed.getPixelAt (x, y), panel.getPixelAt (227 + x, 386 + y)) > 40)
                probe = { x, y };
    ASSERT_FALSE (probe.isOrigin());

    // Reads the probe in the window, where the piece's corner lies at (227, 386). The panel
    // differs there by more than 40, so a match within 2 can only be the pressed image.
    const auto showsPressed = [&]
    {
        const auto pixel = snapshot (editor).getPixelAt (227 + probe.x, 386 + probe.y);
        return colourDistance (pixel, pressed.getPixelAt (probe.x, probe.y)) <= 2;
    };

    auto& on = *shown.processor.parameters.getParameter ("on");
    GestureLog log (on);

    EXPECT_FALSE (showsPressed());
    shown.window.move (footswitchCentre);
    // Proves that the move reached the button; otherwise the next check would pass with the mouse
    // anywhere.
    ASSERT_TRUE (TestAccess::footswitch (editor).isOver());
    EXPECT_FALSE (showsPressed()) << "hovering is not pressing";
    shown.window.move ({ 20.0f, 20.0f });

    shown.window.usePen();
    shown.window.move (footswitchCentre);
    // Empties the list after the move, so the repaints taken below are those of the press alone.
    shown.window.takeRepaints();
    shown.window.press (footswitchCentre);
    const auto repaints = shown.window.takeRepaints();
    // One region has to hold the whole footswitch, because a smaller one would leave part of the
    // raised image on screen.
    EXPECT_TRUE (std::any_of (
        repaints.begin(), repaints.end(),
        [] (auto r) { return r.contains (manifestRect ("footswitch").getSmallestIntegerContainer()); }))
        << "pressing repaints the footswitch, where the editor draws the pressed image";
    EXPECT_TRUE (showsPressed());
    shown.window.drag ({ 20.0f, 20.0f });
    EXPECT_FALSE (showsPressed()) << "dragged off";
    shown.window.drag (footswitchCentre);
    EXPECT_TRUE (showsPressed()) << "back over it";
    shown.window.drag ({ 20.0f, 20.0f });
    shown.window.release ({ 20.0f, 20.0f });
    EXPECT_FALSE (showsPressed());
    EXPECT_EQ (on.getValue(), 1.0f) << "released off it: no click";
    // No change of state and not even an empty gesture may reach the host, since it could record
    // one as automation.
    EXPECT_EQ (log.begins + log.changes, 0);
}

TEST (QuenbyEditor, FootswitchShowsAFocusRingOnlyWhenReachedWithTheTabKey)
{
    ShownEditor shown;
    auto& footswitch = TestAccess::footswitch (*shown.editor);
    const juce::Point<int> ring{ 227 + 1, 386 + 50 }; // on the ring's left side
    const auto ringColour = juce::Colour (0xfff2e6c8);
    // Taken before the click, so the comparison after it catches any change at this pixel and not
    // just the ring's own colour.
    const auto before = snapshot (*shown.editor).getPixelAt (ring.x, ring.y);
    const auto showsRing = [&]
    { return colourDistance (snapshot (*shown.editor).getPixelAt (ring.x, ring.y), ringColour) < 60; };

    shown.window.click (footswitchCentre);
    EXPECT_FALSE (footswitch.hasKeyboardFocus (false)) << "a click on it takes no focus";
    EXPECT_EQ (snapshot (*shown.editor).getPixelAt (ring.x, ring.y), before);

    // A click on the lever hands the focus on to the first control that takes it: no ring.
    shown.window.click (TestAccess::leverKnob (*shown.editor).getBounds().getCentre().toFloat() +
                        juce::Point<float> (0.0f, 60.0f));
    EXPECT_FALSE (showsRing());

    footswitch.grabKeyboardFocus();
    EXPECT_FALSE (showsRing()) << "focus given by the program";

    // The footswitch already has the focus here but no ring, so the loop waits for both together:
    // a Tab moves the focus away and later ones bring it round again. Four presses are the limit,
    // so a focus order that never returns fails instead of hanging.
    for (int i = 0; i < 4 && ! (footswitch.hasKeyboardFocus (false) && showsRing()); ++i)
        shown.window.pressKey (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_TRUE (footswitch.hasKeyboardFocus (false));
    EXPECT_TRUE (showsRing()) << "reached with the Tab key";
}

//==============================================================================
TEST (QuenbyEditor, LeverTakesClicksOnlyOnItsDrawnShapeWithFourDesignPixelsToSpare)
{
    // The spare margin is in design pixels and has to grow with the window: 3 of them are 6 window
    // pixels at the double size and must still hit.
    for (const auto scale : { 1, 2 })
    {
        ShownEditor shown (nullptr, 560 * scale, 600 * scale);
        auto& editor = *shown.editor;
        auto* slider = &TestAccess::leverKnob (editor).slider;
        const auto lever = art (editor, "lever");
        const auto degrees = editor.leverDegrees();
        // Takes a point of the upright lever to the window: first the turn in design space, then
        // the scale. The other order would turn it about the wrong point.
        const auto window = [&] (juce::Point<float> design)
        { return turned (design, degrees) * (float) scale; };

        // A row through the stem: its right edge, where the art turns transparent.
        const int row = 100;
        // Walks in from the right until the alpha rises above 40, which skips the faint fringe of
        // the antialiased edge.
        int edge = lever.getWidth() - 1;
        while (edge > 0 && lever.getPixelAt (edge, row).getAlpha() <= 40)
            --edge;
        ASSERT_GT (edge, 0);
        // Half a pixel further right than the centre is the pixel's outer border, from which the
        // distances below are measured.
        const auto edgePoint = leverPixelCentre (edge, row) + juce::Point<float> (0.5f, 0.0f);

        // Four places around the limit of 4: 5 pixels inside and 3 outside belong to the slider,
        // while 6 outside and an empty corner fall through to the editor.
        EXPECT_EQ (componentAt (editor, window (leverPixelCentre (edge - 5, row))), slider) << "on the stem";
        EXPECT_EQ (componentAt (editor, window (edgePoint + juce::Point<float> (3.0f, 0.0f))), slider)
            << "3 px off";
        EXPECT_EQ (componentAt (editor, window (edgePoint + juce::Point<float> (6.0f, 0.0f))), &editor)
            << "6 px off";
        EXPECT_EQ (componentAt (editor, juce::Point<float> (130.0f, 25.0f) * (float) scale), &editor)
            << "a transparent corner of the lever's box";
    }
}

TEST (QuenbyEditor, TurnedLeverIsHitWhereItsHeadIsDrawn)
{
    ShownEditor shown;
    setFromHost (shown.processor, QuenbyParameters::Rate::id, 10.0f);
    auto& editor = *shown.editor;
    const auto head = leverHeadPixel (art (editor, "lever")).first;

    // At Rate 10 the head has swung to 29.21 degrees. The upright place must miss, which catches a
    // hit test that ignores the turn.
    EXPECT_TRUE (editor.hitsLever (turned (head, 29.21f)));
    EXPECT_FALSE (editor.hitsLever (head));
}

TEST (QuenbyEditor, DraggingTheLeverChangesRateInOneGestureAndDoubleClickResetsIt)
{
    ShownEditor shown;
    auto& rate = *shown.processor.parameters.getParameter (QuenbyParameters::Rate::id);
    // The lever must be grabbed where it is now, so its head is turned by the current angle,
    // -10.97 degrees at the default Rate of 3.
    const auto head =
        turned (leverHeadPixel (art (*shown.editor, "lever")).first, shown.editor->leverDegrees());

    {
        // The block ends this log before the host moves Rate, and the double click below starts
        // from fresh counts.
        GestureLog log (rate);
        shown.window.move (head);
        shown.window.press (head);
        // Several moves within one press: the value may change at each, but the host must see a
        // single begin and a single end.
        for (auto dx : { 10.0f, 30.0f, 60.0f })
            shown.window.drag (head + juce::Point<float> (dx, 0.0f));
        shown.window.release (head + juce::Point<float> (60.0f, 0.0f));

        EXPECT_GT (rate.convertFrom0to1 (rate.getValue()), 4.0f) << "dragging right raises Rate";
        EXPECT_EQ (log.begins, 1);
        EXPECT_EQ (log.ends, 1);
        EXPECT_FALSE (log.changedOutsideGesture);
    }

    // The host's value reaches the lever's slider too, through the editor's one attachment for Rate.
    setFromHost (shown.processor, QuenbyParameters::Rate::id, 7.5f);
    EXPECT_DOUBLE_EQ (TestAccess::leverKnob (*shown.editor).slider.getValue(), 7.5);
    // Found again because the lever has moved with the host's value, to about 14.86 degrees at
    // 7.5.
    const auto moved =
        turned (leverHeadPixel (art (*shown.editor, "lever")).first, shown.editor->leverDegrees());

    GestureLog log (rate);
    // Two clicks at the same spot make the double click. How many gestures they open is left free
    // below; only their balance and the change falling inside one are fixed.
    shown.window.click (moved);
    shown.window.click (moved);
    EXPECT_FLOAT_EQ (rate.convertFrom0to1 (rate.getValue()), 3.0f);
    EXPECT_DOUBLE_EQ (TestAccess::leverKnob (*shown.editor).slider.getValue(), 3.0);
    EXPECT_GE (log.begins, 1);
    EXPECT_EQ (log.begins, log.ends);
    EXPECT_FALSE (log.changedOutsideGesture) << "the reset reaches the host inside a gesture";
}

TEST (QuenbyEditor, LeverAndFootswitchSitOverTheirArtAtEveryWindowSize)
{
    // The design size, its double, one too wide, one too tall, and one that gives a fractional
    // scale and so tests the rounding.
    const juce::Point<int> sizes[]{
        { 560, 600 }, { 1120, 1200 }, { 1000, 600 }, { 700, 1000 }, { 683, 731 }
    };

    for (const auto size : sizes)
    {
        ShownEditor shown (nullptr, size.x, size.y);
        auto& editor = *shown.editor;
        // The smaller ratio wins, so the face keeps its shape and is centred with bars on the
        // longer side. A 1000 by 600 window gives scale 1 and an origin of 220 across; 700 by 1000
        // gives 1.25 and 125 down.
        const auto fit = std::min ((float) size.x / 560.0f, (float) size.y / 600.0f);
        const auto w = juce::roundToInt (fit * 560.0f), h = juce::roundToInt (fit * 600.0f);
        // Taken from the rounded width, not from the fit. At 683 by 731 the fit is 1.21833, the
        // width rounds from 682.27 to 682, and the scale becomes 682 / 560 = 1.21786.
        const auto s = (float) w / 560.0f; // the scale of the design area as drawn
        const juce::Point<float> origin{ (float) (size.x / 2 - w / 2), (float) (size.y / 2 - h / 2) };
        const auto place = [&] (juce::Rectangle<float> r)
        {
            return juce::Rectangle<int> (
                juce::roundToInt (r.getX() * s + origin.x), juce::roundToInt (r.getY() * s + origin.y),
                juce::roundToInt (r.getWidth() * s), juce::roundToInt (r.getHeight() * s));
        };

        EXPECT_EQ (TestAccess::leverKnob (editor).getBounds(), place (manifestRect ("leverArea")))
            << size.toString();
        EXPECT_EQ (TestAccess::footswitch (editor).getBounds(), place (manifestRect ("footswitch")))
            << size.toString();
    }
}

TEST (QuenbyEditor, LeverAndFootswitchCarryTheirTextsCursorAndParameterIndex)
{
    ShownEditor shown;
    auto& editor = *shown.editor;
    auto& slider = TestAccess::leverKnob (editor).slider;
    auto& footswitch = TestAccess::footswitch (editor);

    EXPECT_EQ (slider.getHelpText(),
               "How fast the chorus swirls: the heron-head lever. To the left is a slow, wide swirl; "
               "to the right a fast, shallow warble. Double-click to reset.");
    EXPECT_TRUE (slider.getMouseCursor() == juce::MouseCursor::LeftRightResizeCursor);
    EXPECT_FALSE (TestAccess::leverKnob (editor).label.isVisible());
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);

    EXPECT_EQ (footswitch.getName(), "Footswitch");
    EXPECT_EQ (footswitch.getComponentID(), "footswitch");
    EXPECT_EQ (footswitch.getTitle(), "Footswitch");
    EXPECT_EQ (footswitch.getDescription(), "Turns the chorus on or off");
    EXPECT_EQ (footswitch.getHelpText(),
               "The footswitch: turns the chorus on or off. The lamp is lit while it is on; "
               "off, the sound passes through untouched.");
    EXPECT_TRUE (footswitch.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
    // On is the second parameter, so its index is 1. A property that was never set would read as 0
    // and fail here.
    EXPECT_EQ ((int) footswitch.getProperties()["ktControlParameterIndex"],
               shown.processor.parameters.getParameter ("on")->getParameterIndex());
}

//==============================================================================
TEST (QuenbyEditor, WithoutFaceArtIsAPlainKnobAndAnOnOffButton)
{
    const ArtWithout noPanel ({ "panel1x_png", "panel2x_png" });
    const auto source = noPanel.source();
    ShownEditor shown (&source);
    auto& editor = *shown.editor;
    auto& footswitch = TestAccess::footswitch (editor);

    EXPECT_FALSE (editor.hasFaceArt());
    EXPECT_FALSE (TestAccess::brush (editor).active);

    // Laid out by hand in an area of known size. A strip 48 high is kept for the button, which
    // leaves a knob of 558 - 48 = 510, centred at 10 + (600 - 510) / 2 = 55. The button of 120 by
    // 40 sits at 10 + (600 - 120) / 2 = 250 across and 4 below the knob.
    editor.layoutContent ({ 10, 20, 600, 558 });
    EXPECT_EQ (TestAccess::leverKnob (editor).getBounds(), juce::Rectangle<int> (55, 20, 510, 510));
    EXPECT_EQ (footswitch.getBounds(), juce::Rectangle<int> (250, 534, 120, 40));
    EXPECT_TRUE (footswitch.drawsOwnFace);
    EXPECT_TRUE (TestAccess::leverKnob (editor).label.isVisible());
    EXPECT_EQ (TestAccess::leverKnob (editor).slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);

    // Puts the layout back to the window's real size after the call by hand, so that the snapshots
    // and the click below agree with it.
    editor.resized();
    const auto faceColour = [&]
    {
        const auto centre = footswitch.getBounds().getCentre();
        return snapshot (editor).getPixelAt (centre.x - 40, centre.y); // left of the word
    };
    EXPECT_LE (colourDistance (faceColour(), juce::Colour (0xffff7a3d)), 2) << "orange while on";
    shown.window.click (footswitch.getBounds().getCentre().toFloat());
    EXPECT_EQ (shown.processor.parameters.getParameter ("on")->getValue(), 0.0f);
    EXPECT_LE (colourDistance (faceColour(), juce::Colour (0xff4a453f)), 2) << "grey while off";

    // The whole knob takes clicks, and Rate changes start no animation.
    const auto corner = TestAccess::leverKnob (editor).getBounds().getTopLeft() + juce::Point<int> (2, 30);
    EXPECT_EQ (editor.getComponentAt (corner), &TestAccess::leverKnob (editor).slider);
    setFromHost (shown.processor, QuenbyParameters::Rate::id, 8.0f);
    EXPECT_FALSE (TestAccess::animator (editor).isTimerRunning());
}

TEST (QuenbyEditor, WithoutTheBristleMaskDrawsTheSlotFrontAndNeverAnimates)
{
    const ArtWithout noMask ({ "quenbyBrushMask1x_png", "quenbyBrushMask2x_png" });
    const auto source = noMask.source();
    ShownEditor shown (&source);
    auto& editor = *shown.editor;
    // Only the bristles are gone. The face itself stays, unlike in the test above where leaving
    // out the panel drops it altogether.
    ASSERT_TRUE (editor.hasFaceArt());
    EXPECT_FALSE (TestAccess::brush (editor).active);

    const auto front = art (editor, "slotFront");
    const auto image = snapshot (editor);
    auto matching = 0, opaque = 0;
    // Samples a third of the rows and columns, which is enough to show a layer on top. Only opaque
    // pixels count, since the others mix with what lies beneath; the art's corner is at (173, 114)
    // in the window.
    for (int y = 0; y < front.getHeight(); y += 3)
        for (int x = 0; x < front.getWidth(); x += 3)
            if (front.getPixelAt (x, y).getAlpha() == 255)
            {
                ++opaque;
                matching += colourDistance (image.getPixelAt (173 + x, 114 + y), front.getPixelAt (x, y)) <= 2
                                ? 1
                                : 0;
            }
    // Without enough opaque samples the equality below would hold trivially, as 0 equal to 0.
    ASSERT_GT (opaque, 20);
    EXPECT_EQ (matching, opaque) << "the slot front lies over everything";

    setFromHost (shown.processor, QuenbyParameters::Rate::id, 8.0f);
    EXPECT_FALSE (TestAccess::animator (editor).isTimerRunning());
}
