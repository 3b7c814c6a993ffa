/*
 * Checks a kt::Selector, a combo box that can step to its next item on a click and can show a
 * strip of face frames instead of its text. The click tests go through a fixture that builds a
 * selector in a given mode and counts its change callbacks. The face tests give each frame its own
 * colour and recognise the frame by the pixel at the selector's centre. The last test covers the
 * look without art, drawn by the kit's look-and-feel.
 */
#include "ControlsTestSupport.h"

#include "kt/controls/Selector.h"
#include "kt/style/LookAndFeel.h"
#include "kt/style/Palette.h"

namespace
{
// One colour for each frame, in strip order. They must stay clearly different from each other,
// since frameShown() returns the first one that matches.
const juce::Colour faceColours[] = { juce::Colour (0xff204080), juce::Colour (0xff802040),
                                     juce::Colour (0xff208040), juce::Colour (0xff808020),
                                     juce::Colour (0xff602080) };

juce::Image faceStrip (int frames)
{
    // The two pointers mark a range, so the strip gets the first frames colours. The count may be
    // at most 5, the length of faceColours.
    return stripImage (12, 6, { faceColours, faceColours + frames });
}

void addItems (juce::ComboBox& box, int count)
{
    const char* const names[] = { "Soft", "Warm", "Hard", "Hot", "Wild" };

    // Item ids start at 1 because JUCE's ComboBox keeps id 0 for "nothing selected"; the item at
    // index i therefore has id i + 1. The count may not exceed the five names.
    for (int i = 0; i < count; ++i)
        box.addItem (names[i], i + 1);
}

/** Which face frame fills the selector, judged from its centre; -1 for anything else. */
int frameShown (juce::Component& selector)
{
    const auto image = snapshot (selector);

    for (int i = 0; i < 5; ++i)
        if (pixelIs (image, image.getWidth() / 2, image.getHeight() / 2, faceColours[i]))
            return i;

    return -1;
}

class SelectorTest : public ::testing::Test
{
protected:
    // Replaces any earlier selector, so a test may call this in a loop and start each round with a
    // closed menu and nothing selected. The changes count is not reset by it.
    void make (int mode, int items)
    {
        selector = std::make_unique<kt::Selector> ("Voicing", mode);
        selector->setBounds (0, 0, 120, 30);
        addItems (*selector, items);
        selector->onChange = [this] { ++changes; };
    }

    void clickAt (juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        // This is the centre of the 120 x 30 bounds set in make().
        click (*selector, { 60.0f, 15.0f }, buttons);
    }

