/*
 * Paints the pedal and the scene round it as one opaque picture, for a given density and state of
 * lamp and footswitch. The pedal is built up on its own transparent layer, from the body to the
 * footswitch, so it can be mirrored and laid down as a whole. The paint methods share the
 * geometry, the fonts and two widths, and each draws over what the earlier ones left, so their
 * order matters. Main compares and cuts the finished pictures, which needs grain and screw angles
 * to repeat exactly from one render to the next.
 */
#include "PanelArt.h"

#include "Raster.h"

namespace
{
// Enamel: a warm rust that sits between the kit's accent and its deep accent.
const juce::Colour enamelLight (0xffa94d25);
const juce::Colour enamelMid (0xff82351a);
const juce::Colour enamelDark (0xff4a1a0a);
const juce::Colour wallLight (0xff5a220e);
const juce::Colour wallDark (0xff220b05);
const juce::Colour cream (0xfff2e6c8);
const juce::Colour chromeLight (0xffeee8dc);
const juce::Colour chromeMid (0xff8d877e);
const juce::Colour chromeDark (0xff2b2824);
const juce::Colour shadow (0xff070404);

juce::Path circle (juce::Point<float> centre, float radius)
{
    juce::Path p;
    p.addEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    return p;
}

// A straight gradient along the diagonal, with the first colour at the upper left, where the light
// comes from. Swapping the two colours makes the same shape read as sunken; paintLamp does this
// for the ring inside its bezel.
juce::ColourGradient litGradient (juce::Rectangle<float> bounds, juce::Colour light, juce::Colour dark)
{
    return juce::ColourGradient (light, bounds.getX(), bounds.getY(), dark, bounds.getRight(),
                                 bounds.getBottom(), false);
}
} // namespace

// Both widths are in design units. frontWall is the strip of the pedal below the face and also
// shifts the lower screws; bezelWidth sets the drawn ring of the slot as well as the mask from
// frontLipCoverage, so the two stay in step.
PanelArt::PanelArt (const FaceGeometry& geometry, const ArtFonts& fontsToUse)
    : geo (geometry)
    , fonts (fontsToUse)
    , scene (geometry)
    , frontWall (22.0f)
    , bezelWidth (3.2f)
{
}

// The whole outline, face and front wall together. The shadows on the ground are cast from it, and
// paintBevel clips the shadow at the wall's foot to it.
juce::Path PanelArt::bodyPath() const
{
    juce::Path p;
    p.addRoundedRectangle (geo.pedal, 26.0f);
    return p;
}

// Same corner radius as the body but 22 units shorter, so the wall shows beside the lower corners'
// curves as well as below them. paintBevel repeats the 26 for its lip line; change them together.
juce::Path PanelArt::facePath() const
{
    juce::Path p;
    p.addRoundedRectangle (geo.pedal.withTrimmedBottom (frontWall), 26.0f);
    return p;
}

// The state reaches only paintLamp and paintFootswitch. Main rejects a lit or pressed render that
// differs from the plain one by more than 2 levels in the outer 3.5 units of the matching cut-out,
// so what depends on the state must fade out well inside that rect.
Canvas PanelArt::render (float density, State state) const
{
    Canvas canvas ({ 0.0f, 0.0f, (float) geo.designWidth, (float) geo.designHeight }, density);
    scene.paintBackdrop (canvas);
    scene.paintReeds (canvas);

    auto bank = Raster::layerLike (canvas);
    scene.paintBank (bank);

    auto pedal = Raster::layerLike (canvas);
    // The texture alters whatever is already in the layer, so it has to run while only the body is
    // there; later, chrome and lettering would get grain and flakes as well.
    paintBody (pedal);
    paintEnamelTexture (pedal);
    paintBevel (pedal);
    paintSlot (pedal);
    paintLettering (pedal);
    paintScrews (pedal);
    paintLamp (pedal, state.lampLit);
    paintFootswitch (pedal, state.footswitchDown);

    // Bank and pedal are merged first so that one reflection is made from both. It goes onto the
    // canvas before the bank and the pedal themselves, which then cover any part of it that lies
    // behind them.
    auto standing = Raster::layerLike (canvas);
    Raster::composite (standing, bank);
    Raster::composite (standing, pedal);
    scene.paintReflection (canvas, standing);

    Raster::composite (canvas, bank);
    // The moon is up and to the left: the pedal's shadow falls down and to the right.
    Raster::castShadow (canvas, bodyPath(), { 7.0f, 6.0f }, 7.0f, shadow.withAlpha (0.75f));
    // A second, tight shadow darkens the ground right beside the box, where the wide one is too
    // soft to anchor it. Both belong on top of the bank and under the pedal, so they must stay
    // between the two composites.
    Raster::castShadow (canvas, bodyPath(), { 1.5f, 2.0f }, 1.5f, shadow.withAlpha (0.8f));
    Raster::composite (canvas, pedal);

    // Dropping the alpha channel makes the picture opaque; cut in Main converts its pieces back to
    // ARGB before it gives them their coverage.
    canvas.image = canvas.image.convertedToFormat (juce::Image::RGB);
    return canvas;
}

