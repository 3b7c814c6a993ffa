#include "ControlsGallery.h"

#include "kt/style/Palette.h"

namespace
{

bool drewSomething (const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! sameColour (image.getPixelAt (x, y), kt::Palette::background, 0))
                return true;

    return false;
}

// Renders the documentation's picture of every control at twice the design size (so the @2x art
// is drawn) and writes it next to this test program as kit-controls.png.
TEST (Gallery, EveryControlDrawsWithAndWithoutArtExceptTheReadout)
{
    ControlsGallery gallery;
    constexpr float scale = 2.0f;
    const auto image = snapshot (gallery, scale);
    ASSERT_EQ (image.getWidth(), (int) (ControlsGallery::width * scale));

    for (auto* control : gallery.drawingControls())
        EXPECT_TRUE (drewSomething (image, (control->getBounds().toFloat() * scale).toNearestInt()))
            << control->getTitle();

    for (auto* readout : gallery.readouts())
        EXPECT_FALSE (drewSomething (image, (readout->getBounds().toFloat() * scale).toNearestInt()));

    juce::File output (KT_CONTROLS_GALLERY);
    output.deleteFile();
    juce::FileOutputStream stream (output);
    ASSERT_TRUE (stream.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
}

} // namespace
