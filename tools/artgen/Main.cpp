// quenby-artgen: draws the face's pictures from vector graphics and writes them where the build
// embeds them. Usage: quenby-artgen [repository root]

#include "ArtFonts.h"
#include "BristleArt.h"
#include "FaceGeometry.h"
#include "FacePreview.h"
#include "IconArt.h"
#include "LeverArt.h"
#include "LogoArt.h"
#include "PanelArt.h"
#include "Raster.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <map>

namespace
{
/** Collects the files it writes and the PNG bytes of the embedded ones, for the face picture. */
class Writer
{
public:
    explicit Writer (juce::File rootToUse)
        : root (std::move (rootToUse))
    {
    }

    bool write (const juce::String& relativePath, const juce::Image& image)
    {
        const auto file = root.getChildFile (relativePath);
        juce::String error;

        if (! Raster::writePng (image, file, error))
        {
            std::cerr << "quenby-artgen: " << error << "\n";
            return false;
        }

        // "art/panel@2x.png" is embedded as panel2x_png.
        const auto identifier = file.getFileName().replace ("@", "").replace (".", "_");
        file.loadFileAsData (encoded[identifier]);
        std::cout << "  " << relativePath << "  " << image.getWidth() << " x " << image.getHeight() << "\n";
        return true;
    }

    juce::File root;
    std::map<juce::String, juce::MemoryBlock> encoded;
};

juce::String densityName (int density)
{
    return "@" + juce::String (density) + "x.png";
}

/** The part of a full-design render under rect, with alpha from coverage. */
juce::Image cut (const Canvas& full, juce::Rectangle<float> rect,
                 const std::function<float (juce::Point<float>)>& coverage)
{
    const auto pixels = (rect * full.density).toNearestInt();
    auto piece = full.image.getClippedImage (pixels).convertedToFormat (juce::Image::ARGB);
    Canvas wrapped (rect, full.density);
    wrapped.image = piece;
    Raster::maskBy (wrapped, coverage);
    return wrapped.image;
}

/** Fades from nothing at the rect's border (its outermost pixels are transparent) to full strength
    3.5 design pixels in, so a piece laid over the panel leaves no edge even when it is drawn between
    pixels. */
std::function<float (juce::Point<float>)> featheredInside (juce::Rectangle<float> rect)
{
    return [rect] (juce::Point<float> p)
    {
        const auto inset =
            juce::jmin (p.x - rect.getX(), rect.getRight() - p.x, p.y - rect.getY(), rect.getBottom() - p.y);
        return Raster::smoothstep (0.5f, 3.5f, inset);
    };
}

/** Largest difference of any channel between two renders within the feathered border of rect:
    where a piece fades out it must show the same pixels as the panel. */
int borderDifference (const Canvas& a, const Canvas& b, juce::Rectangle<float> rect)
{
    const auto pixels = (rect * a.density).toNearestInt();
    const auto border = (int) std::ceil (3.5f * a.density);
    auto worst = 0;

    for (auto y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (auto x = pixels.getX(); x < pixels.getRight(); ++x)
        {
            const auto inset = juce::jmin (x - pixels.getX(), pixels.getRight() - 1 - x, y - pixels.getY(),
                                           pixels.getBottom() - 1 - y);

            if (inset >= border)
                continue;

            const auto p = a.image.getPixelAt (x, y);
            const auto q = b.image.getPixelAt (x, y);
            worst = juce::jmax (worst, std::abs (p.getRed() - q.getRed()),
                                std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()));
        }

    return worst;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui; // typefaces and image formats

    const auto root = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                               : juce::File::getCurrentWorkingDirectory();
    const auto manifestFile = root.getChildFile ("art/art.json");

    FaceGeometry geo;
    ArtFonts fonts;
    juce::String error;

    if (! geo.load (manifestFile, error) || ! fonts.load (error))
    {
        std::cerr << "quenby-artgen: " << error << "\n";
        return 1;
    }

    Writer out (root);
    PanelArt panel (geo, fonts);
    LeverArt lever (geo);
    BristleArt bristles (geo);
    auto ok = true;

    for (const auto density : { 1, 2 })
    {
        const auto d = (float) density;
        const auto name = densityName (density);
        std::cout << "drawing " << density << "x\n";

        const auto base = panel.render (d, {});
        const auto lit = panel.render (d, { true, false });
        const auto pressed = panel.render (d, { false, true });

        for (const auto& [label, render, rect] :
             { std::make_tuple ("lamp", &lit, geo.lamp),
               std::make_tuple ("footswitchDown", &pressed, geo.footswitchDown) })
        {
            const auto seam = borderDifference (base, *render, rect);

            if (seam > 2)
            {
                std::cerr << "quenby-artgen: " << label
                          << " changes the panel within 3 pixels of its rect's edge (" << seam
                          << " levels); it would show a seam\n";
                ok = false;
            }
        }

        ok = out.write ("art/panel" + name, base.image) && ok;
        ok = out.write ("art/lamp" + name, cut (lit, geo.lamp, featheredInside (geo.lamp))) && ok;
        ok = out.write ("art/footswitchDown" + name,
                        cut (pressed, geo.footswitchDown, featheredInside (geo.footswitchDown))) &&
             ok;
        ok = out.write ("art/slotFront" + name,
                        cut (base, geo.slotFront,
                             [&] (juce::Point<float> p) { return panel.frontLipCoverage (p); })) &&
             ok;
        ok = out.write ("art/lever" + name, lever.render (d).image) && ok;
        ok = out.write ("art/leverClip" + name, lever.renderClip (d, 2.0f).image) && ok;
        ok = out.write ("art/quenbyBrush" + name, bristles.renderBristles (d).image) && ok;
        ok = out.write ("art/quenbyBrushMask" + name, bristles.renderMask (d).image) && ok;
    }

    for (const auto density : { 1, 2, 3 })
        ok = out.write ("common/art/logo" + densityName (density), LogoArt::render ((float) density).image) &&
             ok;

    const IconArt icon (lever);

    for (const auto size : { 16, 32, 48, 64, 128, 256 })
        ok = out.write ("art/icon/quenby-" + juce::String (size) + ".png", icon.render (size)) && ok;

    if (! ok)
        return 1;

    const auto manifestText = manifestFile.loadFileAsString();

    for (const auto density : { 1, 2 })
        ok = out.write ("docs/face" + densityName (density),
                        FacePreview::render (geo, out.encoded, manifestText, (float) density)) &&
             ok;

    return ok ? 0 : 1;
}
