// The pedal face without the mouse: keys go in through the window's peer and travel the
// framework's own way to the focused control, as the keyboard sends them.

#include "EditorHarness.h"

#include "kt/editor/AboutPanel.h"

namespace
{
const juce::KeyPress tab (juce::KeyPress::tabKey);
const juce::KeyPress shiftTab (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
const juce::Colour ringColour (0xfff2e6c8);

float rateOf (QuenbyProcessor& processor)
{
    auto& rate = *processor.parameters.getParameter (QuenbyParameters::Rate::id);
    return rate.convertFrom0to1 (rate.getValue());
}

/** An editor whose window has just been given the keyboard focus, as a host's window is when the
    user clicks into it: the focus lands on the first control, the lever. */
struct FocusedEditor : ShownEditor
{
    FocusedEditor()
    {
        window.grabKeyboardFocus();
        EXPECT_TRUE (lever().hasKeyboardFocus (false));
    }

    juce::Slider& lever() { return TestAccess::leverKnob (*editor).slider; }
    juce::Button& footswitch() { return TestAccess::footswitch (*editor); }
    juce::Button& badge() { return editor->getLogoBadge(); }

    void press (const juce::KeyPress& key) { window.pressKey (key); }

    /** Presses the key and lets the framework deliver the click it posts. */
    void pressButtonKey (const juce::KeyPress& key)
    {
        press (key);
        ASSERT_TRUE (runPostedMessages());
    }
};

// Pixels in an area that the ring's colour covers in one picture and not in the other.
int ringPixelsAdded (const juce::Image& without, const juce::Image& with, juce::Rectangle<int> area)
{
    int added = 0;
    area = area.getIntersection (with.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (colourDistance (with.getPixelAt (x, y), ringColour) < 48 &&
                colourDistance (without.getPixelAt (x, y), ringColour) >= 48)
                ++added;
    return added;
}
} // namespace

TEST (Keyboard, TabGoesFromTheLeverToTheFootswitchToTheBadgeAndRoundAgain)
{
    FocusedEditor shown;
    const std::vector<juce::Component*> order{ &shown.footswitch(), &shown.badge(), &shown.lever() };

    for (auto* expected : order)
    {
        shown.press (tab);
        EXPECT_TRUE (expected->hasKeyboardFocus (false)) << expected->getTitle();
    }

    for (auto* expected :
         std::vector<juce::Component*>{ &shown.badge(), &shown.footswitch(), &shown.lever() })
    {
        shown.press (shiftTab);
        EXPECT_TRUE (expected->hasKeyboardFocus (false)) << "back to " << expected->getTitle();
    }
}

TEST (Keyboard, TheLeverShowsTheFootswitchsRingOnlyWhenTheTabKeyBringsTheFocus)
{
    for (const auto scale : { 1, 2 })
    {
        FocusedEditor shown;
        shown.editor->setSize (560 * scale, 600 * scale);
        const auto focusedDirectly = snapshot (*shown.editor);
        EXPECT_FALSE (TestAccess::leverKnob (*shown.editor).showsFocus());

        shown.press (shiftTab); // to the badge
        shown.press (tab);      // and back to the lever
        ASSERT_TRUE (shown.lever().hasKeyboardFocus (false));
        const auto withRing = snapshot (*shown.editor);
        const auto everywhere = withRing.getBounds();
        const auto added = ringPixelsAdded (focusedDirectly, withRing, everywhere);
        EXPECT_GT (added, 300 * scale) << scale << "x";

        // It goes round the lever: all of it from the top of the window to the lever's box's bottom.
        const auto lever = TestAccess::leverKnob (*shown.editor).getBounds();
        EXPECT_EQ (ringPixelsAdded (focusedDirectly, withRing, everywhere.withBottom (lever.getBottom())),
                   added);

        shown.press (tab);
        EXPECT_FALSE (TestAccess::leverKnob (*shown.editor).showsFocus());
        EXPECT_LE (ringPixelsAdded (focusedDirectly, snapshot (*shown.editor),
                                    everywhere.withBottom (lever.getBottom())),
                   2)
            << "the ring goes with the focus";
    }
}

TEST (Keyboard, ArrowsStepRateByATenthPagesByOneHomeAndEndGoToTheEndsEachOneGesture)
{
    struct Case
    {
        float from;
        int key;
        float to;
    };
    const Case cases[]{
        { 3.0f, juce::KeyPress::rightKey, 3.1f },   { 3.0f, juce::KeyPress::upKey, 3.1f },
        { 3.0f, juce::KeyPress::leftKey, 2.9f },    { 3.0f, juce::KeyPress::downKey, 2.9f },
        { 3.0f, juce::KeyPress::pageUpKey, 4.0f },  { 3.0f, juce::KeyPress::pageDownKey, 2.0f },
        { 3.0f, juce::KeyPress::homeKey, 0.0f },    { 3.0f, juce::KeyPress::endKey, 10.0f },
        { 9.95f, juce::KeyPress::rightKey, 10.0f }, { 0.4f, juce::KeyPress::pageDownKey, 0.0f },
        { 7.37f, juce::KeyPress::leftKey, 7.27f },
    };

    for (const auto& c : cases)
    {
        FocusedEditor shown;
        setFromHost (shown.processor, QuenbyParameters::Rate::id, c.from);
        GestureLog log (*shown.processor.parameters.getParameter (QuenbyParameters::Rate::id));

        shown.press (juce::KeyPress (c.key));

        EXPECT_NEAR (rateOf (shown.processor), c.to, 1.0e-4f) << c.from << " key " << c.key;
        EXPECT_EQ (log.begins, 1);
        EXPECT_EQ (log.ends, 1);
        EXPECT_EQ (log.changes, 1);
        EXPECT_FALSE (log.changedOutsideGesture);
    }
}

TEST (Keyboard, AKeyThatWouldLeaveRateWhereItIsSendsNoGesture)
{
    for (const auto& [rate, key] :
         { std::pair{ 10.0f, juce::KeyPress::rightKey }, std::pair{ 0.0f, juce::KeyPress::homeKey },
           std::pair{ 0.0f, juce::KeyPress::downKey } })
    {
        FocusedEditor shown;
        setFromHost (shown.processor, QuenbyParameters::Rate::id, rate);
        GestureLog log (*shown.processor.parameters.getParameter (QuenbyParameters::Rate::id));
        shown.press (juce::KeyPress (key));
        EXPECT_EQ (log.begins + log.changes, 0) << rate;
    }
}

TEST (Keyboard, AfterAClickOnTheLeverTheArrowsMoveItWithoutARing)
{
    ShownEditor shown;
    auto& editor = *shown.editor;
    auto& slider = TestAccess::leverKnob (editor).slider;

    // The lever's head at Rate 3: the click grabs it without moving it.
    juce::Point<float> head;
    for (int y = 40; y < 150 && head.isOrigin(); y += 2)
        for (int x = 200; x < 380 && head.isOrigin(); x += 2)
            if (editor.getComponentAt (x, y) == &slider)
                head = { (float) x, (float) y };
    ASSERT_FALSE (head.isOrigin());

    shown.window.click (head);
    ASSERT_TRUE (slider.hasKeyboardFocus (false));
    EXPECT_FALSE (TestAccess::leverKnob (editor).showsFocus()) << "a click shows no ring";

    shown.window.pressKey (juce::KeyPress (juce::KeyPress::rightKey));
    EXPECT_NEAR (rateOf (shown.processor), 3.1f, 1.0e-4f);
}

TEST (Keyboard, SpaceAndReturnEachSwitchTheFootswitchOnceInOneGesture)
{
    FocusedEditor shown;
    auto& on = *shown.processor.parameters.getParameter ("on");
    shown.press (tab);
    ASSERT_TRUE (shown.footswitch().hasKeyboardFocus (false));
    GestureLog log (on);

    shown.pressButtonKey (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_EQ (on.getValue(), 0.0f) << "Space";
    EXPECT_FALSE (TestAccess::isLampOn (*shown.editor));

    shown.pressButtonKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (on.getValue(), 1.0f) << "Return";
    EXPECT_TRUE (TestAccess::isLampOn (*shown.editor));

    EXPECT_EQ (log.begins, 2);
    EXPECT_EQ (log.ends, 2);
    EXPECT_EQ (log.changes, 2);
    EXPECT_FALSE (log.changedOutsideGesture);
}

// Opened from the badge with the keyboard, the panel keeps the keys: Tab cycles its two buttons and
// never reaches the footswitch hidden behind it, and Return on Close closes it without touching On.
TEST (Keyboard, WhileTheAboutPanelIsOpenTheKeysStayOnIt)
{
    FocusedEditor shown;
    auto& on = *shown.processor.parameters.getParameter ("on");
    GestureLog log (on);

    shown.press (shiftTab);
    ASSERT_TRUE (shown.badge().hasKeyboardFocus (false));
    shown.pressButtonKey (juce::KeyPress (juce::KeyPress::returnKey));
    auto* panel = shown.editor->getAboutPanel();
    ASSERT_NE (panel, nullptr);
    ASSERT_TRUE (panel->isVisible());
    EXPECT_TRUE (panel->link.hasKeyboardFocus (false));

    for (auto* expected : std::vector<juce::Button*>{ &panel->close, &panel->link, &panel->close })
    {
        shown.press (tab);
        EXPECT_TRUE (expected->hasKeyboardFocus (false)) << expected->getButtonText();
        EXPECT_FALSE (shown.footswitch().hasKeyboardFocus (false));
        EXPECT_FALSE (shown.lever().hasKeyboardFocus (false));
    }

    // Nothing behind the panel takes keys, however the focus might try to get there.
    shown.footswitch().grabKeyboardFocus();
    EXPECT_FALSE (shown.footswitch().hasKeyboardFocus (false));

    shown.pressButtonKey (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_FALSE (panel->isVisible()) << "Return on Close closes the panel";
    EXPECT_EQ (on.getValue(), 1.0f);
    EXPECT_EQ (log.begins + log.changes, 0);
    EXPECT_TRUE (shown.badge().hasKeyboardFocus (false)) << "the focus goes back where it came from";

    // The controls behind it work again: round from the badge to the lever, then the footswitch.
    shown.press (tab);
    shown.press (tab);
    ASSERT_TRUE (shown.footswitch().hasKeyboardFocus (false));
    shown.pressButtonKey (juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_EQ (on.getValue(), 0.0f);
}

TEST (Keyboard, EscapeClosesTheAboutPanelAndTheBadgeHasTheFocusAgain)
{
    for (const auto scale : { 1, 2 })
    {
        FocusedEditor shown;
        shown.editor->setSize (560 * scale, 600 * scale);
        shown.press (shiftTab);
        shown.pressButtonKey (juce::KeyPress (juce::KeyPress::returnKey));
        auto* panel = shown.editor->getAboutPanel();
        ASSERT_TRUE (panel != nullptr && panel->isVisible());
        shown.press (tab);

        shown.press (juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_FALSE (panel->isVisible());
        EXPECT_TRUE (shown.badge().hasKeyboardFocus (false));
        EXPECT_TRUE (shown.footswitch().isEnabled());
        EXPECT_TRUE (shown.lever().isEnabled());
    }
}
