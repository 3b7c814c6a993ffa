/*
 * Draws a moonlit pond in design units: sky, moon, wooded far shore, water and reeds, plus the
 * bank under the pedal and the pedal's reflection. The constructor takes the horizon and waterline
 * from the geometry and builds the reeds once, sorted far to near; the const paint methods then
 * share that state. Scattered details come from hashes of an index and a seed rather than a
 * running generator, so separate renders place them alike. Soft elements go on their own layer,
 * are blurred by a radius scaled to the density, and are composited onto the canvas. The pedal's
 * reflection is sampled from an image of what stands on the bank, so that image must be painted
 * first.
 */
#include "PondScene.h"

#include "Raster.h"

namespace
{
const juce::Colour skyTop (0xff0c0809);
const juce::Colour skyMiddle (0xff191113);
const juce::Colour skyHorizon (0xff3a2418);
const juce::Colour moonLight (0xfff6e8c8);
const juce::Colour shoreDark (0xff0a0706);
const juce::Colour waterFar (0xff2a1a14);
const juce::Colour waterNear (0xff0b0808);
const juce::Colour reedDark (0xff15110a);
const juce::Colour reedRim (0xff9a8154);
const juce::Colour earth (0xff120d08);
const juce::Colour moss (0xff29271a);

// Callers treat the result as lying between 0 and 1. Each trait of an item uses its own seed, so a
// star's position, for instance, says nothing about its brightness, and skipping one item leaves
// the others where they were.
float rand01 (int i, int seed)
{
    return Raster::hash (i, 17, seed);
}
} // namespace

// The horizon hangs from the lamp and the waterline from the pedal's bottom edge, so moving either
// in the geometry moves the scenery with it. The moon and the reed clumps have fixed design
// coordinates and do not follow.
PondScene::PondScene (const FaceGeometry& geometry)
    : geo (geometry)
    , moon (72.0f, 84.0f)
    , moonRadius (24.0f)
    , horizonY (geometry.lamp.getY() + 14.0f)
    , waterY (geometry.pedal.getBottom() + 6.0f)
{
    // Two clumps, left and right of the pedal; nearer reeds (lower bases) are taller.
    const auto addClump = [this] (float left, float right, float nearY, float farY, int count, int seed)
    {
        for (auto i = 0; i < count; ++i)
        {
            // Depth runs from 0 at farY to 1 at nearY and drives position, height and width
            // together, which keeps the perspective consistent.
            const auto depth = rand01 (i, seed);
            Reed reed;
            // About two in five reeds become leaves: shorter, wider, leaning further and without a
            // head.
            const auto leaf = rand01 (i, seed + 5) < 0.4f;
            reed.base = { left + (right - left) * rand01 (i, seed + 1), farY + (nearY - farY) * depth };
            // With a middling random value of 0.5, a stem at the near edge is 190 units tall,
            // while a leaf at the far edge is 190 * 0.7 * 0.7, about 93.
            reed.height =
                (110.0f + 160.0f * rand01 (i, seed + 2)) * (0.7f + 0.3f * depth) * (leaf ? 0.7f : 1.0f);
            // Lean is the sideways travel of the tip per unit of height, negative to the left.
            // Stems stay within about 0.23 either way, leaves within 0.65.
            reed.lean = (rand01 (i, seed + 3) - 0.5f) * (leaf ? 1.3f : 0.45f);
            reed.width = leaf ? 4.0f + 2.5f * depth : 1.8f + 1.4f * depth;
            reed.cattail = ! leaf && rand01 (i, seed + 4) < 0.45f;
            reeds.push_back (reed);
        }
    };

    // A clump uses its seed and the five after it, so the seeds of two clumps must lie at least
    // six apart or they would share random sequences.
    addClump (12.0f, 112.0f, 592.0f, 470.0f, 18, 40);
    addClump (446.0f, 548.0f, 540.0f, 455.0f, 15, 90);

    // Far reeds first, so nearer ones overlap them.
    std::sort (reeds.begin(), reeds.end(), [] (const Reed& a, const Reed& b) { return a.base.y < b.base.y; });
}

