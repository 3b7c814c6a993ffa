/*
 * Checks the editor's about panel, which is created by the first click on the logo badge and then
 * hidden and shown again, not rebuilt. The first fixture clicks components directly and tests
 * existence, layout and drawing. A second one puts the same editor into a window, so that real
 * focus, keys and mouse clicks decide what happens. Its tests follow the focus from the badge into
 * the panel, round its two buttons and back, where the result depends on whether the mouse or a
 * key was used.
 */
#include "EditorTestSupport.h"
#include "TestWindow.h"

#include "kt/editor/AboutPanel.h"
#include "kt/style/Palette.h"

#include <functional>

namespace
{
/** An editor with logo art, so that its badge is there to be clicked. */
class AboutPanelFixture : public ::testing::Test
{
protected:
    // The art must hold the logo before the editor is made from it. At 560 x 600 the design scale
    // is 1, so design pixels and window pixels agree.
    AboutPanelFixture()
    {
        art.image ("logo", solidImage (44, 44, juce::Colours::orange));
        editor = std::make_unique<TestEditor> (processor, art);
        editor->setSize (560, 600);
    }

    kt::EditorBase::AboutPanel& clickBadge()
    {
        // Uses the badge's own coordinates and needs no window, so this does not show where the
        // keyboard focus goes.
        auto& badge = editor->getLogoBadge();
        click (badge, badge.getLocalBounds().getCentre().toFloat());
        auto* panel = editor->getAboutPanel();
        EXPECT_NE (panel, nullptr);
        return *panel;
    }

