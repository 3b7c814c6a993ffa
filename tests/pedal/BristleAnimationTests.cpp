// The editor's side of the bristles: a Rate change starts the spring, ticks move it and repaint
// only within the bristles, it settles and the timer stops; at rest nothing renders.

#include "EditorHarness.h"

#include <thread>

namespace
{
constexpr float degrees = juce::MathConstants<float>::pi / 180.0f;

// The bristles' area at the design size, widened to whole pixels and by 2 pixels all round.
juce::Rectangle<int> bristleRepaint()
{
    return manifestRect ("quenbyBrush").getSmallestIntegerContainer().expanded (2);
}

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

TEST (BristleAnimation, RateChangeStartsTheSpringWhichSettlesStopsTheTimerAndRepaintsOnlyWithinTheBristles)
{
    ShownEditor shown;
    auto& editor = *shown.editor;
    auto& animator = TestAccess::animator (editor);
    EXPECT_FALSE (animator.isTimerRunning()) << "at rest";

    int ticks = 0;
    countTicks (editor, ticks);

    setFromHost (shown.processor, QuenbyParameters::Rate::id, 10.0f);
    EXPECT_TRUE (animator.isTimerRunning());
    // The lever turns at once: its head, upright at Rate 3 and turned right at Rate 10, is repainted
    // where it was and where it is, and nothing is repainted far from the lever and the bristles.
    const auto atChange = shown.window.takeRepaints();
    const auto covered = [&] (juce::Point<int> p)
    { return std::any_of (atChange.begin(), atChange.end(), [p] (auto r) { return r.contains (p); }); };
    EXPECT_TRUE (covered ({ 300, 45 })) << "the head at Rate 3";
    EXPECT_TRUE (covered ({ 390, 80 })) << "the head at Rate 10";
    for (const auto& r : atChange)
        EXPECT_TRUE (juce::Rectangle<int> (100, 0, 400, 210).contains (r)) << r.toString();

    const auto before = TestAccess::brush (editor).spring.angle;
    ASSERT_TRUE (runMessagesUntil ([&] { return ! animator.isTimerRunning(); }, 5000))
        << "the spring settles";

    // About 1.1 s of 16 ms ticks; a busy machine gives fewer, longer ones.
    EXPECT_GE (ticks, 20);
    EXPECT_LE (ticks, 120);
    EXPECT_NE (before, TestAccess::brush (editor).spring.angle);
    EXPECT_FLOAT_EQ (TestAccess::brush (editor).spring.angle, editor.leverDegrees() * degrees);
    EXPECT_NEAR (TestAccess::brush (editor).spring.angle, 29.21f * degrees, 1.0e-6f);
    EXPECT_EQ (TestAccess::brush (editor).spring.velocity, 0.0f);

    const auto duringTicks = shown.window.takeRepaints();
    EXPECT_FALSE (duringTicks.empty());
    for (const auto& r : duringTicks)
        EXPECT_TRUE (bristleRepaint().contains (r)) << r.toString();
}

// Just after a Rate change the bristles still lie where they last saw the stem, as far behind it as
// they drag. The wake the stem leaves there is darkened, spread bristles; it used to be a hole
// showing the gap's near-black colour, a dark spot beside the moving stem.
TEST (BristleAnimation, WhileTheLeverMovesNoDarkSpotTrailsTheStem)
{
    struct Case
    {
        float rate, scale;
    };

    for (const auto& c : { Case{ 6.5f, 1.0f }, Case{ 6.5f, 2.0f }, Case{ 0.0f, 1.0f }, Case{ 0.0f, 2.0f } })
    {
        ShownEditor shown;
        auto& editor = *shown.editor;
        setFromHost (shown.processor, QuenbyParameters::Rate::id, c.rate);
        for (int i = 0; i < 12; ++i)
            TestAccess::animator (editor).onTick(); // moments after the change: the spring has barely moved
        TestAccess::animator (editor).stopTimer();

        const auto& brush = TestAccess::brush (editor);
        const auto& g = brush.geometry;
        const auto stem = g.onStem (editor.leverDegrees() * degrees, g.pushDepth);
        const auto lag = stem - g.onStem (brush.spring.angle, g.pushDepth);
        const auto longestDrag = 4.5f * g.size;
        ASSERT_GT (lag.getDistanceFromOrigin(), longestDrag) << "the bristles lag as far as they drag";
        const auto wake = stem - lag * (longestDrag / lag.getDistanceFromOrigin());

        const auto image = snapshot (editor, c.scale);
        int nearBlack = 0;
        for (float dy = -2.0f; dy <= 2.0f; dy += 0.5f)
            for (float dx = -2.0f; dx <= 2.0f; dx += 0.5f)
            {
                const auto at = ((wake + juce::Point<float> (dx, dy)) * c.scale).roundToInt();
                const auto p = image.getPixelAt (at.x, at.y);
                nearBlack +=
                    0.299f * p.getRed() + 0.587f * p.getGreen() + 0.114f * p.getBlue() < 18.0f ? 1 : 0;
            }

        EXPECT_LE (nearBlack, 2) << "Rate " << c.rate << " at " << c.scale << "x: a dark spot at "
                                 << wake.toString();
    }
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
    setFromHost (shown.processor, QuenbyParameters::Rate::id, 10.0f);
    ASSERT_TRUE (TestAccess::animator (editor).isTimerRunning());

    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    TestAccess::animator (editor).onTick();

    expected.spring.advance (editor.leverDegrees() * degrees, 0.05);
    EXPECT_NEAR (TestAccess::brush (editor).spring.angle, expected.spring.angle, 1.0e-6f);
    EXPECT_NEAR (TestAccess::brush (editor).spring.velocity, expected.spring.velocity, 1.0e-4f);
    TestAccess::animator (editor).stopTimer();
}

TEST (BristleAnimation, ClosingTheEditorWhileTheSpringMovesStopsTheTimer)
{
    auto shown = std::make_unique<ShownEditor>();
    setFromHost (shown->processor, QuenbyParameters::Rate::id, 0.0f);
    ASSERT_TRUE (TestAccess::animator (*shown->editor).isTimerRunning());
    shown.reset();

    // Pending timer messages must find nothing to call.
    runMessagesUntil ([] { return false; }, 50);
}