// The order matters. The sky ends 2 units below the horizon and the water begins 14 below it; the
// trees, painted last, cover the strip between them and lay their reflection on the finished
// water.
void PondScene::paintBackdrop (Canvas& canvas) const
{
    paintSky (canvas);
    paintMoon (canvas);
    paintWater (canvas);
    paintShore (canvas);
}

void PondScene::paintSky (Canvas& canvas) const
{
    auto g = canvas.graphics();
    juce::ColourGradient sky (skyTop, 0.0f, 0.0f, skyHorizon, 0.0f, horizonY, false);
    sky.addColour (0.55, skyMiddle);
    g->setGradientFill (sky);
    g->fillRect (juce::Rectangle<float> (0.0f, 0.0f, (float) geo.designWidth, horizonY + 2.0f));

    // The moon's haze lights the sky around it.
    juce::ColourGradient haze (moonLight.withAlpha (0.22f), moon.x, moon.y, moonLight.withAlpha (0.0f),
                               moon.x + 150.0f, moon.y, true);
    // This stop, 45 units from the moon, makes the haze fall off quickly near the disc and then
    // trail away slowly.
    haze.addColour (0.3, moonLight.withAlpha (0.07f));
    g->setGradientFill (haze);
    g->fillRect (juce::Rectangle<float> (0.0f, 0.0f, (float) geo.designWidth, horizonY + 2.0f));

    // Stars, fainter near the horizon glow and the moon.
    for (auto i = 0; i < 90; ++i)
    {
        const juce::Point<float> p (rand01 (i, 3) * (float) geo.designWidth,
                                    rand01 (i, 4) * (horizonY - 20.0f));

        // Keeps stars out of the bright glow: nothing within 52.8 units of the moon's centre.
        if (p.getDistanceFrom (moon) < moonRadius * 2.2f)
            continue;

        // The power makes most stars dim and a few bright. A random 0.5 gives about 0.22; halfway
        // down to the horizon that halves to 0.11, for a radius of about 0.42 and an alpha of
        // 0.33.
        const auto brightness = std::pow (rand01 (i, 5), 2.2f) * (1.0f - p.y / horizonY);
        const auto r = 0.35f + 0.6f * brightness;
        g->setColour (moonLight.withAlpha (0.25f + 0.7f * brightness));
        g->fillEllipse (p.x - r, p.y - r, 2.0f * r, 2.0f * r);
    }
}