void PanelArt::paintBody (Canvas& layer) const
{
    auto g = layer.graphics();
    const auto& p = geo.pedal;

    // The front wall shows below the face: a band lit from the left, darker towards the ground.
    juce::ColourGradient wall (wallLight, p.getX(), 0.0f, wallDark, p.getRight(), 0.0f, false);
    // Both ends of the gradient share one y, so the colour changes only from left to right. This
    // stop puts the brightest part a little in from the left edge instead of on it.
    wall.addColour (0.18, wallLight.brighter (0.25f));
    g->setGradientFill (wall);
    g->fillPath (bodyPath());

    juce::ColourGradient face (enamelLight, p.getX(), p.getY(), enamelDark, p.getRight(),
                               p.getBottom() - frontWall, false);
    face.addColour (0.45, enamelMid);
    g->setGradientFill (face);
    g->fillPath (facePath());
}

// Multiplies the painted pixels by a slowly varying factor and adds light on scattered flakes. The
// noise takes only the position and fixed seeds, so a spot gets the same grain in the plain, lit
// and pressed renders and the cut-outs match the panel under them.
void PanelArt::paintEnamelTexture (Canvas& layer) const
{
    // Mottling, a fine orange-peel grain and a few metal flakes: enamel, not flat paint.
    Raster::forEachPixel (
        layer,
        [] (juce::Point<float> p, juce::PixelARGB& pixel)
        {
            // This only saves work: with an alpha of 0 the limit below would force the channels to
            // 0 anyway.
            if (pixel.getAlpha() == 0)
                return;

            // The factor on the position sets the size of the pattern: 0.035 gives patches of
            // about 29 units (1 / 0.035), 0.7 a grain of about 1.4.
            const auto mottle = Raster::fractalNoise (p.x * 0.035f, p.y * 0.035f, 4, 11);
            const auto peel = Raster::noise (p.x * 0.7f, p.y * 0.7f, 12);
            const auto flakeSeed =
                Raster::hash ((int) std::floor (p.x * 1.3f), (int) std::floor (p.y * 1.3f), 13);
            // A seed above 0.994 turns its cell, about 0.77 units wide (1 / 1.3), into a flake
            // that grows stronger as the seed nears 1. A seed of 0.997 gives 0.5, so an opaque
            // pixel gains 11 levels in red, 8.8 in green and 6.6 in blue.
            const auto flake = flakeSeed > 0.994f ? (flakeSeed - 0.994f) / 0.006f : 0.0f;
            const auto k = 1.0f + 0.05f * mottle + 0.025f * peel;
            const auto a = pixel.getAlpha();
            const auto lift = flake * 22.0f * (float) a / 255.0f;
            // PixelARGB holds premultiplied channels, so none may exceed the alpha. The upper
            // limit is therefore a and not 255, and lift is scaled by a / 255 to keep half-covered
            // edge pixels from brightening too much.
            const auto channel = [&] (juce::uint8 v, float extra)
            { return (juce::uint8) juce::jlimit (0, (int) a, (int) ((float) v * k + lift * extra + 0.5f)); };
            pixel.setARGB (a, channel (pixel.getRed(), 1.0f), channel (pixel.getGreen(), 0.8f),
                           channel (pixel.getBlue(), 0.6f));
        });
}