    // The editor is built from the processor and the art, so it is declared after them and
    // destroyed before them.
    EditorTestProcessor processor;
    MemoryArt art;
    std::unique_ptr<TestEditor> editor;
};

TEST_F (AboutPanelFixture, ThePanelExistsOnlyOnceTheBadgeIsClickedAndThenCoversTheEditorOnTop)
{
    EXPECT_EQ (editor->getAboutPanel(), nullptr);

    auto& panel = clickBadge();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (panel.isOpaque());
    EXPECT_EQ (panel.getBounds(), editor->getLocalBounds());
    // JUCE paints children in index order, so the higher index is the one on top.
    EXPECT_GT (editor->getIndexOfChildComponent (&panel),
               editor->getIndexOfChildComponent (&editor->getLogoBadge()));
}

TEST_F (AboutPanelFixture, ThePanelNamesThePluginItsVersionAndItsMaker)
{
    auto& panel = clickBadge();
    EXPECT_EQ (panel.title.getText(), "Test Pedal");
    EXPECT_EQ (panel.version.getText(), "Version 2.5.1");
    EXPECT_EQ (panel.line.getText(), "Free, from Tarnwick Sound.");
    EXPECT_EQ (panel.link.getButtonText(), "tarnwicksound.com");
    EXPECT_EQ (panel.link.getTitle(), "Open tarnwicksound.com");
    EXPECT_EQ (panel.close.getButtonText(), "Close");
    EXPECT_EQ (editor->getLogoBadge().getTitle(), "Tarnwick Sound");
}

/** Where the block lands in an editor of a given size: the column's left edge, top and width in
    window pixels, and the design scale its rows follow. */
struct ColumnCase
{
    // The editor's size. Extra width alone does not enlarge the block: 1000 x 600 keeps scale 1
    // and only moves the left edge to (1000 - 300) / 2 = 350.
    int width, height;
    // The rows add up to 38 + 28 + 28 + 12 + 28 + 4 + 28 = 166 design pixels, so at 560 x 600 the
    // top is (600 - 166) / 2 = 217.
    int x, top, columnWidth;
    float scale;
};

class AboutColumn : public AboutPanelFixture, public ::testing::WithParamInterface<ColumnCase>
{
};

TEST_P (AboutColumn, TheBlockIsA300DesignPixelColumnCentredInTheEditor)
{
    const auto& c = GetParam();
    editor->setSize (c.width, c.height);
    auto& panel = clickBadge();

    // The rows in design pixels: title 38 high, version and line 28, a 12-pixel gap, the link and
    // Close 28 high with 4 between them.
    const auto row = [&] (float top, float height)
    {
        // Each row is rounded from its own distance to the top, not from the rounded rows above
        // it. At 300 wide the link starts at 106 x 300 / 560, rounded to 57, while adding up the
        // rounded rows and gap would give 20 + 15 + 15 + 6 = 56.
        return juce::Rectangle<int> (c.x, c.top + juce::roundToInt (top * c.scale), c.columnWidth,
                                     juce::roundToInt (height * c.scale));
    };
    EXPECT_EQ (panel.title.getBounds(), row (0, 38));
    EXPECT_EQ (panel.version.getBounds(), row (38, 28));
    EXPECT_EQ (panel.line.getBounds(), row (66, 28));
    EXPECT_EQ (panel.link.getBounds(), row (106, 28));
    EXPECT_EQ (panel.close.getBounds(), row (138, 28));
}

INSTANTIATE_TEST_SUITE_P (Sizes, AboutColumn,
                          ::testing::Values (ColumnCase{ 560, 600, 130, 217, 300, 1.0f },
                                             ColumnCase{ 1120, 1200, 260, 434, 600, 2.0f },
                                             ColumnCase{ 300, 600, 69, 255, 161, 300.0f / 560.0f },
                                             ColumnCase{ 561, 601, 130, 217, 301, 561.0f / 560.0f },
                                             ColumnCase{ 1000, 600, 350, 217, 300, 1.0f }));

TEST_F (AboutPanelFixture, AtTwiceTheDesignSizeItsLetteringAndItsAccentStripAreTwiceAsLarge)
{
    editor->setSize (1120, 1200);
    auto& panel = clickBadge();

    EXPECT_FLOAT_EQ (panel.title.getFont().getHeight(), 52.0f);
    EXPECT_FLOAT_EQ (panel.version.getFont().getHeight(), 26.0f);
    EXPECT_FLOAT_EQ (panel.line.getFont().getHeight(), 28.0f);
    EXPECT_FLOAT_EQ (
        panel.getLookAndFeel().getTextButtonFont (panel.close, panel.close.getHeight()).getHeight(), 32.0f);

    const auto image = snapshot (*editor);
    // The strip is 3 design pixels high, so at scale 2 it fills rows 0 to 5 and row 6 is the
    // sheet. Column 20 is well to the left of the text block, which starts at 260.
    EXPECT_TRUE (pixelIs (image, 20, 5, kt::Palette::accentDeep));
    EXPECT_TRUE (pixelIs (image, 20, 6, kt::Palette::background));
}

TEST_F (AboutPanelFixture, CloseHidesThePanelAndTheBadgeShowsTheSamePanelAgainAtTheNewSize)
{
    auto& panel = clickBadge();
    // The position is in the button's own coordinates.
    click (panel.close, { 10.0f, 10.0f });
    EXPECT_FALSE (panel.isVisible());
    // Closing only hides the panel, which is why the reference from the first click is still valid
    // here and can be compared below.
    EXPECT_EQ (editor->getAboutPanel(), &panel);

    // Resized while the panel is hidden, so showing it again has to lay it out for the new size.
    editor->setSize (1000, 700);
    auto& again = clickBadge();
    EXPECT_EQ (&again, &panel);
    EXPECT_TRUE (again.isVisible());
    EXPECT_EQ (again.getBounds(), juce::Rectangle<int> (0, 0, 1000, 700));
    // The height limits the scale to 700 / 600, so the column is 350 wide and starts at (1000 -
    // 350) / 2 = 325; the rows take about 193.7, which puts the top at 253.
    EXPECT_EQ (again.title.getBounds().getPosition(), juce::Point<int> (325, 253));
}

TEST_F (AboutPanelFixture, ResizingWhileShownKeepsThePanelOverTheEditorWithTheBlockCentred)
{
    auto& panel = clickBadge();
    editor->setSize (900, 800);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 900, 800));
    // The scale is 800 / 600: the column is 400 wide at 250, the block's top is 289, and Close
    // lies 138 x 4 / 3 = 184 below it, with 28 x 4 / 3 rounded to 37 as its height.
    EXPECT_EQ (panel.close.getBounds(), juce::Rectangle<int> (250, 289 + 184, 400, 37));
}

TEST_F (AboutPanelFixture, ThePanelIsAnOpaqueSheetUnderAnAccentStrip)
{
    auto& panel = clickBadge();
    const auto image = snapshot (*editor);

    EXPECT_TRUE (pixelIs (image, 20, 0, kt::Palette::accentDeep));
    EXPECT_TRUE (pixelIs (image, 20, 2, kt::Palette::accentDeep));
    EXPECT_TRUE (pixelIs (image, 20, 3, kt::Palette::background));
    EXPECT_TRUE (pixelIs (image, 535, 15, kt::Palette::background)); // the badge is covered

    // The buttons draw without art, in the kit's vector style.
    const auto closeCentre = panel.close.getBounds().getCentre();
    // Probed 100 pixels left of the centre, which is inside the 300-wide button but away from its
    // centred text.
    EXPECT_TRUE (pixelIs (image, closeCentre.x - 100, closeCentre.y, kt::Palette::surface));
}

} // namespace