// Builds up from back to front: blurred glow, sharp disc, faint markings, then cloud over them
// all.
void PondScene::paintMoon (Canvas& canvas) const
{
    auto glow = Raster::layerLike (canvas);
    {
        auto g = glow.graphics();
        g->setColour (moonLight.withAlpha (0.55f));
        g->fillEllipse (
            juce::Rectangle<float> (2.0f * moonRadius, 2.0f * moonRadius).withCentre (moon).expanded (5.0f));
    }
    // The radius is given in design units and multiplied by the scale, so the glow looks equally
    // soft at every density. The other blurs here follow the same rule.
    Raster::blur (glow.image, 9.0f * glow.scaleX);
    Raster::composite (canvas, glow);

    auto g = canvas.graphics();
    const auto disc = juce::Rectangle<float> (2.0f * moonRadius, 2.0f * moonRadius).withCentre (moon);
    // The gradient's centre sits up and to the left, and its radius of about 46 exceeds the
    // disc's, so the lower right edge reaches only some 78% of the way to the darker colour.
    juce::ColourGradient face (juce::Colour (0xfffff6e0), moon.x - 8.0f, moon.y - 9.0f,
                               juce::Colour (0xffe2c794), moon.x + moonRadius, moon.y + moonRadius, true);
    g->setGradientFill (face);
    g->fillEllipse (disc);

    // Seas and craters: soft, faint, never busy.
    juce::Path seas;
    seas.addEllipse (moon.x - 11.0f, moon.y - 9.0f, 13.0f, 10.0f);
    seas.addEllipse (moon.x + 2.0f, moon.y - 2.0f, 12.0f, 14.0f);
    seas.addEllipse (moon.x - 6.0f, moon.y + 7.0f, 9.0f, 7.0f);
    seas.addEllipse (moon.x + 9.0f, moon.y - 13.0f, 6.0f, 5.0f);
    g->saveState();
    // The markings as placed lie within the disc of radius 24; the clip keeps them inside it if
    // one is moved or enlarged.
    g->reduceClipRegion (juce::Path (
        [&]
        {
            juce::Path p;
            p.addEllipse (disc);
            return p;
        }()));
    g->setColour (juce::Colour (0xffb89e72).withAlpha (0.28f));
    g->fillPath (seas);
    g->restoreState();

    // A thin drift of cloud over the moon's lower half.
    auto cloud = Raster::layerLike (canvas);
    {
        auto cg = cloud.graphics();
        cg->setColour (juce::Colour (0xff1a1214).withAlpha (0.75f));
        cg->fillEllipse (moon.x - 62.0f, moon.y + 8.0f, 120.0f, 9.0f);
        cg->fillEllipse (moon.x - 20.0f, moon.y + 19.0f, 110.0f, 7.0f);
        // This wisp passes above the disc: its lower edge is 28 units above the moon's centre, and
        // the radius is 24.
        cg->fillEllipse (moon.x - 95.0f, moon.y - 34.0f, 80.0f, 6.0f);
    }
    Raster::blur (cloud.image, 3.0f * cloud.scaleX);
    Raster::composite (canvas, cloud);
}

// Expects the water to be in place already, because the trees' reflection and the mist are blended
// over it.
void PondScene::paintShore (Canvas& canvas) const
{
    auto g = canvas.graphics();
    const auto width = (float) geo.designWidth;
    const auto shoreBase = horizonY + 16.0f;

    // Trees on the far shore: a ragged line of crowns.
    juce::Path trees;
    trees.startNewSubPath (0.0f, shoreBase);

    for (auto x = 0.0f; x <= width + 0.1f; x += 2.0f)
    {
        // Taking the absolute value folds the slow noise into rounded humps with sharp dips
        // between them, which read as separate crowns. The finer fractal noise roughens their
        // outline.
        const auto crowns = std::abs (Raster::noise (x * 0.045f, 3.0f, 7)) * 15.0f +
                            Raster::fractalNoise (x * 0.11f, 9.0f, 3, 8) * 5.0f;
        trees.lineTo (x, horizonY - 4.0f - crowns);
    }

    trees.lineTo (width, shoreBase);
    trees.closeSubPath();

    juce::ColourGradient shade (shoreDark, 0.0f, horizonY - 20.0f, juce::Colour (0xff1a1210), 0.0f, shoreBase,
                                false);
    g->setGradientFill (shade);
    g->fillPath (trees);

    // Their mirror image on the still far water, and the mist where they meet it.
    g->setColour (shoreDark.withAlpha (0.55f));
    // Flips the trees about their base line and squashes them: a crown 30 units above shoreBase is
    // mirrored 13.5 below it.
    g->fillPath (trees, juce::AffineTransform::scale (1.0f, -0.45f, 0.0f, shoreBase));

    juce::ColourGradient mist (juce::Colour (0xff5a4032).withAlpha (0.0f), 0.0f, shoreBase - 10.0f,
                               juce::Colour (0xff5a4032).withAlpha (0.0f), 0.0f, shoreBase + 10.0f, false);
    // Both ends of the gradient are transparent, so the mist peaks on the shoreline itself and has
    // no visible upper or lower edge.
    mist.addColour (0.5, juce::Colour (0xff5a4032).withAlpha (0.22f));
    g->setGradientFill (mist);
    g->fillRect (juce::Rectangle<float> (0.0f, shoreBase - 10.0f, width, 20.0f));
}