// Adds light and shade over the textured enamel in passes: rounded edges, falloff, rim lines, two
// blurred reflections, then the lines at the wall. The blurred passes get layers of their own,
// because blurring the pedal layer would smear what is already painted.
void PanelArt::paintBevel (Canvas& layer) const
{
    const auto face = facePath();
    const auto& p = geo.pedal;
    const auto faceBounds = face.getBounds();

    // A soft darkening towards the edges rounds the enamel over the box's edges.
    auto rounding = Raster::layerLike (layer);
    {
        // The inner braces end this graphics context before the blur works on the same pixels.
        auto g = rounding.graphics();
        g->setColour (shadow.withAlpha (0.45f));
        g->strokePath (face, juce::PathStrokeType (14.0f));
    }
    // The blur works in image pixels, so the radius is multiplied by the scale to look the same at
    // 1x and 2x.
    Raster::blur (rounding.image, 5.0f * rounding.scaleX);
    // The stroke is centred on the outline, so half of its 14 units falls outside the face; the
    // mask removes that half and keeps the front wall and the empty part of the layer clear.
    Raster::maskBy (rounding, [&] (juce::Point<float> q) { return face.contains (q) ? 1.0f : 0.0f; });
    Raster::composite (layer, rounding);

    // The face is lit most at its upper left, and falls off towards the lower right.
    {
        auto g = layer.graphics();
        g->reduceClipRegion (face);
        // The gradient's outer end lies 40 and 60 units beyond the pedal's corner, so the full
        // 0.38 is not reached on the face. The stop at 0.45 keeps the inner part almost unshaded.
        juce::ColourGradient falloff (shadow.withAlpha (0.0f), p.getX() + p.getWidth() * 0.3f,
                                      p.getY() + p.getHeight() * 0.25f, shadow.withAlpha (0.38f),
                                      p.getRight() + 40.0f, p.getBottom() + 60.0f, true);
        falloff.addColour (0.45, shadow.withAlpha (0.04f));
        g->setGradientFill (falloff);
        g->fillPath (face);
    }

    auto g = layer.graphics();
    g->saveState();
    g->reduceClipRegion (face);

    // The rim catches the moon on the upper left and falls into shade on the lower right.
    juce::ColourGradient rimLight (juce::Colour (0xffffdcb8).withAlpha (0.95f), faceBounds.getX(),
                                   faceBounds.getY(), juce::Colour (0xffffd9b0).withAlpha (0.0f),
                                   faceBounds.getCentreX(), faceBounds.getCentreY() - 60.0f, false);
    g->setGradientFill (rimLight);
    // With the clip in place only the inner 1.5 units of this stroke remain. The narrower one,
    // moved by 0.6, adds a brighter line just inside the upper left edge.
    g->strokePath (face, juce::PathStrokeType (3.0f));
    g->strokePath (face, juce::PathStrokeType (1.2f), juce::AffineTransform::translation (0.6f, 0.6f));

    juce::ColourGradient rimDark (shadow.withAlpha (0.0f), faceBounds.getCentreX(),
                                  faceBounds.getCentreY() + 40.0f, shadow.withAlpha (0.7f),
                                  faceBounds.getRight(), faceBounds.getBottom(), false);
    g->setGradientFill (rimDark);
    g->strokePath (face, juce::PathStrokeType (3.5f));

    // Moonlight glancing off the gloss: one broad, faint band across the upper left.
    juce::Path sheen;
    // The band runs on 20 units past the pedal's edges, so its short ends stay off the face. It is
    // filled further down, on a layer that can be blurred.
    sheen.startNewSubPath (p.getX() - 20.0f, p.getY() + 150.0f);
    sheen.lineTo (p.getX() + 170.0f, p.getY() - 20.0f);
    sheen.lineTo (p.getX() + 235.0f, p.getY() - 20.0f);
    sheen.lineTo (p.getX() - 20.0f, p.getY() + 230.0f);
    sheen.closeSubPath();
    // The face clip has to go before the lip is drawn, because the lip's dark line is moved 2
    // units down and falls on the front wall.
    g->restoreState();

    auto gloss = Raster::layerLike (layer);
    {
        auto gg = gloss.graphics();
        gg->setColour (juce::Colour (0xfffff0dc).withAlpha (0.07f));
        gg->fillPath (sheen);
    }
    Raster::blur (gloss.image, 18.0f * gloss.scaleX);
    Raster::maskBy (gloss, [&] (juce::Point<float> q) { return face.contains (q) ? 1.0f : 0.0f; });
    Raster::composite (layer, gloss);

    // The moon itself, mirrored softly in the gloss near the upper left corner.
    auto glint = Raster::layerLike (layer);
    {
        auto gg = glint.graphics();
        gg->setColour (juce::Colour (0xfffff2de).withAlpha (0.16f));
        gg->fillPath (juce::Path (
            [&]
            {
                juce::Path e;
                // The ellipse is built round the origin so that the rotation turns it in place;
                // only then is it moved to its spot near the corner.
                e.addEllipse (-48.0f, -11.0f, 96.0f, 22.0f);
                e.applyTransform (
                    juce::AffineTransform::rotation (-0.62f).translated (p.getX() + 52.0f, p.getY() + 58.0f));
                return e;
            }()));
    }
    Raster::blur (glint.image, 9.0f * glint.scaleX);
    Raster::maskBy (glint, [&] (juce::Point<float> q) { return face.contains (q) ? 1.0f : 0.0f; });
    Raster::composite (layer, glint);

    // Where the face turns into the front wall: a bright edge on the left, fading to the right.
    {
        const auto bottom = p.getBottom() - frontWall;
        juce::Path lip;
        lip.startNewSubPath (p.getX(), bottom - 26.0f);
        // The 26 is the face's corner radius, so these curves closely follow facePath's lower
        // corners. The bright line then sits 0.8 below that edge and the dark one 2.0 below.
        lip.quadraticTo (p.getX(), bottom, p.getX() + 26.0f, bottom);
        lip.lineTo (p.getRight() - 26.0f, bottom);
        lip.quadraticTo (p.getRight(), bottom, p.getRight(), bottom - 26.0f);
        juce::ColourGradient lipLight (juce::Colour (0xffffc79a).withAlpha (0.55f), p.getX(), 0.0f,
                                       juce::Colour (0xffffc79a).withAlpha (0.0f), p.getRight(), 0.0f, false);
        g->setGradientFill (lipLight);
        g->strokePath (lip, juce::PathStrokeType (1.0f), juce::AffineTransform::translation (0.0f, 0.8f));
        g->setColour (shadow.withAlpha (0.55f));
        g->strokePath (lip, juce::PathStrokeType (0.8f), juce::AffineTransform::translation (0.0f, 2.0f));
    }

    // The wall's foot meets the bank in a thin line of shadow.
    g->saveState();
    // The strip is a plain rectangle; without the clip it would stick out past the body's rounded
    // lower corners and change the pedal's outline.
    g->reduceClipRegion (bodyPath());
    g->setColour (shadow.withAlpha (0.6f));
    g->fillRect (p.withTop (p.getBottom() - 2.5f));
    g->restoreState();
}

