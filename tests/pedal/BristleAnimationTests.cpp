// The editor's side of the bristles: a Rate change starts the spring, ticks move it and repaint
// only the bristles, it settles and the timer stops; at rest nothing renders.

#include "EditorHarness.h"

#include <thread>

namespace
{
constexpr float degrees = juce::MathConstants<float>::pi / 180.0f;

// The bristles' area [175.5, 113.5, 200.5, 52] at the design size, widened to whole pixels and by
// 2 pixels all round.
const juce::Rectangle<int> bristleRepaint{ 173, 111, 205, 57 };

int countTicks (QuenbyEditor& editor, int& ticks)
{
    auto& animator = TestAccess::animator (editor);
    auto tick = animator.onTick;
    animator.onTick = [&ticks, tick]
    {
        ++ticks;
        tick();
    };
    return ticks;
}
} // namespace

TEST (BristleAnimation, RateChangeStartsTheSpringWhichSettlesStopsTheTimerAndRepaintsOnlyTheBristles)
{
    ShownEditor shown;
    auto& editor = *shown.editor;
    auto& animator = TestAccess::animator (editor);
    EXPECT_FALSE (animator.isTimerRunning()) << "at rest";
    EXPECT_EQ (editor.bristleRepaintArea(), bristleRepaint);

    int ticks = 0;
    countTicks (editor, ticks);

    setFromHost (shown.processor, "speed", 10.0f);
    EXPECT_TRUE (animator.isTimerRunning());
    const auto atChange = shown.window.takeRepaints();
    EXPECT_TRUE (
        std::any_of (atChange.begin(), atChange.end(), [&] (auto r) { return r == editor.getLocalBounds(); }))
        << "the lever turns at once";

    const auto before = TestAccess::brush (editor).shownAngle;
    ASSERT_TRUE (runMessagesUntil ([&] { return ! animator.isTimerRunning(); }, 5000))
        << "the spring settles";

    // About 1.1 s of 16 ms ticks; a busy machine gives fewer, longer ones.
    EXPECT_GE (ticks, 20);
    EXPECT_LE (ticks, 120);
    EXPECT_NE (before, TestAccess::brush (editor).shownAngle);
    EXPECT_FLOAT_EQ (TestAccess::brush (editor).shownAngle, editor.leverDegrees() * degrees);
    EXPECT_NEAR (TestAccess::brush (editor).shownAngle, 29.21f * degrees, 1.0e-6f);
    EXPECT_EQ (TestAccess::brush (editor).shownVelocity, 0.0f);

    const auto duringTicks = shown.window.takeRepaints();
    EXPECT_FALSE (duringTicks.empty());
    for (const auto& r : duringTicks)
        EXPECT_EQ (r, bristleRepaint);
}

TEST (BristleAnimation, AtRestTwoPaintsRenderTheLayersOnce)
{
    ShownEditor shown;
    snapshot (*shown.editor);

    // Marks a pixel of the rendered layer; a re-render would overwrite it.
    auto layer = TestAccess::brush (*shown.editor).underLayer;
    ASSERT_TRUE (layer.isValid());
    const auto marker = juce::Colour (0xff123456);
    layer.setPixelAt (0, 0, marker);

    snapshot (*shown.editor);
    EXPECT_EQ (layer.getPixelAt (0, 0), marker) << "nothing changed: nothing rendered";

    shown.window.takeRepaints();
    snapshot (*shown.editor, 2.0f);
    EXPECT_NE (TestAccess::brush (*shown.editor).underLayer.getWidth(), layer.getWidth())
        << "a new display scale renders";
    EXPECT_FALSE (TestAccess::animator (*shown.editor).isTimerRunning());
}

TEST (BristleAnimation, TickAfterAStallAdvancesTheSpringBy50MillisecondsAtMost)
{
    ShownEditor shown;
    auto& editor = *shown.editor;

    BrushBend expected = TestAccess::brush (editor);
    setFromHost (shown.processor, "speed", 10.0f);
    ASSERT_TRUE (TestAccess::animator (editor).isTimerRunning());

    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    TestAccess::animator (editor).onTick();

    expected.advanceSpring (editor.leverDegrees() * degrees, 0.05);
    EXPECT_NEAR (TestAccess::brush (editor).shownAngle, expected.shownAngle, 1.0e-6f);
    EXPECT_NEAR (TestAccess::brush (editor).shownVelocity, expected.shownVelocity, 1.0e-4f);
    TestAccess::animator (editor).stopTimer();
}

TEST (BristleAnimation, ClosingTheEditorWhileTheSpringMovesStopsTheTimer)
{
    auto shown = std::make_unique<ShownEditor>();
    setFromHost (shown->processor, "speed", 0.0f);
    ASSERT_TRUE (TestAccess::animator (*shown->editor).isTimerRunning());
    shown.reset();

    // Pending timer messages must find nothing to call.
    runMessagesUntil ([] { return false; }, 50);
}