    std::unique_ptr<kt::Selector> selector;
    int changes = 0;
};

TEST_F (SelectorTest, IsTitledAndDescribedByItsTitleAndHasNoNameOfItsOwn)
{
    make (0, 0);
    EXPECT_EQ (selector->getTitle(), "Voicing");
    EXPECT_EQ (selector->getDescription(), "Voicing");
    EXPECT_EQ (selector->getName(), "");
    EXPECT_EQ (selector->getPieceName(), "selector");
    EXPECT_EQ (selector->getArt(), nullptr);
}

TEST_F (SelectorTest, InCyclingModeALeftClickSelectsTheNextItemAtOnce)
{
    make (kt::Selector::cyclesOnClick, 3);
    // An empty selection has index -1, so the first click gives 0; after the last item, 2, the
    // next click wraps to 0.
    const int expected[] = { 0, 1, 2, 0, 1 }; // nothing selected counts as before the first

    for (auto index : expected)
    {
        // Comparing with the count before each click shows that every click notifies exactly once,
        // and no messages are run in between, so a callback posted for later would fail here.
        const auto changesBefore = changes;
        clickAt();
        EXPECT_EQ (selector->getSelectedItemIndex(), index);
        EXPECT_EQ (changes, changesBefore + 1) << "told synchronously, once per click";
        EXPECT_FALSE (selector->isPopupActive());
    }
}

TEST_F (SelectorTest, InCyclingModeARightClickOpensTheMenuAndKeepsTheItem)
{
    make (kt::Selector::cyclesOnClick, 3);
    // Set silently, so that changes stays at 0 and any count seen below comes from the click.
    selector->setSelectedItemIndex (2, juce::dontSendNotification);

    clickAt (juce::ModifierKeys::rightButtonModifier);

    EXPECT_EQ (selector->getSelectedItemIndex(), 2);
    EXPECT_EQ (changes, 0);
    EXPECT_TRUE (selector->isPopupActive());
}

TEST_F (SelectorTest, InCyclingModeWithNoItemsALeftClickOpensTheMenuAsAnyBoxWould)
{
    // There is nothing to step to, so the click must fall through to the ordinary menu instead of
    // being swallowed.
    make (kt::Selector::cyclesOnClick, 0);
    clickAt();
    EXPECT_TRUE (selector->isPopupActive());
    EXPECT_EQ (changes, 0);
}

TEST_F (SelectorTest, InAnyOtherModeALeftClickOpensTheMenu)
{
    // Values other than cyclesOnClick, a negative one included, must all act as the ordinary menu
    // mode.
    for (auto mode : { 0, 2, -1 })
    {
        make (mode, 3);
        selector->setSelectedItemIndex (1, juce::dontSendNotification);
        clickAt();
        EXPECT_TRUE (selector->isPopupActive()) << "mode " << mode;
        EXPECT_EQ (selector->getSelectedItemIndex(), 1);
    }
}

// With three frames, items 3 and 4 both show frame 2, the last; no selection, index -1, shows
// frame 0, also when the box is empty.
struct FaceCase
{
    int items;
    int selected; // -1: none
    int expectedFrame;
};

class SelectorFaceTest : public ::testing::TestWithParam<FaceCase>
{
};

// The kit's defaults give "selector" three frames, whatever the number of items.
TEST_P (SelectorFaceTest, ShowsTheFrameOfTheSelectedItemClampedToTheStrip)
{
    const auto [items, selected, expectedFrame] = GetParam();
    TestArt art;
    art.image ("selector", faceStrip (3));
    kt::Selector selector ("Voicing", 0);
    selector.setBounds (0, 0, 60, 20);
    addItems (selector, items);
    selector.setSelectedItemIndex (selected, juce::dontSendNotification);
    // The art arrives after the selection here, so the selector has to pick up the item that is
    // already chosen.
    selector.setArt (&art.kit(), "selector");

    EXPECT_EQ (frameShown (selector), expectedFrame);
}

INSTANTIATE_TEST_SUITE_P (Selector, SelectorFaceTest,
                          ::testing::Values (FaceCase{ 5, -1, 0 }, FaceCase{ 5, 0, 0 }, FaceCase{ 5, 1, 1 },
                                             FaceCase{ 5, 2, 2 }, FaceCase{ 5, 3, 2 }, FaceCase{ 5, 4, 2 },
                                             FaceCase{ 0, -1, 0 }));

TEST (Selector, APieceWithoutAFramesKeyHasOneFramePerItem)
{
    TestArt art;
    art.image ("voicingFace", faceStrip (4));
    kt::Selector selector ("Voicing", 0);
    selector.setBounds (0, 0, 60, 20);
    addItems (selector, 4);
    // The name matters: this piece has no frame count of its own, so four items must divide the
    // strip into four frames and item i shows frame i.
    selector.setArt (&art.kit(), "voicingFace");

    for (int i = 0; i < 4; ++i)
    {
        selector.setSelectedItemIndex (i, juce::dontSendNotification);
        EXPECT_EQ (frameShown (selector), i);
    }
}

TEST (Selector, DrawsOnlyItsArtAndNotItsItemTextOverIt)
{
    // Item 1 has the text "Warm", and a single pixel of it over the flat face colour would fail
    // the scan below.
    TestArt art;
    art.image ("selector", faceStrip (3));
    kt::Selector selector ("Voicing", 0);
    selector.setBounds (0, 0, 120, 30);
    addItems (selector, 3);
    selector.setSelectedItemIndex (1, juce::dontSendNotification);
    selector.setArt (&art.kit(), "selector");

    EXPECT_TRUE (selector.hasArt());
    EXPECT_EQ (selector.findColour (juce::ComboBox::textColourId), juce::Colours::transparentBlack);

    const auto image = snapshot (selector);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_TRUE (pixelIs (image, x, y, faceColours[1])) << "the label's text shows through";
}

TEST (Selector, WithArtThatLacksItsPieceIsAnOrdinaryBoxWithItsTextAgain)
{
    TestArt art;
    art.image ("selector", faceStrip (3));
    kt::Selector selector ("Voicing", 0);
    selector.setBounds (0, 0, 120, 30);
    addItems (selector, 3);
    selector.setSelectedItemIndex (1, juce::dontSendNotification);
    selector.setArt (&art.kit(), "selector");
    // The second call has to undo the first: the text colour that was made transparent for the
    // face must come back.
    selector.setArt (&art.kit(), "missing");

    EXPECT_FALSE (selector.hasArt());
    EXPECT_EQ (selector.getPieceName(), "missing");
    EXPECT_EQ (selector.findColour (juce::ComboBox::textColourId), kt::Palette::text);
    EXPECT_EQ (frameShown (selector), -1);
}

// Tries an empty store, no store and a store that holds the piece, on one selector, so each call
// must replace the result of the one before.
TEST (Selector, HasArtOnlyWithAStoreThatHoldsItsPiece)
{
    TestArt art;
    art.image ("selector", faceStrip (3));
    kt::KitArt noStore;
    kt::Selector selector ("Voicing", 0);

    EXPECT_FALSE (selector.hasArt());
    selector.setArt (&noStore, "selector");
    EXPECT_FALSE (selector.hasArt());
    selector.setArt (nullptr, "selector");
    EXPECT_FALSE (selector.hasArt());
    selector.setArt (&art.kit(), "selector");
    EXPECT_TRUE (selector.hasArt());
}

} // namespace

namespace
{

TEST (Selector, WithoutArtIsTheKitLookAndFeelsComboBoxShowingItsItem)
{
    // A component does not own its look-and-feel, so this is declared before the selector to
    // outlive it, and it is detached again at the end.
    kt::LookAndFeel lookAndFeel;
    kt::Selector selector ("Voicing", kt::Selector::cyclesOnClick);
    selector.setBounds (0, 0, 120, 30);
    selector.setLookAndFeel (&lookAndFeel);
    addItems (selector, 3);
    selector.setSelectedItemIndex (1, juce::dontSendNotification);
    const auto image = snapshot (selector);

    EXPECT_TRUE (pixelIs (image, 4, 4, kt::Palette::surface));
    EXPECT_TRUE (pixelIs (image, 60, 0, kt::Palette::outline, 40));

    // Counts text-coloured pixels instead of comparing shapes, because glyphs differ between
    // platforms. Rows 5 to 24 keep the box's top and bottom edges out of the count.
    auto inked = 0;

    for (int x = 0; x < 80; ++x)
        for (int y = 5; y < 25; ++y)
            inked += sameColour (image.getPixelAt (x, y), kt::Palette::text, 30) ? 1 : 0;

    EXPECT_GT (inked, 10) << "the item's text";
    selector.setLookAndFeel (nullptr);
}

} // namespace