// Multiplies two soft masks. The ring is full for slot distances from -0.4 to 2.9 and gone below
// -1.2 or above 3.7; the other is full up to 3 units inside the slot's centre radius and gone 1
// unit beyond it. A point at distance 1 and 5 units inside the centre radius gives 1; at 1 unit
// inside, the second mask is halfway and the result is 0.5. Main uses this as the alpha of the
// slotFront picture, cut from the plain panel.
float PanelArt::frontLipCoverage (juce::Point<float> p) const
{
    // The bezel ring and a hair of the opening behind it, on the near side of the slot only.
    const auto d = geo.slotDistance (p);
    const auto ring = Raster::smoothstep (-1.2f, -0.4f, d) *
                      (1.0f - Raster::smoothstep (bezelWidth - 0.3f, bezelWidth + 0.5f, d));
    const auto r = p.getDistanceFrom (geo.leverPivot);
    const auto near =
        1.0f - Raster::smoothstep (geo.slotCentreRadius() - 3.0f, geo.slotCentreRadius() + 1.0f, r);
    return ring * near;
}

// Fills the whole bezel shape and lays the opening over it, so the visible ring is what slotPath
// adds between 0 and bezelWidth. The scale and the two words use the same swing angles, which
// keeps the words in line with the end marks.
void PanelArt::paintSlot (Canvas& layer) const
{
    const auto opening = geo.slotPath (0.0f);
    const auto bezel = geo.slotPath (bezelWidth);
    const auto bounds = bezel.getBounds();

    Raster::castShadow (layer, bezel, { 1.2f, 1.8f }, 1.6f, shadow.withAlpha (0.6f));

    auto g = layer.graphics();

    // The bezel: a polished ring, bright where it faces the moon.
    g->setGradientFill (litGradient (bounds, chromeLight, chromeDark));
    g->fillPath (bezel);

    // The opening: the far inner wall shows faintly, the near side falls into darkness.
    const auto outer = geo.slotOuter;
    // The gradient is centred on the pivot with slotOuter as its radius, so a stop is a distance
    // from the pivot divided by outer: with an outer of 100, outer - 4 would be stop 0.96. This
    // needs an outer above zero and a slotInner at least 4 below it.
    juce::ColourGradient depth (juce::Colour (0xff020101), geo.leverPivot.x, geo.leverPivot.y,
                                juce::Colour (0xff0b0706), geo.leverPivot.x, geo.leverPivot.y - outer, true);
    depth.addColour ((geo.slotInner + 4.0) / outer, juce::Colour (0xff050303));
    depth.addColour ((outer - 4.0) / outer, juce::Colour (0xff2a1d16));
    depth.addColour ((outer - 1.2) / outer, juce::Colour (0xff120b09));
    g->setGradientFill (depth);
    g->fillPath (opening);

    // The bezel's edges: a dark line where it meets the opening and a highlight along its crown.
    g->setColour (shadow.withAlpha (0.8f));
    g->strokePath (opening, juce::PathStrokeType (0.8f));
    g->saveState();
    g->reduceClipRegion (bezel);
    juce::ColourGradient crown (juce::Colours::white.withAlpha (0.8f), bounds.getX(), bounds.getY(),
                                juce::Colours::white.withAlpha (0.0f), bounds.getCentreX() + 30.0f,
                                bounds.getBottom(), false);
    g->setGradientFill (crown);
    g->strokePath (geo.slotPath (bezelWidth * 0.55f), juce::PathStrokeType (0.7f));
    g->restoreState();
    g->setColour (shadow.withAlpha (0.5f));
    g->strokePath (bezel, juce::PathStrokeType (0.6f));

    // The scale along the back of the slot: Rate 0 to 10, every fifth mark longer.
    for (auto i = 0; i <= 10; ++i)
    {
        // The marks are spread evenly over the swing: 0 and 10 fall on its ends, 5 halfway between
        // them.
        const auto angle = geo.swingFrom + (geo.swingTo - geo.swingFrom) * (float) i / 10.0f;
        const auto major = i % 5 == 0;
        // Marks start 3 units clear of the bezel, at outer + 6.2, and reach outer + 13.2 when long
        // or outer + 10.7 when short.
        const auto r0 = outer + bezelWidth + 3.0f;
        const auto r1 = r0 + (major ? 7.0f : 4.5f);
        juce::Path tick;
        tick.startNewSubPath (geo.polar (angle, r0));
        tick.lineTo (geo.polar (angle, r1));
        g->setColour (shadow.withAlpha (0.55f));
        g->strokePath (tick,
                       juce::PathStrokeType (major ? 1.6f : 1.1f, juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded),
                       juce::AffineTransform::translation (0.5f, 0.7f));
        g->setColour (cream.withAlpha (major ? 0.85f : 0.6f));
        g->strokePath (tick, juce::PathStrokeType (major ? 1.4f : 0.9f, juce::PathStrokeType::curved,
                                                   juce::PathStrokeType::rounded));
    }

    // "slow" and "fast" below the slot's ends, following the arc.
    const auto label = [&] (const juce::String& text, float angle)
    {
        const auto at = geo.polar (angle, geo.slotInner - 13.0f);
        // The word is laid out at the origin so that the rotation turns it about its own anchor,
        // and then it is moved into place. Rotated after the move, it would swing round the
        // panel's corner.
        auto path = ArtFonts::textPath (fonts.display (8.0f), text, { 0.0f, 0.0f }, 0.28f);
        path.applyTransform (juce::AffineTransform::rotation (angle).translated (at));
        g->setColour (shadow.withAlpha (0.5f));
        g->fillPath (path, juce::AffineTransform::translation (0.5f, 0.7f));
        g->setColour (cream.withAlpha (0.75f));
        g->fillPath (path);
    };
    label ("SLOW", geo.swingFrom);
    label ("FAST", geo.swingTo);
}

