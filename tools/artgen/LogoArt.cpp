/*
 * Draws a round enamel badge from back to front: shadow, embossed steel rim, radial enamel field,
 * then the scene, a gloss and a thin dark seam. A single static call builds it all on a fresh
 * canvas and returns it, so nothing is carried over from one density to the next. The parts of the
 * picture are placed as offsets from one centre point.
 */
#include "LogoArt.h"

#include "Raster.h"

#include "kt/style/Palette.h"

Canvas LogoArt::render (float density)
{
    Canvas canvas ({ 0.0f, 0.0f, 44.0f, 44.0f }, density);
    // The centre sits a little up and left of the square's middle to leave room for the shadow:
    // the rim spans 2.0 to 40.8 across, so 3.2 units stay free on the right against 2.0 on the
    // left.
    const juce::Point<float> centre (21.4f, 21.2f);
    const auto rimRadius = 19.4f;
    const auto fieldRadius = 16.2f;
    const auto circle = [] (juce::Point<float> c, float r)
    {
        juce::Path p;
        p.addEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
        return p;
    };

    Raster::castShadow (canvas, circle (centre, rimRadius), { 1.1f, 1.5f }, 1.4f,
                        juce::Colour (0xff050303).withAlpha (0.75f));

    const Material steel{ juce::Colour (0xff34302b),
                          juce::Colour (0xff9b948a),
                          juce::Colour (0xfff6f1e6),
                          juce::Colours::white,
                          30.0f,
                          0.8f,
                          1.3f,
                          2.0f,
                          0.2f };
    auto rim = circle (centre, rimRadius);
    rim.addPath (circle (centre, fieldRadius));
    // Even-odd winding turns the two concentric circles into a ring 3.2 wide; with non-zero
    // winding the inner disc would be filled too.
    rim.setUsingNonZeroWinding (false);
    Raster::emboss (canvas, rim, {}, steel);

    auto g = canvas.graphics();
    const auto field = circle (centre, fieldRadius);
    juce::ColourGradient enamel (kt::Palette::surface.brighter (0.25f), centre.x - 8.0f, centre.y - 10.0f,
                                 kt::Palette::background.darker (0.4f), centre.x + fieldRadius,
                                 centre.y + fieldRadius, true);
    g->setGradientFill (enamel);
    g->fillPath (field);

    g->saveState();
    g->reduceClipRegion (field);

    // The tarn: a peak over still water, and the moon.
    juce::Path peak;
    peak.startNewSubPath (centre.x - 14.0f, centre.y + 4.0f);
    peak.lineTo (centre.x - 4.5f, centre.y - 8.5f);
    peak.lineTo (centre.x - 1.0f, centre.y - 4.0f);
    peak.lineTo (centre.x + 3.5f, centre.y - 10.5f);
    peak.lineTo (centre.x + 15.0f, centre.y + 4.0f);
    peak.closeSubPath();
    juce::ColourGradient ridge (kt::Palette::accent, centre.x - 6.0f, centre.y - 10.0f,
                                kt::Palette::accentDeep, centre.x + 8.0f, centre.y + 4.0f, false);
    g->setGradientFill (ridge);
    g->fillPath (peak);

    g->setColour (kt::Palette::text);
    g->fillEllipse (centre.x + 6.0f, centre.y - 11.5f, 4.4f, 4.4f);

    for (auto i = 0; i < 3; ++i)
    {
        const auto y = centre.y + 7.0f + 3.4f * (float) i;
        // Lower waves are shorter: offsets 7, 10.4 and 13.8 go with half-widths 11, 8 and 5. The
        // last stays inside the field, which is only about 8.5 wide either side at that height.
        const auto half = 11.0f - 3.0f * (float) i;
        juce::Path wave;
        wave.startNewSubPath (centre.x - half, y);
        wave.quadraticTo (centre.x - half * 0.5f, y - 1.2f, centre.x, y);
        wave.quadraticTo (centre.x + half * 0.5f, y + 1.2f, centre.x + half, y);
        g->setColour (kt::Palette::text.withAlpha (0.85f - 0.2f * (float) i));
        g->strokePath (
            wave, juce::PathStrokeType (1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // A glint of the enamel's gloss.
    juce::ColourGradient gloss (juce::Colours::white.withAlpha (0.22f), centre.x - 10.0f, centre.y - 12.0f,
                                juce::Colours::white.withAlpha (0.0f), centre.x, centre.y, false);
    g->setGradientFill (gloss);
    g->fillPath (field);
    g->restoreState();

    // Stroked after the clip is lifted, so the line covers both sides of the joint between enamel
    // and rim.
    g->setColour (juce::Colour (0xff050303).withAlpha (0.7f));
    g->strokePath (field, juce::PathStrokeType (0.6f));
    return canvas;
}