void PondScene::paintWater (Canvas& canvas) const
{
    const auto width = (float) geo.designWidth;
    const auto height = (float) geo.designHeight;
    // Starts 2 units above the base of the trees, so that they hide the water's hard upper edge.
    const auto top = horizonY + 14.0f;

    {
        auto g = canvas.graphics();
        juce::ColourGradient water (waterFar, 0.0f, top, waterNear, 0.0f, height, false);
        water.addColour (0.25, juce::Colour (0xff160f0e));
        g->setGradientFill (water);
        g->fillRect (juce::Rectangle<float> (0.0f, top, width, height - top));
    }

    // Ripples: faint lines of sky light, closer together in the distance.
    auto ripples = Raster::layerLike (canvas);
    {
        auto g = ripples.graphics();
        auto y = top + 3.0f;

        // The loop is driven by y; i only numbers the rows for the random values.
        for (auto i = 0; y < height; ++i)
        {
            const auto nearness = (y - top) / (height - top);

            for (auto k = 0; k < 5; ++k)
            {
                // A stride of 7 per row exceeds the 5 ripples in it, so no two ripples share an
                // index. Raising the ripple count above 7 would make neighbouring rows repeat each
                // other.
                const auto x = rand01 (i * 7 + k, 21) * width;
                const auto length = 10.0f + 50.0f * rand01 (i * 7 + k, 22) * (0.4f + nearness);
                g->setColour (juce::Colour (0xffc9a47a).withAlpha (0.035f + 0.05f * rand01 (i * 7 + k, 23)));
                g->fillRoundedRectangle (x, y, length, 0.6f + 0.9f * nearness, 0.5f);
            }

            // Rows are 2 to 4 units apart at the far shore and 11 to 13 at the bottom. The
            // constant 2 also guarantees that the loop ends.
            y += 2.0f + 9.0f * nearness * nearness + 2.0f * rand01 (i, 24);
        }
    }
    Raster::blur (ripples.image, 0.5f * ripples.scaleX);
    Raster::composite (canvas, ripples);

    // The moon's path on the water: broken bright strokes, wider and sparser towards us, wandering
    // with the swell.
    auto path = Raster::layerLike (canvas);
    {
        auto g = path.graphics();
        auto y = top + 2.0f;

        for (auto i = 0; y < height; ++i)
        {
            const auto t = (y - top) / (height - top);
            const auto spread = 5.0f + 34.0f * t;
            // Depends on y alone, so a whole row of strokes shifts together, and its slow change
            // makes neighbouring rows drift the same way. The amplitude grows from 3 to 13 units
            // towards the viewer.
            const auto swell = Raster::noise (y * 0.05f, 1.0f, 36) * (3.0f + 10.0f * t);
            const auto strokes = 3 + (int) (5.0f * rand01 (i, 31));

            for (auto k = 0; k < strokes; ++k)
            {
                // Spreads strokes evenly to either side of the centre line. The stride of 9 leaves
                // room for the most strokes a row can have, which is 8.
                const auto offset = (rand01 (i * 9 + k, 32) - 0.5f) * 2.0f * spread;
                // Falls from 1 at the centre to about 0.13 at the full spread, and both shortens
                // and dims a stroke, so the path has no hard sides.
                const auto edge = 1.0f - std::abs (offset) / (spread * 1.15f);
                const auto length = (3.0f + 20.0f * rand01 (i * 9 + k, 33)) * (0.4f + t) * edge;

                // Drops specks too short to read as glints, mostly far away and at the sides: a
                // shortest stroke at the far edge would be 3 * 0.4 * 0.13, about 0.16 units.
                if (length <= 0.5f)
                    continue;

                // Glints taper at both ends, like light on the flank of a ripple.
                const auto alpha = (0.6f - 0.42f * t) * (0.2f + 0.8f * rand01 (i * 9 + k, 34)) * edge;
                const auto thickness = 0.5f + 1.1f * t * rand01 (i * 9 + k, 37);
                g->setColour (moonLight.withAlpha (juce::jlimit (0.0f, 1.0f, alpha)));
                g->fillEllipse (moon.x + swell + offset - length * 0.5f, y, length, thickness);
            }

            y += 1.2f + 4.5f * t + 2.0f * rand01 (i, 35);
        }
    }
    Raster::blur (path.image, 0.7f * path.scaleX);
    Raster::composite (canvas, path);
}