void PanelArt::paintLamp (Canvas& layer, bool lit) const
{
    const auto centre = geo.lampCentre();
    const auto bezelRadius = 11.0f;
    const auto lensRadius = 7.6f;

    if (lit)
    {
        // The lamp's light on the enamel round it, gone well before the lamp's picture ends.
        auto glow = Raster::layerLike (layer);
        {
            auto g = glow.graphics();
            juce::ColourGradient light (juce::Colour (0xffffa050).withAlpha (0.9f), centre.x, centre.y,
                                        juce::Colour (0xffff7a3d).withAlpha (0.0f), centre.x + 18.5f,
                                        centre.y, true);
            // The bezel hides the glow up to 11 units, or 0.59 of its radius, so the light that
            // shows starts at an alpha of about 0.38 and not at 0.9.
            light.addColour (0.5, juce::Colour (0xffff8a45).withAlpha (0.5f));
            light.addColour (0.78, juce::Colour (0xffff7a3d).withAlpha (0.14f));
            g->setGradientFill (light);
            // The 37 is twice the gradient's radius of 18.5, so the disc ends just where the light
            // reaches zero and has no visible rim.
            g->fillEllipse (juce::Rectangle<float> (37.0f, 37.0f).withCentre (centre));
        }
        Raster::composite (layer, glow);
    }

    Raster::castShadow (layer, circle (centre, bezelRadius), { 1.2f, 1.8f }, 1.5f, shadow.withAlpha (0.65f));

    auto g = layer.graphics();
    const auto bezel = circle (centre, bezelRadius);
    g->setGradientFill (litGradient (bezel.getBounds(), chromeLight, chromeDark));
    g->fillPath (bezel);
    g->setGradientFill (
        litGradient (bezel.getBounds().reduced (1.6f), chromeDark.brighter (0.3f), chromeLight));
    g->fillPath (circle (centre, bezelRadius - 1.6f));
    g->setColour (shadow);
    // Reaches 0.7 beyond the lens painted over it later, which leaves a dark seat between glass
    // and metal.
    g->fillPath (circle (centre, lensRadius + 0.7f));

    const auto lens = juce::Rectangle<float> (2.0f * lensRadius, 2.0f * lensRadius).withCentre (centre);

    if (lit)
    {
        juce::ColourGradient glass (juce::Colour (0xfffff4d6), centre.x - 1.5f, centre.y - 1.5f,
                                    juce::Colour (0xffe8581c), centre.x + lensRadius, centre.y + lensRadius,
                                    true);
        glass.addColour (0.35, juce::Colour (0xffffc070));
        glass.addColour (0.7, juce::Colour (0xffff8a38));
        g->setGradientFill (glass);
    }
    else
    {
        juce::ColourGradient glass (juce::Colour (0xff6a2e14), centre.x - 2.0f, centre.y - 2.0f,
                                    juce::Colour (0xff1a0904), centre.x + lensRadius, centre.y + lensRadius,
                                    true);
        g->setGradientFill (glass);
    }

    g->fillEllipse (lens);

    // Glass: a bright reflection of the moon at the upper left, a faint one opposite.
    g->setColour (juce::Colours::white.withAlpha (lit ? 0.75f : 0.6f));
    g->fillEllipse (centre.x - 4.8f, centre.y - 5.0f, 3.6f, 2.6f);
    g->setColour (juce::Colours::white.withAlpha (0.18f));
    g->fillEllipse (centre.x + 1.5f, centre.y + 3.0f, 3.0f, 1.6f);
}

