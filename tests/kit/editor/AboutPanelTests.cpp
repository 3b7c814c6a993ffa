#include "EditorTestSupport.h"

#include "kt/editor/AboutPanel.h"
#include "kt/style/Palette.h"

namespace
{
juce::Rectangle<int> column (int x, int top, int width)
{
    return { x, top, width, 166 };
}

/** An editor with logo art, so that its badge is there to be clicked. */
class AboutPanelFixture : public ::testing::Test
{
protected:
    AboutPanelFixture()
    {
        art.image ("logo", solidImage (44, 44, juce::Colours::orange));
        editor = std::make_unique<TestEditor> (processor, art);
        editor->setSize (560, 600);
    }

    kt::EditorBase::AboutPanel& clickBadge()
    {
        auto& badge = editor->getLogoBadge();
        click (badge, badge.getLocalBounds().getCentre().toFloat());
        auto* panel = editor->getAboutPanel();
        EXPECT_NE (panel, nullptr);
        return *panel;
    }

    static juce::Rectangle<int> column (int x, int top, int width) { return { x, top, width, 166 }; }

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

struct ColumnCase
{
    int width, height;
    juce::Rectangle<int> block;
};

class AboutColumn : public AboutPanelFixture, public ::testing::WithParamInterface<ColumnCase>
{
};

TEST_P (AboutColumn, TheBlockIsACentredColumnAtMost300Wide)
{
    const auto& c = GetParam();
    editor->setSize (c.width, c.height);
    auto& panel = clickBadge();

    const auto x = c.block.getX();
    const auto w = c.block.getWidth();
    const auto top = c.block.getY();
    EXPECT_EQ (panel.title.getBounds(), juce::Rectangle<int> (x, top, w, 38));
    EXPECT_EQ (panel.version.getBounds(), juce::Rectangle<int> (x, top + 38, w, 28));
    EXPECT_EQ (panel.line.getBounds(), juce::Rectangle<int> (x, top + 66, w, 28));
    EXPECT_EQ (panel.link.getBounds(), juce::Rectangle<int> (x, top + 106, w, 28));
    EXPECT_EQ (panel.close.getBounds(), juce::Rectangle<int> (x, top + 138, w, 28));
}

INSTANTIATE_TEST_SUITE_P (Sizes, AboutColumn,
                          ::testing::Values (ColumnCase{ 560, 600, column (130, 217, 300) },
                                             ColumnCase{ 300, 600, column (12, 217, 276) },
                                             ColumnCase{ 1120, 1200, column (410, 517, 300) },
                                             ColumnCase{ 561, 601, column (130, 217, 300) }));

TEST_F (AboutPanelFixture, CloseHidesThePanelAndTheBadgeShowsTheSamePanelAgainAtTheNewSize)
{
    auto& panel = clickBadge();
    click (panel.close, { 10.0f, 10.0f });
    EXPECT_FALSE (panel.isVisible());
    EXPECT_EQ (editor->getAboutPanel(), &panel);

    editor->setSize (1000, 700);
    auto& again = clickBadge();
    EXPECT_EQ (&again, &panel);
    EXPECT_TRUE (again.isVisible());
    EXPECT_EQ (again.getBounds(), juce::Rectangle<int> (0, 0, 1000, 700));
    EXPECT_EQ (again.title.getBounds().getPosition(), juce::Point<int> (350, 267));
}

TEST_F (AboutPanelFixture, ResizingWhileShownKeepsThePanelOverTheEditorWithTheBlockCentred)
{
    auto& panel = clickBadge();
    editor->setSize (900, 800);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, 900, 800));
    EXPECT_EQ (panel.close.getBounds(), juce::Rectangle<int> (300, 317 + 138, 300, 28));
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
    EXPECT_TRUE (pixelIs (image, closeCentre.x - 100, closeCentre.y, kt::Palette::surface));
}

} // namespace