// Samples a quadratic curve from foot to tip and offsets each point to both sides along the
// normal, giving two rows of points that are joined into one outline.
juce::Path PondScene::reedPath (const Reed& reed) const
{
    // A tapering blade that bends as it leans.
    const auto tip = reed.base + juce::Point<float> (reed.lean * reed.height, -reed.height);
    // The control point takes only 15% of the sideways travel at 55% of the height, so the reed
    // rises almost upright and bends near the top. At height 200 and lean 0.2 the tip is 40 units
    // across, the control point only 6.
    const auto control =
        reed.base + juce::Point<float> (reed.lean * reed.height * 0.15f, -reed.height * 0.55f);
    constexpr int steps = 24;
    std::vector<juce::Point<float>> left, right;

    for (auto i = 0; i <= steps; ++i)
    {
        const auto t = (float) i / steps;
        const auto p =
            reed.base * ((1.0f - t) * (1.0f - t)) + control * (2.0f * t * (1.0f - t)) + tip * (t * t);
        // A point slightly further along the curve gives its direction. At the tip this evaluates
        // t = 1.01, where the formula simply continues past the end, so the last normal is still
        // well defined.
        const auto next = reed.base * ((1.0f - t - 0.01f) * (1.0f - t - 0.01f)) +
                          control * (2.0f * (t + 0.01f) * (1.0f - t - 0.01f)) +
                          tip * ((t + 0.01f) * (t + 0.01f));
        auto dir = next - p;
        // The floor prevents a division by zero if both points coincide.
        const auto len = juce::jmax (0.0001f, dir.getDistanceFromOrigin());
        dir = dir / len;
        const juce::Point<float> normal (-dir.y, dir.x);
        // Half the width, tapering to 8% of itself: a reed 5 units wide has 2.5 on each side at
        // the foot and 0.2 at the tip.
        const auto w = reed.width * 0.5f * (1.0f - t * 0.92f);
        left.push_back (p + normal * w);
        right.push_back (p - normal * w);
    }

    return Raster::outlineBetween (left, right);
}

juce::Path PondScene::cattailPath (const Reed& reed) const
{
    const auto at = 0.72f;
    // Squaring the fraction for the sideways part approximates the blade's bend. With height 200
    // and lean 0.2 the head is centred 20.7 units across and 144 up.
    const auto centre = reed.base + juce::Point<float> (reed.lean * reed.height * at * at, -reed.height * at);
    juce::Path head;
    // Built around the origin so that the rotation turns the head about its own centre before it
    // is moved to the stem.
    head.addRoundedRectangle (-reed.width * 1.35f, -13.0f, reed.width * 2.7f, 26.0f, reed.width * 1.3f);
    head.applyTransform (juce::AffineTransform::rotation (reed.lean * 0.9f).translated (centre));
    return head;
}