// The name and "CHORUS" are placed from the lamp and the maker's line from the footswitch, so
// moving either part in the geometry moves its text too.
void PanelArt::paintLettering (Canvas& layer) const
{
    auto g = layer.graphics();
    const auto x = geo.pedal.getCentreX();
    const auto nameY = geo.lampCentre().y + 66.0f;

    // Fills the same path three times, the main colour last, so the shadow and the lit edge show
    // only as slivers at the sides. alpha scales all three, so faint marks keep the same relief as
    // strong ones.
    const auto inlay = [&] (const juce::Path& path, float alpha)
    {
        // Inlaid cream: a shadow below the letters, a lit edge above.
        g->setColour (shadow.withAlpha (0.6f * alpha));
        g->fillPath (path, juce::AffineTransform::translation (0.7f, 1.0f));
        g->setColour (juce::Colour (0xffffe4c0).withAlpha (0.5f * alpha));
        g->fillPath (path, juce::AffineTransform::translation (-0.4f, -0.5f));
        const auto bounds = path.getBounds();
        juce::ColourGradient fill (cream.withAlpha (alpha), bounds.getX(), bounds.getY(),
                                   cream.darker (0.25f).withAlpha (alpha), bounds.getRight(),
                                   bounds.getBottom(), false);
        g->setGradientFill (fill);
        g->fillPath (path);
    };

    inlay (ArtFonts::textPath (fonts.script (56.0f), "Quenby", { x, nameY }), 1.0f);

    const auto chorus = ArtFonts::textPath (fonts.display (11.0f), "CHORUS", { x, nameY + 36.0f }, 0.42f);
    inlay (chorus, 0.9f);

    // Two fine rules either side of "CHORUS".
    const auto cb = chorus.getBounds();
    for (const auto side : { -1.0f, 1.0f })
    {
        juce::Path rule;
        // side gives both the end of the word to start from and the direction, so each rule covers
        // the stretch from 8 to 42 units outside the word.
        const auto from = side < 0 ? cb.getX() - 8.0f : cb.getRight() + 8.0f;
        rule.startNewSubPath (from, cb.getCentreY());
        rule.lineTo (from + side * 34.0f, cb.getCentreY());
        inlay (juce::Path (
                   [&]
                   {
                       juce::Path stroke;
                       // inlay only fills, and a bare line encloses no area, so the line is first
                       // turned into an outline 0.9 wide.
                       juce::PathStrokeType (0.9f).createStrokedPath (stroke, rule);
                       return stroke;
                   }()),
               0.75f);
    }

    // Rings spreading from the footswitch, as from a foot on still water: barely there.
    for (auto i = 0; i < 3; ++i)
    {
        const auto c = geo.footswitchCentre();
        // Gives radii 40, 51 and 62, which go with alphas 0.2, 0.15 and 0.1. Even the smallest
        // ring clears the footswitch's washer, whose radius is 28.
        const auto r = 40.0f + 11.0f * (float) i;
        juce::Path ring;
        ring.addEllipse (c.x - r, c.y - r * 0.96f, 2.0f * r, 2.0f * r * 0.96f);
        juce::Path stroke;
        juce::PathStrokeType (0.8f).createStrokedPath (stroke, ring);
        inlay (stroke, 0.2f - 0.05f * (float) i);
    }

    const auto maker = ArtFonts::textPath (fonts.book (7.5f), "TARNWICK SOUND",
                                           { x, geo.footswitchCentre().y + 74.0f }, 0.3f);
    inlay (maker, 0.6f);
}

