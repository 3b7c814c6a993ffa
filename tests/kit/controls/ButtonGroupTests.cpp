/*
 * Exercises kt::ButtonGroup, a row or column of radio buttons bound to one parameter, from both
 * ends. Clicks have to reach the parameter as one gesture, while host changes and showValue() have
 * to move the toggles without any click callback; ClickCounter and ParameterLog watch the two
 * sides for such echoes. The other tests cover layout, art, groups with no parameter or no
 * buttons, and the radio group ids, which come from one counter shared by the whole process. A
 * group's processor is created first and outlives it.
 */
#include "ControlsTestSupport.h"

#include "kt/controls/ButtonGroup.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
const juce::Colour buttonColours[] = { juce::Colour (0xff3050a0), juce::Colour (0xffa05030) };

/** Counts every click callback a group's buttons send, whoever caused them. */
class ClickCounter : private juce::Button::Listener
{
public:
    // Listens only to the buttons present now, and keeps a reference to the group, so the group
    // has to outlive the counter.
    explicit ClickCounter (kt::ButtonGroup& groupToWatch)
        : group (groupToWatch)
    {
        for (int i = 0; i < group.getNumButtons(); ++i)
            group.getButton (i)->addListener (this);
    }

    ~ClickCounter() override
    {
        for (int i = 0; i < group.getNumButtons(); ++i)
            group.getButton (i)->removeListener (this);
    }

    int count = 0;

private:
    void buttonClicked (juce::Button*) override { ++count; }

    kt::ButtonGroup& group;
};

// In button order, so for the voicing parameter { false, true, false } means that Warm is on.
std::vector<bool> toggles (const kt::ButtonGroup& group)
{
    std::vector<bool> states;

    for (int i = 0; i < group.getNumButtons(); ++i)
        states.push_back (group.getButton (i)->getToggleState());

    return states;
}

void clickButton (kt::ButtonGroup& group, int index)
{
    auto& button = *group.getButton (index);
    click (button, button.getLocalBounds().getCentre().toFloat());
}

using Events = std::vector<std::string>;

class ButtonGroupTest : public ::testing::Test
{
protected:
    // Wider than tall, so the three buttons sit in a row of 100 x 40 each; later tests pick their
    // sample points by that.
    ButtonGroupTest() { group.setBounds (0, 0, 300, 40); }

    // The order matters: voicing and group are initialised from the processor, and members are
    // destroyed in reverse, so the group goes first.
    ControlsTestProcessor processor;
    juce::RangedAudioParameter& voicing = processor.parameter ("voicing");
    kt::ButtonGroup group{ processor.state, "voicing", "Voicing" };
};

TEST_F (ButtonGroupTest, HasOneRadioButtonPerChoiceWithTheCurrentChoiceOnAtOnce)
{
    ASSERT_EQ (group.getNumButtons(), 3);
    EXPECT_EQ (group.getParameter(), &voicing);
    EXPECT_EQ (toggles (group), (std::vector<bool>{ false, true, false }));

    const char* const choices[] = { "Soft", "Warm", "Hard" };
    const int edges[] = { juce::Button::ConnectedOnRight,
                          juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight,
                          juce::Button::ConnectedOnLeft };
    const auto radioGroup = group.getButton (0)->getRadioGroupId();
    // In JUCE a radio group id of 0 means no group, and the buttons would not turn each other off.
    EXPECT_NE (radioGroup, 0);

    for (int i = 0; i < 3; ++i)
    {
        const auto& button = *group.getButton (i);
        EXPECT_EQ (button.getName(), choices[i]);
        EXPECT_EQ (button.getButtonText(), choices[i]);
        EXPECT_EQ (button.getTitle(), choices[i]);
        EXPECT_EQ (button.getDescription(), juce::String ("Voicing: ") + choices[i]);
        EXPECT_TRUE (button.getClickingTogglesState());
        EXPECT_EQ (button.getRadioGroupId(), radioGroup);
        EXPECT_EQ (button.getConnectedEdgeFlags(), edges[i]);
        EXPECT_EQ (button.getParentComponent(), &group);
        EXPECT_TRUE (button.isVisible());
        EXPECT_EQ (button.art, nullptr);
    }
}

TEST_F (ButtonGroupTest, IsAFocusContainerNamedForScreenReadersAndMarkedWithItsParameterIndex)
{
    EXPECT_EQ (group.getTitle(), "Voicing");
    EXPECT_EQ (group.getDescription(), "Voicing");
    EXPECT_TRUE (group.isFocusContainer());
    // A plain focus container groups the buttons for screen readers without keeping Tab in a cycle
    // of its own.
    EXPECT_FALSE (group.isKeyboardFocusContainer());
    EXPECT_EQ (group.getProperties()["ktControlParameterIndex"], juce::var (1));
}

