// Renders the editor base as people will see it and leaves the pictures in the build folder
// (KT_EDITOR_GALLERY), so that a change to the look can be looked at, not only measured.

#include "EditorTestSupport.h"

#include "QuenbyArtSource.h"
#include "kit/controls/Knob.h"
#include "kit/editor/AboutPanel.h"
#include "kit/style/Palette.h"

namespace
{
void keep (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File (KT_EDITOR_GALLERY);
    folder.createDirectory();
    const auto file = folder.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

/** The base over the plug-in's embedded art, before the plug-in adds its own controls. */
class EmbeddedArtEditor : public kt::EditorBase
{
public:
    explicit EmbeddedArtEditor (juce::AudioProcessor& processorToEdit)
        : EditorBase (processorToEdit, quenbyArtSource(), 560, 600)
    {
    }
};

struct GalleryCase
{
    int width, height;
    float pixelScale;
};

class EmbeddedArtGallery : public ::testing::TestWithParam<GalleryCase>
{
};

TEST_P (EmbeddedArtGallery, TheEmbeddedArtFillsTheDesignAreaWithTheBadgeAtItsPlace)
{
    const auto& c = GetParam();
    EditorTestProcessor processor;
    EmbeddedArtEditor editor (processor);
    editor.setSize (c.width, c.height);

    const auto image = snapshot (editor, c.pixelScale);
    keep (image, "editor-" + juce::String (c.width) + "x" + juce::String (c.height) + "@" +
                     juce::String (c.pixelScale, 1) + ".png");

    const auto design = editor.designArea();
    ASSERT_NE (editor.getKitArt().panel, nullptr);
    EXPECT_TRUE (editor.getLogoBadge().isVisible());
    EXPECT_EQ (editor.getLogoBadge().getBounds(), editor.placeRect ("logo", {}));

    // The panel is opaque art: nothing of the background shows through it.
    const auto inside = (design.reduced (design.getWidth() / 8).toFloat() * c.pixelScale).toNearestInt();
    EXPECT_LT (countPixels (image, inside, kt::Palette::background, 0),
               inside.getWidth() * inside.getHeight() / 100);

    if (design.getX() > 0)
    {
        EXPECT_TRUE (pixelIs (image, 2, image.getHeight() / 2, kt::Palette::background));
    }
}

INSTANTIATE_TEST_SUITE_P (Windows, EmbeddedArtGallery,
                          ::testing::Values (GalleryCase{ 560, 600, 1.0f }, GalleryCase{ 1000, 600, 1.0f },
                                             GalleryCase{ 679, 728, 1.0f }, GalleryCase{ 560, 600, 2.0f }));

/** The header layout of a plug-in without panel art, with kit controls on it. */
class PlainEditor : public TestEditor
{
public:
    PlainEditor (EditorTestProcessor& processorToEdit, MemoryArt& art)
        : TestEditor (processorToEdit, art)
        , depth (processorToEdit.state, "depth", "Depth")
        , missing (processorToEdit.state, "missing", "Unbound")
    {
        bright.setClickingTogglesState (true);
        bright.setToggleState (true, juce::dontSendNotification);

        for (auto* c :
             std::initializer_list<juce::Component*>{ &depth, &missing, &bright, &plain, &toggle, &choice })
            addAndMakeVisible (c);

        choice.addItemList ({ "Soft", "Warm", "Hard" }, 1);
        choice.setSelectedId (2, juce::dontSendNotification);
    }

    void layoutContent (juce::Rectangle<int> content) override
    {
        auto row = content.removeFromTop (200);
        depth.setBounds (row.removeFromLeft (180));
        missing.setBounds (row.removeFromLeft (180));
        content.removeFromTop (20);
        bright.setBounds (content.removeFromTop (32).removeFromLeft (140));
        content.removeFromTop (10);
        plain.setBounds (content.removeFromTop (32).removeFromLeft (140));
        content.removeFromTop (10);
        toggle.setBounds (content.removeFromTop (32).removeFromLeft (140));
        content.removeFromTop (10);
        choice.setBounds (content.removeFromTop (28).removeFromLeft (160));
    }

    kt::Knob depth, missing;
    juce::TextButton bright{ "Bright" }, plain{ "Plain" };
    juce::ToggleButton toggle{ "Toggle" };
    juce::ComboBox choice;
};

TEST (EditorGallery, WithoutPanelArtTheHeaderNamesThePluginAndTheControlsTakeTheVectorLook)
{
    EditorTestProcessor processor;
    MemoryArt art;
    art.image ("logo", solidImage (44, 44, juce::Colours::orange));
    PlainEditor editor (processor, art);
    editor.setSize (560, 600);
    keep (snapshot (editor), "editor-header.png");

    editor.showAboutPanel();
    keep (snapshot (editor), "editor-about.png");

    // The vector knob's value arc is drawn in the accent colour over its deep track.
    editor.getAboutPanel()->setVisible (false);
    const auto image = snapshot (editor);
    const auto knob = editor.depth.slider.getBounds() + editor.depth.getPosition();
    EXPECT_GT (countPixels (image, knob, kt::Palette::accent, 8), 50);
    EXPECT_GT (countPixels (image, knob, kt::Palette::accentDeep, 8), 50);
}

} // namespace