namespace
{
/** The editor in a window, so that keys travel as the keyboard sends them; resizable, as hosts
    show it, so that it has its resize corner. */
class AboutPanelKeys : public AboutPanelFixture
{
protected:
    AboutPanelKeys()
    {
        editor->setResizable (true, true);
        window.show (*editor);
    }

    // The window goes before the base fixture's editor does, so the editor is taken out of it
    // first; the fixture's unique_ptr remains the owner.
    ~AboutPanelKeys() override
    {
        window.removeFromDesktop();
        window.removeChildComponent (editor.get());
    }

    kt::EditorBase::AboutPanel& openWithTheMouse()
    {
        // The badge's bounds are in the editor's coordinates and are used as the window's, so the
        // editor must sit at the window's origin.
        window.click (editor->getLogoBadge().getBounds().getCentre().toFloat());
        auto* panel = editor->getAboutPanel();
        EXPECT_TRUE (panel != nullptr && panel->isVisible());
        return *panel;
    }

    void press (int key)
    {
        window.pressKey (juce::KeyPress (key));
        ASSERT_TRUE (runPostedMessages()); // a button's key click arrives as a message
    }

    int ringPixels (juce::Button& button)
    {
        // The button's bounds are relative to the panel, which covers the editor from 0, 0, so
        // they fit the editor's snapshot unchanged. Only the top two and bottom two rows are
        // counted; a drawn ring gives more pixels than the button is wide, and no ring gives 0.
        const auto edge = button.getBounds();
        const auto image = snapshot (*editor);
        return countPixels (image, edge.withHeight (2), kt::Palette::accent, 40) +
               countPixels (image, edge.withTop (edge.getBottom() - 2), kt::Palette::accent, 40);
    }

    TestWindow window;
};

TEST_F (AboutPanelKeys, OpenedWithTheMouseTheSheetHoldsTheFocusAndOnlyTabBringsItWithItsRingToTheButtons)
{
    auto& panel = openWithTheMouse();
    auto opened = 0;
    // Counts activations of the link, to show that keys do not reach it while the sheet itself has
    // the focus.
    panel.link.onClick = [&] { ++opened; };
    EXPECT_TRUE (panel.hasKeyboardFocus (false));
    EXPECT_FALSE (panel.link.hasKeyboardFocus (false)) << "no focus on the link that nothing shows";
    EXPECT_EQ (ringPixels (panel.link), 0);

    press (juce::KeyPress::spaceKey);
    press (juce::KeyPress::returnKey);
    EXPECT_EQ (opened, 0) << "the web site opened by a key nobody aimed at the link";
    EXPECT_TRUE (panel.isVisible());

    press (juce::KeyPress::tabKey);
    EXPECT_TRUE (panel.link.hasKeyboardFocus (false));
    EXPECT_GT (ringPixels (panel.link), panel.link.getWidth());

    press (juce::KeyPress::tabKey);
    EXPECT_TRUE (panel.close.hasKeyboardFocus (false));
    EXPECT_GT (ringPixels (panel.close), panel.close.getWidth());
    EXPECT_EQ (ringPixels (panel.link), 0);

    // The panel has two stops, so a third Tab must return to the link; the badge behind it is not
    // in the round.
    press (juce::KeyPress::tabKey);
    EXPECT_TRUE (panel.link.hasKeyboardFocus (false)) << "round again, never behind the panel";
}

class AboutPanelFromTheBadgeKey : public AboutPanelKeys, public ::testing::WithParamInterface<int>
{
};

TEST_P (AboutPanelFromTheBadgeKey, OpensThePanelWithTheFocusAndItsRingOnTheLink)
{
    auto& badge = editor->getLogoBadge();
    badge.grabKeyboardFocus(); // as Tab brings it: not from a click
    // The keyboard case depends on the badge showing its focus beforehand, so the test ends here
    // if it does not.
    ASSERT_TRUE (badge.showsFocus());

    press (GetParam());
    auto* panel = editor->getAboutPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isVisible());
    // Unlike opening with the mouse, which leaves the focus on the sheet, a key puts it straight
    // on the first button.
    EXPECT_TRUE (panel->link.hasKeyboardFocus (false));
    EXPECT_GT (ringPixels (panel->link), panel->link.getWidth());
}

