/*
 * Assembles a picture of the whole face from encoded images held in memory. It presents them and
 * the manifest text to the art store as a resource table, then paints the pieces from back to
 * front at their manifest rectangles, scaled by density. The bristles are painted twice, before
 * and after the lever, so that the stem appears to rise from among them.
 */
#include "FacePreview.h"

#include "Raster.h"

#include "kt/art/ArtStore.h"
#include "kt/art/KitArt.h"

juce::Image FacePreview::render (const FaceGeometry& geo,
                                 const std::map<juce::String, juce::MemoryBlock>& encoded,
                                 const juce::String& manifestText, float density)
{
    // table holds pointers into the strings kept by names, and source points to table and captures
    // manifest and encoded by reference. All of them have to stay alive and unchanged while the
    // store may still ask for resources.
    std::vector<juce::String> names;
    std::vector<const char*> table;
    const auto manifest = manifestText.toStdString();

    for (const auto& entry : encoded)
        names.push_back (entry.first);

    names.push_back ("art_json");

    for (const auto& name : names)
        table.push_back (name.toRawUTF8());

    kt::ArtSource source;
    source.resourceNames = table.data();
    source.resourceCount = (int) table.size();
    // The manifest is served from the string under its own name; other names are looked up among
    // the encoded images, and an unknown one gives null with size 0.
    source.getResource = [&] (const char* name, int& size) -> const char*
    {
        const juce::String wanted (name);

        if (wanted == "art_json")
        {
            size = (int) manifest.size();
            return manifest.data();
        }

        const auto found = encoded.find (wanted);
        size = found != encoded.end() ? (int) found->second.getSize() : 0;
        return found != encoded.end() ? static_cast<const char*> (found->second.getData()) : nullptr;
    };

    kt::ArtStore store (source);
    kt::KitArt art (store);
    art.scale = density;

    juce::Image face (juce::Image::RGB, (int) std::round ((float) geo.designWidth * density),
                      (int) std::round ((float) geo.designHeight * density), true, juce::SoftwareImageType());
    juce::Graphics g (face);
    const auto d = art.displayScale (g);
    // Manifest rectangles are in design pixels and the graphics context has no transform, so they
    // are scaled here: at density 2 an x of 10 becomes 20.
    const auto place = [&] (const char* name) { return art.manifest.rect (name, {}) * density; };
    // A name without a piece is skipped and leaves a gap in the picture.
    const auto draw = [&] (const char* name)
    {
        if (auto* piece = art.piece (name))
            piece->draw (g, place (name), d, juce::RectanglePlacement::stretchToFit);
    };

    art.panel->draw (g, face.getBounds().toFloat(), d, juce::RectanglePlacement::stretchToFit);
    draw ("lamp");
    draw ("footswitchDown");

    // The bristles as they lie at rest: the bristle picture inside the mask's shape.
    const auto bristlesInSlot = [&] (float radiusLimit)
    {
        // The pixels are edited in place as PixelARGB below, so the image must be in ARGB format
        // whatever the store hands out.
        auto bristles = art.piece ("quenbyBrush")->image (d).convertedToFormat (juce::Image::ARGB);
        const auto mask = art.piece ("quenbyBrushMask")->image (d);
        const auto area = place ("quenbyBrush");
        const juce::Image::BitmapData b (bristles, juce::Image::BitmapData::readWrite);

        for (auto y = 0; y < bristles.getHeight(); ++y)
            for (auto x = 0; x < bristles.getWidth(); ++x)
            {
                // Converts the pixel's centre to design space, because radiusLimit and the pivot
                // are in design pixels.
                const juce::Point<float> design (
                    geo.bristles.getX() +
                        ((float) x + 0.5f) * geo.bristles.getWidth() / (float) bristles.getWidth(),
                    geo.bristles.getY() +
                        ((float) y + 0.5f) * geo.bristles.getHeight() / (float) bristles.getHeight());
                const auto near = design.getDistanceFrom (geo.leverPivot) < radiusLimit ? 1.0f : 0.0f;
                // The mask is read at the same x and y, which relies on both pictures having the
                // same pixel size. Its alpha scales the bristle's: 128 within the limit leaves
                // about half, and beyond the limit nothing is left.
                const auto m = mask.getPixelAt (x, y).getAlpha();
                reinterpret_cast<juce::PixelARGB*> (b.getPixelPointer (x, y))
                    ->multiplyAlpha ((float) m / 255.0f * near);
            }

        g.drawImage (bristles, area, juce::RectanglePlacement::stretchToFit);
    };
    // A limit far larger than the face, so the radius cuts nothing and the mask alone shapes this
    // first layer.
    bristlesInSlot (1.0e6f);

    {
        // Confines the clip to the lever; without it the bristles and logo painted afterwards
        // would be clipped too.
        juce::Graphics::ScopedSaveState saved (g);
        const auto clip = art.piece ("leverClip")->image (d);
        const auto clipArea = place ("leverClip");
        // The clip image is in its own pixels, so it is stretched to its layout rectangle and only
        // then moved there; the other order would scale the offset as well.
        g.reduceClipRegion (clip,
                            juce::AffineTransform::scale (clipArea.getWidth() / (float) clip.getWidth(),
                                                          clipArea.getHeight() / (float) clip.getHeight())
                                .translated (clipArea.getX(), clipArea.getY()));
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        draw ("lever");
    }

    // In the editor the bristles lie over the stem's foot; at rest that is these bristles again,
    // below the height the stem comes out of them.
    bristlesInSlot (geo.lipRadius + 3.7f * geo.bristleSize);

    const auto logo = place ("logo");
    art.piece ("logo")->draw (g, logo, d, juce::RectanglePlacement::stretchToFit);
    return face;
}