// Paints all reflections on one layer before any standing reed, so no reflection can cover a reed.
// Within each layer the order set by the constructor puts nearer reeds on top.
void PondScene::paintReeds (Canvas& canvas) const
{
    // Reflections first: each reed mirrored about the water at its own foot, broken by ripples.
    auto reflections = Raster::layerLike (canvas);
    {
        auto g = reflections.graphics();

        for (const auto& reed : reeds)
        {
            // The pivot is the reed's own foot, so image and reed meet there: a point 100 units up
            // appears 85 down.
            const auto mirror = juce::AffineTransform::scale (1.0f, -0.85f, reed.base.x, reed.base.y);
            g->setColour (juce::Colour (0xff050303).withAlpha (0.55f));
            g->fillPath (reedPath (reed), mirror);

            if (reed.cattail)
                g->fillPath (cattailPath (reed), mirror);
        }
    }
    Raster::forEachPixel (reflections,
                          [] (juce::Point<float> p, juce::PixelARGB& pixel)
                          {
                              // Fade with the water's ripples: every few rows a little lighter.
                              const auto ripple =
                                  0.75f + 0.25f * std::sin (p.y * 1.7f + std::sin (p.x * 0.21f) * 2.0f);
                              pixel.multiplyAlpha (ripple);
                          });
    Raster::blur (reflections.image, 0.8f * reflections.scaleX);
    Raster::composite (canvas, reflections);

    auto layer = Raster::layerLike (canvas);
    {
        auto g = layer.graphics();

        for (const auto& reed : reeds)
        {
            const auto blade = reedPath (reed);
            g->setColour (reedDark);
            g->fillPath (blade);

            // Moonlight on the edge that faces the moon.
            g->saveState();
            g->reduceClipRegion (blade);
            g->setColour (reedRim.withAlpha (0.45f));
            // Inside the blade's clip, a copy shifted left and slightly up lights the left part.
            // The dark copy below, shifted right, covers most of it again. On an upright reed 4
            // units wide, light covers 1.8 units at the foot and the dark fill leaves 1.4. The
            // shifts do not shrink with the taper, so the light dies out further up.
            g->fillPath (blade, juce::AffineTransform::translation (reed.width * 0.55f, 0.6f).inverted());
            g->restoreState();

            g->saveState();
            g->reduceClipRegion (blade);
            g->setColour (reedDark);
            g->fillPath (blade, juce::AffineTransform::translation (-reed.width * 0.35f, 0.0f).inverted());
            g->restoreState();

            // The head is painted after its blade so that it hides the stem running behind it.
            if (reed.cattail)
            {
                const auto head = cattailPath (reed);
                const auto bounds = head.getBounds();
                juce::ColourGradient brown (juce::Colour (0xff6a4a2c), bounds.getX(), bounds.getY(),
                                            juce::Colour (0xff1e140c), bounds.getRight(), bounds.getCentreY(),
                                            false);
                g->setGradientFill (brown);
                g->fillPath (head);
            }
        }
    }
    Raster::composite (canvas, layer);
}

// Runs down the left side, along the front and up the right side, closing with a straight back
// edge 70 units above the pedal's bottom. The front sags about 2 units below waterY in the middle
// and ends 1 to 2 above it, so the bank meets the water in a shallow curve.
juce::Path PondScene::bankPath() const
{
    // A low spit of bank under the pedal, reaching a little beyond it on both sides.
    const auto& p = geo.pedal;
    const auto back = p.getBottom() - 70.0f;
    juce::Path bank;
    bank.startNewSubPath (p.getX() + 12.0f, back);
    bank.cubicTo (p.getX() - 6.0f, back + 22.0f, p.getX() - 34.0f, waterY - 22.0f, p.getX() - 30.0f,
                  waterY - 2.0f);
    bank.cubicTo (p.getX() + 30.0f, waterY + 3.5f, p.getRight() - 30.0f, waterY + 3.0f, p.getRight() + 28.0f,
                  waterY - 1.0f);
    bank.cubicTo (p.getRight() + 32.0f, waterY - 24.0f, p.getRight() + 4.0f, back + 20.0f,
                  p.getRight() - 12.0f, back);
    bank.closeSubPath();
    return bank;
}

