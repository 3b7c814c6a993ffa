// Renders the editor base as people will see it and leaves the pictures in the build folder
// (KT_EDITOR_GALLERY), so that a change to the look can be looked at, not only measured. (The base
// over the plug-in's own art is pictured by the pedal's tests.)

#include "EditorTestSupport.h"

#include "kt/controls/Knob.h"
#include "kt/editor/AboutPanel.h"
#include "kt/style/Palette.h"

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
