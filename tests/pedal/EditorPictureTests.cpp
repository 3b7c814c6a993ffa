// The face as a 200 % display shows it, mid-swing, left next to this test program as editor.png
// (docs/editor.png is a copy).

#include "EditorHarness.h"

TEST (EditorPicture, FaceAtDoubleDensityCoversTheWholeOpaqueWindow)
{
    ShownEditor shown;
    setFromHost (shown.processor, QuenbyParameters::Rate::id, 6.5f);
    for (int i = 0; i < 12; ++i)
        TestAccess::animator (*shown.editor).onTick(); // a few ticks in: the bristles still trail the lever
    TestAccess::animator (*shown.editor).stopTimer();

    const auto image = snapshot (*shown.editor, 2.0f);
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 1120, 1200));

    // The editor says it is opaque, so it must paint every pixel.
    auto transparent = 0;
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            transparent += image.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;
    EXPECT_EQ (transparent, 0);

    juce::File output (QUENBY_EDITOR_PICTURE);
    output.deleteFile();
    juce::FileOutputStream stream (output);
    ASSERT_TRUE (stream.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
}