// Expects a layer that holds nothing else yet: the mottling pass changes every pixel that is not
// fully transparent, so anything painted earlier would be mottled too.
void PondScene::paintBank (Canvas& layer) const
{
    const auto bank = bankPath();
    const auto bounds = bank.getBounds();
    {
        auto g = layer.graphics();
        juce::ColourGradient soil (juce::Colour (0xff241c12), bounds.getX(), bounds.getY(), earth,
                                   bounds.getRight(), bounds.getBottom(), false);
        g->setGradientFill (soil);
        g->fillPath (bank);
    }

    // Moss and soil, mottled; then grass along the water's edge.
    Raster::forEachPixel (
        layer,
        [&] (juce::Point<float> p, juce::PixelARGB& pixel)
        {
            if (pixel.getAlpha() == 0)
                return;

            const auto mottle = Raster::fractalNoise (p.x * 0.08f, p.y * 0.08f, 4, 55);
            const auto grain = Raster::noise (p.x * 0.9f, p.y * 0.9f, 56) * 0.06f;
            // Only positive noise grows moss. A mottle of 0.25 gives 0.5 here, hence 30% moss, and
            // brightens the pixel by about 4% before grain.
            const auto mossy = Raster::smoothstep (0.0f, 0.5f, mottle);
            // Blending works on the plain colour, so the pixel is unpremultiplied here and
            // premultiplied again once it is stored.
            auto c = juce::Colour (pixel.getUnpremultiplied()).interpolatedWith (moss, mossy * 0.6f);
            c = c.withMultipliedBrightness (1.0f + grain + 0.15f * mottle);
            pixel.set (c.getPixelARGB());
            pixel.premultiply();
        });

    auto g = layer.graphics();
    g->reduceClipRegion (juce::Path (
        [&]
        {
            juce::Path clip;
            clip.addRectangle (0.0f, 0.0f, (float) geo.designWidth, (float) geo.designHeight);
            return clip;
        }()));

    for (auto i = 0; i < 260; ++i)
    {
        // Blades on the bank's rim, leaning away from the pedal.
        const auto t = rand01 (i, 61);
        const auto onLeft = i % 2 == 0;
        const auto x =
            onLeft ? geo.pedal.getX() - 40.0f + 50.0f * t : geo.pedal.getRight() - 10.0f + 50.0f * t;
        // The possible height above the water grows with distance from the pedal, up to 55 units
        // at the outer end, and the power keeps most blades low. At the outer left end a random
        // 0.5 puts the root 16.8 units above waterY.
        const auto y = waterY - 1.0f - 55.0f * std::pow (rand01 (i, 62), 1.8f) * (onLeft ? (1.0f - t) : t);

        // Candidates rooted off the bank are dropped, so 260 is an upper limit, not the number of
        // blades drawn.
        if (! bank.contains (x, y + 1.0f))
            continue;

        const auto length = 4.0f + 9.0f * rand01 (i, 63);
        const auto lean = (onLeft ? -1.0f : 1.0f) * (0.2f + 0.6f * rand01 (i, 64));
        juce::Path blade;
        // The outline goes up one side and back down the other, 1.4 units wide at the root and
        // meeting in a point at the tip.
        blade.startNewSubPath (x - 0.7f, y);
        blade.quadraticTo (x + lean * length * 0.3f, y - length * 0.6f, x + lean * length, y - length);
        blade.quadraticTo (x + lean * length * 0.3f + 0.4f, y - length * 0.55f, x + 0.7f, y);
        blade.closeSubPath();
        const auto lit = rand01 (i, 65);
        g->setColour (juce::Colour (0xff2c2a14).interpolatedWith (juce::Colour (0xff6a6238), lit * 0.7f));
        g->fillPath (blade);
    }

    // Pebbles at the water's edge, catching the moon on their upper left.
    for (auto i = 0; i < 18; ++i)
    {
        const auto onLeft = i % 2 == 0;
        const auto t = rand01 (i, 71);
        const auto x =
            onLeft ? geo.pedal.getX() - 34.0f + 34.0f * t : geo.pedal.getRight() + 2.0f + 30.0f * t;
        const auto y = waterY - 3.0f - 16.0f * rand01 (i, 72);

        if (! bank.contains (x, y))
            continue;

        const auto r = 1.5f + 2.5f * rand01 (i, 73);
        // Wider than tall, as a round stone looks from above at a slant: r = 2.5 gives 6 by 4
        // units.
        const auto stone = juce::Rectangle<float> (r * 2.4f, r * 1.6f).withCentre ({ x, y });
        juce::ColourGradient shade (juce::Colour (0xff8a7a64), stone.getX(), stone.getY(),
                                    juce::Colour (0xff231d16), stone.getRight(), stone.getBottom(), false);
        g->setGradientFill (shade);
        g->fillEllipse (stone);
    }
}