// Puts a screw in each corner of the face. The lower pair is measured from the face's lower edge,
// hence frontWall in the sum; measured from the pedal's own edge, their centres would sit just 1
// unit above the wall.
void PanelArt::paintScrews (Canvas& layer) const
{
    const auto& p = geo.pedal;
    const auto inset = 23.0f;
    const juce::Point<float> corners[] = { { p.getX() + inset, p.getY() + inset },
                                           { p.getRight() - inset, p.getY() + inset },
                                           { p.getX() + inset, p.getBottom() - frontWall - inset },
                                           { p.getRight() - inset, p.getBottom() - frontWall - inset } };
    const auto radius = 5.2f;

    for (auto i = 0; i < 4; ++i)
        Raster::castShadow (layer, circle (corners[i], radius), { 1.0f, 1.4f }, 1.2f,
                            shadow.withAlpha (0.6f));

    auto g = layer.graphics();

    for (auto i = 0; i < 4; ++i)
    {
        const auto c = corners[i];
        const auto head = circle (c, radius);
        juce::ColourGradient dome (chromeLight, c.x - 2.5f, c.y - 2.5f, chromeDark, c.x + radius,
                                   c.y + radius, true);
        dome.addColour (0.5, chromeMid);
        g->setGradientFill (dome);
        g->fillPath (head);

        // A cross-head, each screw turned its own way.
        const auto turn = 0.3f + 1.1f * Raster::hash (i, 3, 77);
        // The turn comes from the index and fixed seeds, so a screw keeps its angle in each
        // render. A hash of 0.5 gives 0.85 radians; the second pass adds a quarter turn to
        // complete the cross.
        for (const auto quarter : { 0.0f, juce::MathConstants<float>::halfPi })
        {
            juce::Path slot;
            slot.addRoundedRectangle (-radius * 0.72f, -0.55f, radius * 1.44f, 1.1f, 0.5f);
            const auto t = juce::AffineTransform::rotation (turn + quarter).translated (c);
            g->setColour (juce::Colours::white.withAlpha (0.35f));
            // The white copy is shifted after the rotation, so it peeps out at the lower right for
            // both arms, however the screw is turned.
            g->fillPath (slot, t.translated (0.35f, 0.45f));
            g->setColour (shadow.withAlpha (0.85f));
            g->fillPath (slot, t);
        }

        g->setColour (shadow.withAlpha (0.5f));
        g->strokePath (head, juce::PathStrokeType (0.5f));
    }
}