TEST_F (ButtonGroupTest, AClickOnAnOffButtonTurnsItOnTheOthersOffAndSetsTheParameterInOneGesture)
{
    ParameterLog host (voicing);
    clickButton (group, 2);

    EXPECT_EQ (toggles (group), (std::vector<bool>{ false, false, true }));
    // Turning Hard on also turns Warm off, yet only the clicked button may speak: one begin, one
    // value and one end. The logged number is the choice's index, whereas getValue() is
    // normalised, 1.0 for index 2 of 0..2, so it is converted back.
    EXPECT_EQ (host.events, (Events{ "begin", "2.000", "end" }));
    EXPECT_EQ (voicing.convertFrom0to1 (voicing.getValue()), 2.0f);

    clickButton (group, 0);
    EXPECT_EQ (toggles (group), (std::vector<bool>{ true, false, false }));
    EXPECT_EQ (host.events, (Events{ "begin", "2.000", "end", "begin", "0.000", "end" }));
}

TEST_F (ButtonGroupTest, AClickOnTheButtonAlreadyOnLeavesItOnAndSendsNothing)
{
    ParameterLog host (voicing);
    clickButton (group, 1);

    // A radio button that is on cannot be clicked off, so there is no change to report and not
    // even an empty gesture.
    EXPECT_EQ (toggles (group), (std::vector<bool>{ false, true, false }));
    EXPECT_TRUE (host.events.empty());
}

TEST_F (ButtonGroupTest, AClickWhileAHostChangeIsStillOnItsWaySendsOnlyTheClickedChoice)
{
    // From the audio thread the change reaches the buttons later, on the message thread.
    std::thread ([this] { voicing.setValueNotifyingHost (voicing.convertTo0to1 (0.0f)); }).join();
    // The parameter is already at Soft, but the buttons still show Warm, because no message has
    // been dispatched since. The log is attached after this, so the host's own change is not in
    // it.
    ASSERT_EQ (toggles (group), (std::vector<bool>{ false, true, false }));

    ParameterLog host (voicing);
    clickButton (group, 2);

    EXPECT_EQ (host.events, (Events{ "begin", "2.000", "end" })) << "the button turned off spoke too";
    EXPECT_EQ (toggles (group), (std::vector<bool>{ false, false, true }));
}

TEST_F (ButtonGroupTest, AHostChangeTurnsTheMatchingButtonOnWithoutAnyClickOrGesture)
{
    ClickCounter clicks (group);
    ParameterLog host (voicing);

    // Set on the message thread, the change reaches the buttons within this call. The log shows
    // the bare value, with no begin or end, as no user gesture took place.
    voicing.setValueNotifyingHost (voicing.convertTo0to1 (0.0f));

    EXPECT_EQ (toggles (group), (std::vector<bool>{ true, false, false }));
    EXPECT_EQ (clicks.count, 0);
    EXPECT_EQ (host.events, (Events{ "0.000" }));
}

struct ShownValue
{
    float value;
    std::vector<bool> expected;
};

class ButtonGroupShowValueTest : public ButtonGroupTest, public ::testing::WithParamInterface<ShownValue>
{
};

// The value is rounded to the nearest index, halves going to the even one: 0.5 gives 0, 1.5 and
// 2.5 give 2. -0.4 still rounds to 0, but 2.6 rounds to 3 and -1 stays below 0, so no button
// matches and all go off.
TEST_P (ButtonGroupShowValueTest, TurnsOnTheNearestButtonWithHalvesToEvenAndTellsNobody)
{
    ClickCounter clicks (group);
    ParameterLog host (voicing);

    group.showValue (GetParam().value);

    EXPECT_EQ (toggles (group), GetParam().expected);
    EXPECT_EQ (clicks.count, 0);
    EXPECT_TRUE (host.events.empty());
}

INSTANTIATE_TEST_SUITE_P (
    ButtonGroup, ButtonGroupShowValueTest,
    ::testing::Values (ShownValue{ 0.0f, { true, false, false } }, ShownValue{ 0.4f, { true, false, false } },
                       ShownValue{ 0.5f, { true, false, false } }, ShownValue{ 0.6f, { false, true, false } },
                       ShownValue{ 1.5f, { false, false, true } }, ShownValue{ 2.5f, { false, false, true } },
                       ShownValue{ -0.4f, { true, false, false } },
                       ShownValue{ 2.6f, { false, false, false } },
                       ShownValue{ -1.0f, { false, false, false } }));