// Fills a layer row by row from the standing image, then softens it and lays it over the water.
// Rows and columns are converted with the canvas's scale, so the standing image must have the same
// density and origin.
void PondScene::paintReflection (Canvas& canvas, const Canvas& standing) const
{
    // We look down onto the water, so it shows the pedal's lower part foreshortened: each row below
    // the waterline mirrors a row further above it, broken sideways by ripples, darker with depth.
    constexpr float foreshortening = 1.7f;
    constexpr float reach = 40.0f;
    auto mirrored = Raster::layerLike (canvas);
    {
        const juce::Image::BitmapData source (standing.image, juce::Image::BitmapData::readOnly);
        // Rows with nothing to mirror are skipped without being written, so this relies on the new
        // layer starting out transparent.
        const juce::Image::BitmapData target (mirrored.image, juce::Image::BitmapData::writeOnly);

        for (auto y = 0; y < mirrored.image.getHeight(); ++y)
        {
            // The half pixel measures from the pixel's centre, which keeps the waterline in the
            // same place at different densities.
            const auto designY = ((float) y + 0.5f) / canvas.scaleY;
            const auto below = designY - waterY;

            if (below < 0.0f)
                continue;

            // Fades out completely 40 units below the waterline. At 10 units it is 0.75, for a
            // final alpha factor of 0.675.
            const auto fade = juce::jlimit (0.0f, 1.0f, 1.0f - below / reach);
            // A row 10 units below the waterline shows what stands 18 above it; at the full reach
            // of 40 it shows 69 above.
            const auto sourceY = (int) std::floor ((waterY - 1.0f - below * foreshortening) * canvas.scaleY);

            if (sourceY < 0 || sourceY >= standing.image.getHeight())
                continue;

            for (auto x = 0; x < mirrored.image.getWidth(); ++x)
            {
                const auto designX = ((float) x + 0.5f) / canvas.scaleX;
                // The sideways shift grows from 0.8 units at the waterline to 3.2 at the full
                // reach. The inner sine varies it across the width, so the image does not slide in
                // rigid rows.
                const auto ripple =
                    std::sin (below * 1.1f + std::sin (designX * 0.045f) * 1.8f) * (0.8f + below * 0.06f);
                // Ripples that reach past the side of the image repeat its edge pixel instead of
                // reading outside it.
                const auto sx = juce::jlimit (0, standing.image.getWidth() - 1,
                                              x + (int) std::round (ripple * canvas.scaleX));
                // The cast requires both images to store four-byte ARGB pixels.
                const auto pixel =
                    *reinterpret_cast<const juce::PixelARGB*> (source.getPixelPointer (sx, sourceY));
                const auto band = 0.78f + 0.22f * std::sin (below * 2.6f + designX * 0.02f);
                // Brightness and alpha are changed on the unpremultiplied colour, so that fading
                // does not darken it a second time; the result is premultiplied again for the
                // layer.
                auto c = juce::Colour (pixel.getUnpremultiplied());
                c = c.withMultipliedBrightness (0.85f * band).withMultipliedAlpha (0.9f * fade);
                auto out = c.getPixelARGB();
                out.premultiply();
                *reinterpret_cast<juce::PixelARGB*> (target.getPixelPointer (x, y)) = out;
            }
        }
    }
    Raster::blur (mirrored.image, 0.6f * mirrored.scaleX);
    Raster::composite (canvas, mirrored);
}