// Stacks washer, nut, cap shadow, cap side and cap top. Washer and nut are the same in both
// states; down changes the lift, and with it the cap's place, side and shadow, as well as the
// strength of a few highlights.
void PanelArt::paintFootswitch (Canvas& layer, bool down) const
{
    const auto c = geo.footswitchCentre();
    const auto washerRadius = 28.0f;
    const auto nutRadius = 24.5f;
    const auto capRadius = 19.0f;
    const auto lift = down ? 3.5f : 9.0f; // how far the cap stands above the nut
    // Height is shown by moving the cap up the picture. Released, its upper edge is 28 units above
    // c, level with the washer's rim; pressed, it is 22.5 above.
    const auto capCentre = c - juce::Point<float> (0.0f, lift);
    // The values are given by position, so they must follow the order in which Material declares
    // its members. Washer, nut and cap each start from a copy and change single members by name.
    const Material steel{ juce::Colour (0xff26221e),
                          juce::Colour (0xff7d776e),
                          juce::Colour (0xfff2ede2),
                          juce::Colours::white,
                          34.0f,
                          0.7f,
                          1.4f,
                          2.0f,
                          0.1f,
                          0.55f };

    Raster::castShadow (layer, circle (c, washerRadius), { 3.0f, 4.0f }, 4.0f, shadow.withAlpha (0.75f));
    auto washerSteel = steel;
    washerSteel.base = juce::Colour (0xff5e5952);
    washerSteel.chrome = 0.35f;
    Raster::emboss (layer, circle (c, washerRadius), {}, washerSteel);

    // The hex nut's flat top, chamfered at its edges.
    juce::Path nut;

    for (auto i = 0; i < 6; ++i)
    {
        const auto a = juce::MathConstants<float>::twoPi * (float) i / 6.0f + 0.25f;
        // Angle 0 points straight up and angles grow clockwise. The 0.25 radians turn the nut by
        // about 14 degrees, so the first corner lands 6.1 to the right of c and 23.7 above it.
        const juce::Point<float> corner (c.x + nutRadius * std::sin (a), c.y - nutRadius * std::cos (a));

        if (i == 0)
            nut.startNewSubPath (corner);
        else
            nut.lineTo (corner);
    }

    nut.closeSubPath();
    Raster::castShadow (layer, nut, { 1.2f, 1.6f }, 1.4f, shadow.withAlpha (0.6f));
    auto nutSteel = steel;
    nutSteel.bevel = 1.6f;
    nutSteel.steepness = 3.0f;
    nutSteel.base = juce::Colour (0xff8a847a);
    nutSteel.chrome = 0.65f;
    Raster::emboss (layer, nut, {}, nutSteel);

    // The cap's shadow on the nut, shorter when it is pressed down.
    Raster::castShadow (layer, circle (c, capRadius + 0.5f), { 1.8f, lift * 0.35f + 1.0f }, 2.2f,
                        shadow.withAlpha (down ? 0.5f : 0.7f));

    {
        // The cap's side: a short polished cylinder.
        auto g = layer.graphics();
        juce::Path side;
        // The rectangle reaches from the raised cap's middle down to c, and the circle round c
        // gives the side its curved lower edge. The cap's top then covers all but a crescent,
        // which is lift units high at the front.
        side.addRectangle (c.x - capRadius, capCentre.y, 2.0f * capRadius, lift);
        side.addEllipse (c.x - capRadius, c.y - capRadius, 2.0f * capRadius, 2.0f * capRadius);
        juce::ColourGradient cylinder (juce::Colour (0xff1c1a18), c.x - capRadius, 0.0f,
                                       juce::Colour (0xff3a3632), c.x + capRadius, 0.0f, false);
        cylinder.addColour (0.12, juce::Colour (0xff8a847a));
        cylinder.addColour (0.26, juce::Colour (0xfff6f2ea));
        cylinder.addColour (0.4, juce::Colour (0xffa29c92));
        cylinder.addColour (0.62, juce::Colour (0xff2e2b27));
        cylinder.addColour (0.86, juce::Colour (0xff7a746b));
        g->setGradientFill (cylinder);
        g->fillPath (side);
        g->setColour (shadow.withAlpha (0.5f));
        g->strokePath (side, juce::PathStrokeType (0.5f));
    }

    // The cap's top: a low dome, brushed in circles, with the moon's highlight at the upper left.
    const auto top = circle (capCentre, capRadius);
    auto chrome = steel;
    chrome.bevel = 3.0f;
    chrome.steepness = 1.4f;
    chrome.base = juce::Colour (0xffaaa499);
    chrome.light = juce::Colour (0xfffdfaf4);
    chrome.sheen = 0.2f;
    chrome.chrome = 0.45f;
    Raster::emboss (layer, top, {}, chrome);

    auto g = layer.graphics();
    g->saveState();
    g->reduceClipRegion (top);

    // Draws 36 fine rings, half a unit apart. Their shade depends on r alone, so the pattern moves
    // with the cap but does not change when it is pressed: a hash of 0.9 gives white at an alpha
    // of 0.072, while 0.5 or less gives the dark colour.
    for (auto r = 1.0f; r < capRadius; r += 0.5f)
    {
        const auto shade = Raster::hash ((int) (r * 10.0f), 5, 88);
        g->setColour ((shade > 0.5f ? juce::Colours::white : shadow)
                          .withAlpha (0.04f + 0.08f * std::abs (shade - 0.5f)));
        g->drawEllipse (capCentre.x - r, capCentre.y - r, 2.0f * r, 2.0f * r, 0.3f);
    }

    // The spot's centre is about 9.2 units from the cap's, so with a radius of 9 it fades out at
    // 18.2, just inside the cap's 19.
    juce::ColourGradient spot (juce::Colours::white.withAlpha (down ? 0.55f : 0.8f), capCentre.x - 6.5f,
                               capCentre.y - 6.5f, juce::Colours::white.withAlpha (0.0f),
                               capCentre.x - 6.5f + 9.0f, capCentre.y - 6.5f, true);
    g->setGradientFill (spot);
    g->fillPath (top);

    // Brushed metal throws back a streak across the whole cap.
    juce::ColourGradient streak (juce::Colours::white.withAlpha (0.0f), capCentre.x - capRadius,
                                 capCentre.y + capRadius, juce::Colours::white.withAlpha (0.0f),
                                 capCentre.x + capRadius, capCentre.y - capRadius, false);
    // The gradient runs from lower left to upper right, so the streak lies across it, from upper
    // left to lower right. The stops at 0.4 and 0.6 of a length of about 54 make it roughly 11
    // units wide.
    streak.addColour (0.4, juce::Colours::white.withAlpha (0.0f));
    streak.addColour (0.5, juce::Colours::white.withAlpha (down ? 0.12f : 0.2f));
    streak.addColour (0.6, juce::Colours::white.withAlpha (0.0f));
    g->setGradientFill (streak);
    g->fillPath (top);

    if (down)
    {
        // Pressed, the cap is a little further from the light.
        g->setColour (shadow.withAlpha (0.12f));
        g->fillPath (top);
    }

    g->restoreState();
}