TEST (ButtonGroup, ASwitchParameterGetsAButtonForEachOfItsStates)
{
    ControlsTestProcessor processor;
    auto& bright = processor.parameter ("bright");
    kt::ButtonGroup group (processor.state, "bright", "Bright");
    group.setBounds (0, 0, 100, 30);

    ASSERT_EQ (group.getNumButtons(), 2);
    EXPECT_EQ (group.getButton (0)->getButtonText(), bright.getAllValueStrings()[0]);
    EXPECT_EQ (group.getButton (1)->getButtonText(), bright.getAllValueStrings()[1]);
    EXPECT_EQ (toggles (group), (std::vector<bool>{ true, false }));

    ParameterLog host (bright);
    clickButton (group, 1);
    EXPECT_EQ (host.events, (Events{ "begin", "1.000", "end" }));
    EXPECT_EQ (bright.getValue(), 1.0f);
}

TEST (ButtonGroup, ForAParameterTheStateLacksIsEmptyUnboundAndDrawsNothing)
{
    ControlsTestProcessor processor;
    kt::ButtonGroup group (processor.state, "nothing", "Nothing");
    group.setBounds (0, 0, 100, 30);
    // With neither buttons nor a parameter to act on, these calls have to pass without any effect
    // on what is checked below.
    group.setArt (nullptr);
    group.setVertical (true);
    group.showValue (1.0f);

    EXPECT_EQ (group.getParameter(), nullptr);
    EXPECT_EQ (group.getNumButtons(), 0);
    EXPECT_EQ (group.getNumChildComponents(), 0);
    // Absence is the mark of an unbound group; index 0 is a real parameter, depth.
    EXPECT_FALSE (group.getProperties().contains ("ktControlParameterIndex"));
    EXPECT_EQ (group.getTitle(), "Nothing");
    EXPECT_TRUE (isTransparent (snapshot (group)));
}

TEST (ButtonGroup, ForAContinuousParameterIsBoundButHasNoButtons)
{
    ControlsTestProcessor processor;
    kt::ButtonGroup group (processor.state, "depth", "Depth");

    EXPECT_EQ (group.getParameter(), &processor.parameter ("depth"));
    EXPECT_EQ (group.getNumButtons(), 0);
    EXPECT_EQ (group.getProperties()["ktControlParameterIndex"], juce::var (0));
}

// vertical is what setVertical() is given; the buttons also stack without it when the group is
// taller than wide.
struct LayoutCase
{
    const char* parameterID;
    int width, height;
    bool vertical;
    std::vector<juce::Rectangle<int>> expected;
};

class ButtonGroupLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

// Button i of n starts at i * length / n, rounded down. For 101 in three the edges are 0, 33, 67
// and 101, giving 33, 34 and 34; for a length of 2 they are 0, 0, 1 and 2, so the first button
// gets no width at all. A square group, 100 x 100, stays a row.
TEST_P (ButtonGroupLayoutTest, SplitsItsLengthInWholePixelsWithTheRemainderToTheLastButtons)
{
    const auto& c = GetParam();
    ControlsTestProcessor processor;
    kt::ButtonGroup group (processor.state, c.parameterID, "Group");
    group.setVertical (c.vertical);
    group.setSize (c.width, c.height);

    ASSERT_EQ (group.getNumButtons(), (int) c.expected.size());

    for (int i = 0; i < group.getNumButtons(); ++i)
        EXPECT_EQ (group.getButton (i)->getBounds(), c.expected[(size_t) i]) << "button " << i;
}

INSTANTIATE_TEST_SUITE_P (
    ButtonGroup, ButtonGroupLayoutTest,
    ::testing::Values (
        LayoutCase{ "voicing", 100, 30, false, { { 0, 0, 33, 30 }, { 33, 0, 33, 30 }, { 66, 0, 34, 30 } } },
        LayoutCase{ "bright", 60, 100, false, { { 0, 0, 60, 50 }, { 0, 50, 60, 50 } } },
        LayoutCase{ "voicing", 100, 30, true, { { 0, 0, 100, 10 }, { 0, 10, 100, 10 }, { 0, 20, 100, 10 } } },
        LayoutCase{
            "voicing", 100, 100, false, { { 0, 0, 33, 100 }, { 33, 0, 33, 100 }, { 66, 0, 34, 100 } } },
        LayoutCase{ "voicing", 50, 101, false, { { 0, 0, 50, 33 }, { 0, 33, 50, 34 }, { 0, 67, 50, 34 } } },
        LayoutCase{ "voicing", 2, 1, false, { { 0, 0, 0, 1 }, { 0, 0, 1, 1 }, { 1, 0, 1, 1 } } }));

TEST_F (ButtonGroupTest, SetVerticalLaysTheButtonsOutAgainAtOnce)
{
    group.setVertical (true);
    EXPECT_TRUE (group.isVertical());
    EXPECT_EQ (group.getButton (2)->getBounds(), juce::Rectangle<int> (0, 26, 300, 14));

    group.setVertical (false);
    EXPECT_EQ (group.getButton (2)->getBounds(), juce::Rectangle<int> (200, 0, 100, 40));
}

