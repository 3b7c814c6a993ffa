#include "LeverArt.h"

#include "Raster.h"

namespace
{
const Material& brassMaterial()
{
    static const Material brass{ juce::Colour (0xff2c1905),
                                 juce::Colour (0xffab7d31),
                                 juce::Colour (0xfffbe3a2),
                                 juce::Colour (0xfffffaea),
                                 30.0f,
                                 0.95f,
                                 4.0f,
                                 1.9f,
                                 0.22f };
    return brass;
}

struct NeckPoint
{
    juce::Point<float> at;
    float halfWidth;
};

// A smooth tube through points with a half width at each: the outline of both sides.
juce::Path tube (const std::vector<NeckPoint>& spine, int stepsPerSegment)
{
    std::vector<juce::Point<float>> left, right;
    const auto count = (int) spine.size();

    const auto sample = [&] (int i, float t)
    {
        // Catmull-Rom through the spine for position, linear for width.
        const auto& p0 = spine[(size_t) juce::jmax (0, i - 1)].at;
        const auto& p1 = spine[(size_t) i].at;
        const auto& p2 = spine[(size_t) juce::jmin (count - 1, i + 1)].at;
        const auto& p3 = spine[(size_t) juce::jmin (count - 1, i + 2)].at;
        const auto t2 = t * t, t3 = t2 * t;
        const auto point = (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
                            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
                           0.5f;
        const auto w =
            spine[(size_t) i].halfWidth +
            (spine[(size_t) juce::jmin (count - 1, i + 1)].halfWidth - spine[(size_t) i].halfWidth) * t;
        return std::make_pair (point, w);
    };

    std::vector<std::pair<juce::Point<float>, float>> samples;

    for (auto i = 0; i < count - 1; ++i)
        for (auto s = 0; s < stepsPerSegment; ++s)
            samples.push_back (sample (i, (float) s / (float) stepsPerSegment));

    samples.emplace_back (spine.back().at, spine.back().halfWidth);

    for (size_t i = 0; i < samples.size(); ++i)
    {
        const auto& prev = samples[i == 0 ? 0 : i - 1].first;
        const auto& next = samples[juce::jmin (samples.size() - 1, i + 1)].first;
        auto dir = next - prev;
        dir /= juce::jmax (0.0001f, dir.getDistanceFromOrigin());
        const juce::Point<float> normal (-dir.y, dir.x);
        left.push_back (samples[i].first + normal * samples[i].second);
        right.push_back (samples[i].first - normal * samples[i].second);
    }

    return Raster::outlineBetween (left, right);
}
} // namespace

LeverArt::LeverArt (const FaceGeometry& geometry)
    : geo (geometry)
    , axis (geometry.leverPivot.x)
    , stemTop (geometry.leverPivot.y - geometry.slotOuter - 6.0f)
    , headCentre (geometry.leverPivot.x + 16.5f, geometry.lever.getY() + 16.5f)
{
}

juce::Path LeverArt::neck() const
{
    const auto hw = geo.stalkHalfWidth;
    const auto bottom = geo.lever.getBottom() + 2.0f;
    const auto h = headCentre;

    // Straight and exactly stem-wide through the slot, then the heron's S: back, then forward
    // into the head.
    std::vector<NeckPoint> spine{
        { { axis, stemTop }, hw },
        { { axis - 0.6f, stemTop - 12.0f }, hw * 0.93f },
        { { axis - 3.2f, stemTop - 26.0f }, hw * 0.82f },
        { { axis - 2.8f, stemTop - 40.0f }, hw * 0.75f },
        { { h.x - 14.0f, h.y + 13.0f }, hw * 0.76f },
        { { h.x - 8.0f, h.y + 6.0f }, hw * 0.86f },
        { { h.x - 3.0f, h.y + 2.0f }, hw * 0.92f },
    };

    auto path = tube (spine, 14);
    // The stem's straight part as an exact rectangle, so its edges are where the bristles expect.
    path.addRectangle (axis - hw, stemTop - 0.5f, 2.0f * hw, bottom - stemTop + 0.5f);
    return path;
}

juce::Path LeverArt::head() const
{
    juce::Path path;
    path.addEllipse (-15.0f, -9.5f, 30.0f, 19.0f);
    // The nape, rounding the head into the neck.
    path.addEllipse (-16.0f, -5.0f, 16.0f, 17.0f);
    path.applyTransform (juce::AffineTransform::rotation (0.14f).translated (headCentre));
    return path;
}

juce::Path LeverArt::beak() const
{
    // A long dagger bill.
    const auto tip = beakTip();
    const auto base = headCentre + juce::Point<float> (9.0f, 1.0f);
    juce::Path path;
    path.startNewSubPath (base.x - 2.0f, base.y - 7.0f);
    path.cubicTo (base.x + 14.0f, base.y - 6.5f, tip.x - 22.0f, tip.y - 4.5f, tip.x, tip.y);
    path.cubicTo (tip.x - 20.0f, tip.y + 1.2f, base.x + 12.0f, base.y + 7.0f, base.x - 3.0f, base.y + 7.0f);
    path.closeSubPath();
    return path;
}

juce::Point<float> LeverArt::beakTip() const
{
    return { geo.lever.getRight() - 2.5f, headCentre.y + 9.0f };
}

juce::Path LeverArt::crest() const
{
    // Two plumes trailing from the back of the head.
    const auto plume = [] (juce::Point<float> from, juce::Point<float> to, float width)
    {
        juce::Path p;
        const auto mid = (from + to) * 0.5f + juce::Point<float> (0.0f, -1.0f);
        p.startNewSubPath (from.x, from.y - width);
        p.quadraticTo (mid.x, mid.y - width * 0.4f, to.x, to.y);
        p.quadraticTo (mid.x, mid.y + width * 0.5f, from.x, from.y + width);
        p.closeSubPath();
        return p;
    };

    juce::Path path;
    path.addPath (plume (headCentre + juce::Point<float> (-11.0f, -4.5f),
                         headCentre + juce::Point<float> (-35.0f, 1.5f), 2.4f));
    path.addPath (plume (headCentre + juce::Point<float> (-11.0f, -1.5f),
                         headCentre + juce::Point<float> (-28.0f, 7.0f), 1.8f));
    return path;
}

juce::Path LeverArt::silhouette() const
{
    return Raster::unionOf ({ neck(), head(), beak(), crest() });
}

juce::Path LeverArt::grooves() const
{
    juce::Path lines;
    const auto stroke = [&lines] (const juce::Path& p, float width)
    {
        juce::Path s;
        juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (s, p);
        lines.addPath (s);
    };

    // The gape of the bill, from under the eye to near the tip.
    const auto tip = beakTip();
    juce::Path gape;
    gape.startNewSubPath (headCentre + juce::Point<float> (7.0f, 3.0f));
    gape.quadraticTo (tip.x - 26.0f, tip.y - 2.2f, tip.x - 5.0f, tip.y - 0.4f);
    stroke (gape, 0.8f);

    // The eye in its socket, and the dark stripe that runs back from it to the crest.
    juce::Path socket;
    socket.addEllipse (eye().expanded (0.8f));
    lines.addPath (socket);
    juce::Path stripe;
    stripe.startNewSubPath (eye().getCentre() + juce::Point<float> (-1.5f, 0.3f));
    stripe.quadraticTo (headCentre.x - 1.0f, headCentre.y - 1.5f, headCentre.x - 5.0f, headCentre.y - 2.8f);
    stroke (stripe, 0.9f);

    // The line down the front of the neck, and a collar where the neck meets the stem.
    juce::Path throat;
    throat.startNewSubPath (headCentre + juce::Point<float> (-4.0f, 9.0f));
    throat.cubicTo (axis + 2.0f, headCentre.y + 18.0f, axis + 1.0f, stemTop - 30.0f, axis + 3.5f,
                    stemTop - 8.0f);
    stroke (throat, 0.45f);

    juce::Path collar;
    collar.startNewSubPath (axis - geo.stalkHalfWidth + 1.0f, stemTop + 1.0f);
    collar.quadraticTo (axis, stemTop + 3.0f, axis + geo.stalkHalfWidth - 1.0f, stemTop + 1.0f);
    stroke (collar, 1.0f);
    return lines;
}

juce::Rectangle<float> LeverArt::eye() const
{
    return juce::Rectangle<float> (3.8f, 3.8f).withCentre (headCentre + juce::Point<float> (3.5f, -2.5f));
}

Canvas LeverArt::render (float density) const
{
    Canvas canvas (geo.lever, density);
    Raster::emboss (canvas, silhouette(), grooves(), brass(), 0.3f);

    // Patina darkens the plumes; the eye is a bead of dark glass.
    auto g = canvas.graphics();
    g->setColour (juce::Colour (0xff1e1004).withAlpha (0.6f));
    g->fillPath (crest());
    const auto e = eye();
    g->setColour (juce::Colour (0xff100803));
    g->fillEllipse (e);
    g->setColour (juce::Colour (0xffe0a040).withAlpha (0.7f));
    g->drawEllipse (e.reduced (0.3f), 0.5f);
    g->setColour (juce::Colours::white.withAlpha (0.85f));
    g->fillEllipse (e.getX() + 0.7f, e.getY() + 0.6f, 1.1f, 1.1f);
    return canvas;
}

Canvas LeverArt::renderClip (float density, float lipOverlap) const
{
    Canvas canvas (geo.leverClip, density);

    // Hidden: the pedal's face within the slot's outer radius, except the opening itself (grown a
    // little under the front lip, whose own picture covers the lever's foot).
    const auto coverage = [&] (juce::Point<float> p)
    {
        const auto r = p.getDistanceFrom (geo.leverPivot);
        const auto beyondSlot = Raster::smoothstep (geo.slotOuter + 3.0f, geo.slotOuter + 5.0f, r);
        const auto d = geo.slotDistance (p);
        const auto inOpening = 1.0f - Raster::smoothstep (lipOverlap - 0.6f, lipOverlap + 0.6f, d);
        // Behind the opening (further from the pivot than the slot's middle) the lever stands in front of the
        // bezel. The stem reaches its own half width past the ends of the swing.
        const auto angle = std::atan2 (p.x - geo.leverPivot.x, geo.leverPivot.y - p.y);
        const auto reach = (geo.stalkHalfWidth + 2.0f) / juce::jmax (1.0f, r);
        const auto withinEnds = angle >= geo.slotStart - reach && angle <= geo.slotEnd + reach ? 1.0f : 0.0f;
        const auto behind =
            withinEnds * Raster::smoothstep (geo.slotCentreRadius() - 1.0f, geo.slotCentreRadius(), r);
        return juce::jmax (beyondSlot, inOpening, behind);
    };

    Raster::forEachPixel (canvas,
                          [&] (juce::Point<float> p, juce::PixelARGB& pixel)
                          {
                              // Supersample the edge for a clean line.
                              auto sum = 0.0f;
                              const auto step = 0.25f / canvas.scaleX;

                              for (auto sy = -1.5f; sy <= 1.5f; sy += 1.0f)
                                  for (auto sx = -1.5f; sx <= 1.5f; sx += 1.0f)
                                      sum += coverage (p + juce::Point<float> (sx * step, sy * step));

                              const auto a =
                                  (juce::uint8) juce::jlimit (0, 255, (int) (sum / 16.0f * 255.0f + 0.5f));
                              pixel.setARGB (a, a, a, a);
                          });

    return canvas;
}

const Material& LeverArt::brass()
{
    return brassMaterial();
}