INSTANTIATE_TEST_SUITE_P (ReturnAndSpace, AboutPanelFromTheBadgeKey,
                          ::testing::Values (juce::KeyPress::returnKey, juce::KeyPress::spaceKey));

TEST_F (AboutPanelKeys, WhileOpenNothingBehindItTakesTheFocusButTheWindowStillResizes)
{
    openWithTheMouse();
    EXPECT_FALSE (editor->getLogoBadge().isEnabled());

    // Child 0 is only a starting value. If no child is a resize corner, and child 0 is not one
    // either, the cast below gives null and the test stops.
    auto* corner = editor->getChildComponent (0);
    for (auto* child : editor->getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
            corner = child;
    ASSERT_NE (dynamic_cast<juce::ResizableCornerComponent*> (corner), nullptr);
    EXPECT_TRUE (corner->isEnabled());

    // Closing must also undo the disabling, or the badge could not open the panel a second time.
    press (juce::KeyPress::escapeKey);
    EXPECT_TRUE (editor->getLogoBadge().isEnabled());
}

TEST_F (AboutPanelKeys, SpaceOnCloseClosesItAndTheBadgeHasTheFocusAgain)
{
    auto& panel = openWithTheMouse();
    // After opening with the mouse the sheet has the focus, so the first Tab reaches the link and
    // the second reaches Close.
    press (juce::KeyPress::tabKey);
    press (juce::KeyPress::tabKey);
    ASSERT_TRUE (panel.close.hasKeyboardFocus (false));
    press (juce::KeyPress::spaceKey);
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (editor->getLogoBadge().hasKeyboardFocus (false));
}

TEST_F (AboutPanelKeys, EscapeClosesItAndTheBadgeHasTheFocusAgain)
{
    auto& panel = openWithTheMouse();
    press (juce::KeyPress::escapeKey);
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (editor->getLogoBadge().hasKeyboardFocus (false));
}

TEST_F (AboutPanelKeys, AClickAnywhereAwayFromTheTextAndButtonsClosesItAndOneOnTheTextDoesNot)
{
    struct Click
    {
        const char* where;
        // A function, not a fixed point, because the rows have their places only once the panel is
        // open.
        std::function<juce::Point<float> (kt::EditorBase::AboutPanel&)> at;
        bool closes;
    };
    const auto rowEnd = [] (juce::Label& row, bool left)
    {
        // Each row spans the whole column while its text is centred, so 4 pixels in from either
        // end is inside the label but beside its lettering. Such a click has to count as one on
        // the empty sheet.
        const auto r = row.getBounds().toFloat();
        return juce::Point<float> (left ? r.getX() + 4.0f : r.getRight() - 4.0f, r.getCentreY());
    };
    const Click clicks[]{
        { "on the title's text", [] (auto& p) { return p.title.getBounds().getCentre().toFloat(); }, false },
        { "on the maker's line", [] (auto& p) { return p.line.getBounds().getCentre().toFloat(); }, false },
        { "in the title row, left of its text", [&] (auto& p) { return rowEnd (p.title, true); }, true },
        { "in the title row, right of its text", [&] (auto& p) { return rowEnd (p.title, false); }, true },
        { "in the version row, right of its text", [&] (auto& p) { return rowEnd (p.version, false); },
          true },
        { "on the empty sheet",
          [] (auto& p) { return juce::Point<float> (20.0f, (float) p.getHeight() / 2.0f); }, true },
    };

    for (const auto& c : clicks)
    {
        auto& panel = openWithTheMouse();
        window.click (c.at (panel));
        EXPECT_EQ (! panel.isVisible(), c.closes) << c.where;
        // The badge is enabled exactly when the panel is closed, so it must follow the same flag.
        EXPECT_EQ (editor->getLogoBadge().isEnabled(), c.closes) << c.where;
        EXPECT_FALSE (editor->getLogoBadge().hasKeyboardFocus (false)) << c.where;

        // A click on the text leaves the panel open and the badge disabled, so it is closed here
        // for the next round's click on the badge to work.
        if (panel.isVisible())
            press (juce::KeyPress::escapeKey);
    }
}

TEST_F (AboutPanelKeys, ClosedWithTheMouseTheFocusDoesNotJumpToTheBadge)
{
    auto& panel = openWithTheMouse();
    // The same button closed by Space returns the focus to the badge; with the mouse it must not,
    // since the user was not moving by keyboard.
    window.click (panel.close.getBounds().getCentre().toFloat());
    EXPECT_FALSE (panel.isVisible());
    EXPECT_FALSE (editor->getLogoBadge().hasKeyboardFocus (false));
}
} // namespace