TEST_F (ButtonGroupTest, SetArtGivesEveryButtonTheArtAndTheButtonThatIsOnShowsItsOnFrame)
{
    TestArt art;
    art.image ("button", stripImage (10, 10, { buttonColours[0], buttonColours[1] }));
    group.setArt (&art.kit());

    for (int i = 0; i < group.getNumButtons(); ++i)
        EXPECT_EQ (group.getButton (i)->art, &art.kit());

    const auto image = snapshot (group);
    // Each point is 5 pixels into its button, as the buttons start at x 0, 100 and 200; Warm in
    // the middle is on.
    EXPECT_TRUE (pixelIs (image, 5, 5, buttonColours[0]));
    EXPECT_TRUE (pixelIs (image, 105, 5, buttonColours[1]));
    EXPECT_TRUE (pixelIs (image, 205, 5, buttonColours[0]));

    clickButton (group, 2);
    const auto afterClick = snapshot (group);
    EXPECT_TRUE (pixelIs (afterClick, 105, 5, buttonColours[0]));
    EXPECT_TRUE (pixelIs (afterClick, 205, 5, buttonColours[1]));
}

TEST_F (ButtonGroupTest, SetHelpTextForAllReachesTheGroupAndEveryButton)
{
    group.setHelpTextForAll ("How hard the voice bites");
    EXPECT_EQ (group.getHelpText(), "How hard the voice bites");

    for (int i = 0; i < group.getNumButtons(); ++i)
        EXPECT_EQ (group.getButton (i)->getHelpText(), "How hard the voice bites");
}

TEST (ButtonGroup, AGroupThatIsGoneHearsNothingMoreFromItsParameter)
{
    ControlsTestProcessor processor;
    auto& voicing = processor.parameter ("voicing");
    auto group = std::make_unique<kt::ButtonGroup> (processor.state, "voicing", "Voicing");
    group.reset();

    // The processor is still alive, so a listener left behind by the group would be called here
    // after its destruction.
    voicing.setValueNotifyingHost (voicing.convertTo0to1 (2.0f));
    EXPECT_EQ (voicing.convertFrom0to1 (voicing.getValue()), 2.0f);
}

TEST (ButtonGroup, GroupsBuiltInARowTakeConsecutiveRadioGroupIds)
{
    ControlsTestProcessor processor;
    kt::ButtonGroup first (processor.state, "voicing", "First");
    kt::ButtonGroup unbound (processor.state, "nothing", "Unbound"); // takes no id
    kt::ButtonGroup second (processor.state, "bright", "Second");

    EXPECT_EQ (second.getButton (0)->getRadioGroupId(), first.getButton (0)->getRadioGroupId() + 1);
}

TEST (ButtonGroupDeathTest, TheFirstTwoGroupsOfAProcessTakeRadioGroupIds39680And39681)
{
    // The threadsafe style runs the statement in a freshly started copy of this program.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // Earlier tests in the same process may have used up ids, so the first ones can only be relied
    // on in a fresh process. EXPECT_EXIT matches the text written to stderr, which is flushed
    // because _Exit ends the process without the usual cleanup.
    EXPECT_EXIT (
        {
            ControlsTestProcessor processor;
            kt::ButtonGroup first (processor.state, "voicing", "First");
            kt::ButtonGroup second (processor.state, "bright", "Second");
            std::fprintf (stderr, "ids %d %d\n", first.getButton (0)->getRadioGroupId(),
                          second.getButton (0)->getRadioGroupId());
            std::fflush (stderr);
            std::_Exit (0);
        },
        ::testing::ExitedWithCode (0), "ids 39680 39681");
}

TEST (ButtonGroup, GroupsBuiltOnSeveralThreadsAtOnceEachTakeAnIdOfTheirOwn)
{
    constexpr int threadCount = 8;
    constexpr int groupsPerThread = 200;
    ControlsTestProcessor processor;
    kt::ButtonGroup before (processor.state, "voicing", "Before");

    std::vector<std::thread> threads;

    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back (
            [&processor]
            {
                // A continuous parameter binds the group, so it takes an id, but builds no buttons.
                for (int i = 0; i < groupsPerThread; ++i)
                    kt::ButtonGroup group (processor.state, "depth", "Depth");
            });

    // All threads have to finish before the last group takes its id, and before the processor they
    // refer to goes out of scope.
    for (auto& thread : threads)
        thread.join();

    kt::ButtonGroup after (processor.state, "voicing", "After");
    // The 8 threads take 8 * 200 = 1600 ids, so the last group gets the first one's id plus 1601.
    // Had two groups been given the same id, the counter would have moved on by less.
    EXPECT_EQ (after.getButton (0)->getRadioGroupId(),
               before.getButton (0)->getRadioGroupId() + 1 + threadCount * groupsPerThread);
}

} // namespace
