/*
 * Checks the art built into the plug-in at three levels. First the embedded table is compared with
 * the files on disk and with the numbers in the manifests. Then ArtRegistration reads the decoded
 * pictures together with the manifest's geometry, at each density, to see that pieces laid over
 * the panel match it and that the lever fits its slot through the whole swing. Last, a bare editor
 * base paints the art in windows of several shapes. The checks go through quenbyArtSource, so they
 * see the same bytes, names and rects as an editor on the embedded art.
 */
#include "EditorHarness.h"
#include "QuenbyArtSource.h"

#include "kt/art/ArtStore.h"
#include "kt/art/KitArt.h"
#include "kt/art/ResourceName.h"
#include "kt/style/Palette.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The embedding names each resource after its file, as the framework's generator does:
// "panel@2x.png" becomes panel2x_png.
juce::String identifierOf (const juce::File& file)
{
    return file.getFileName().removeCharacters ("@").replaceCharacter ('.', '_');
}

// Every file of the plug-in's and the kit's art folders, which the face is drawn from.
juce::Array<juce::File> artFiles()
{
    juce::Array<juce::File> files;
    // The search does not enter subfolders and takes PNG and JSON files only. A file of another
    // kind that gets embedded would upset the count in the test below.
    for (const char* folder : { "art", "common/art" })
        files.addArray (juce::File (QUENBY_SOURCE_DIR)
                            .getChildFile (folder)
                            .findChildFiles (juce::File::findFiles, false, "*.png;*.json"));
    return files;
}

// Returns an invalid image for a name the table lacks, so callers check isValid before they trust
// the size.
juce::Image decode (const char* identifier)
{
    const auto source = quenbyArtSource();
    auto size = 0;
    const auto* bytes = source.getResource (identifier, size);
    return bytes != nullptr ? juce::ImageFileFormat::loadFrom (bytes, (size_t) size) : juce::Image();
}

juce::var parseResource (const char* identifier)
{
    const auto source = quenbyArtSource();
    auto size = 0;
    const auto* bytes = source.getResource (identifier, size);
    return bytes != nullptr ? juce::JSON::parse (juce::String::fromUTF8 (bytes, size)) : juce::var();
}

TEST (EmbeddedArt, CarriesEveryFileOfTheArtFoldersByteForByteUnderItsNameAndNothingElse)
{
    const auto source = quenbyArtSource();
    const auto files = artFiles();
    // With no files found, the loop below would check nothing, so a wrong source folder has to
    // fail here.
    ASSERT_GT (files.size(), 0) << QUENBY_SOURCE_DIR;

    juce::StringArray embedded;
    for (auto i = 0; i < source.resourceCount; ++i)
        embedded.add (source.resourceNames[i]);

    for (const auto& file : files)
    {
        const auto identifier = identifierOf (file);
        SCOPED_TRACE (file.getFullPathName());
        EXPECT_TRUE (embedded.contains (identifier));
        juce::MemoryBlock expected;
        ASSERT_TRUE (file.loadFileAsData (expected));
        auto size = 0;
        const auto* bytes = source.getResource (identifier.toRawUTF8(), size);
        // The test stops here on a missing resource, because the next line reads from the pointer.
        ASSERT_NE (bytes, nullptr);
        EXPECT_EQ (juce::MemoryBlock (bytes, (size_t) size), expected);
    }
    // Each file was found above, so with distinct identifiers equal counts leave no room for an
    // entry that has no file. Two files whose names reduce to one identifier would also show up,
    // as a count that is too small.
    EXPECT_EQ (source.resourceCount, files.size()) << embedded.joinIntoString (" ");
}

TEST (EmbeddedArt, TheLookupAnswersOnlyTheNamesInItsTable)
{
    const auto source = quenbyArtSource();

    // Near misses: a name without its density, one cut short, one in another case, and file names
    // in place of identifiers. A lookup that matched by prefix or ignored case would answer some
    // of them.
    for (const char* name : { "panel_png", "panel1x_pn", "Panel1x_png", "", "art.json", "panel@1x.png" })
    {
        // Starts at a value other than 0, so the check proves that the lookup itself resets the
        // size when it finds nothing.
        auto size = 123;
        EXPECT_EQ (source.getResource (name, size), nullptr) << name;
        EXPECT_EQ (size, 0) << name;
    }

    auto size = 123;
    // A null name has to be answered like an unknown one, not read.
    EXPECT_EQ (source.getResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (EmbeddedArt, EveryImageDecodesAtItsPiecesSizeInTheManifestTimesItsDensityAndOnlyThePanelIsOpaque)
{
    const auto source = quenbyArtSource();
    const kt::ArtStore store (source);
    const auto& manifest = store.getManifest();
    const auto design = manifest.designSize ({ 0, 0 });
    auto images = 0;

    for (auto i = 0; i < source.resourceCount; ++i)
    {
        const auto name = kt::parseResourceName (source.resourceNames[i]);
        // The table also holds JSON files, which have no picture to measure.
        if (name.extension != "png")
            continue;
        SCOPED_TRACE (source.resourceNames[i]);
        ++images;

        // The panel is the whole design; every other piece has a rect of its own name, whose
        // size at a density rounds down to whole pixels.
        const auto isPanel = name.stem == "panel";
        // Stops before the rect is read, since a size check against a fallback rect would only
        // hide the missing name.
        ASSERT_TRUE (isPanel || manifest.hasRect (name.stem));
        const auto rect = isPanel ? juce::Rectangle<float> (0, 0, (float) design.first, (float) design.second)
                                  : manifest.rect (name.stem, {});
        const auto image = decode (source.resourceNames[i]);
        ASSERT_TRUE (image.isValid());
        // A rect 33.5 wide must give 33 pixels at density 1 and 67 at density 2; rounding to
        // nearest would ask for 34 at density 1.
        EXPECT_EQ (image.getWidth(), (int) std::floor (rect.getWidth() * (float) name.scale));
        EXPECT_EQ (image.getHeight(), (int) std::floor (rect.getHeight() * (float) name.scale));
        // The panel is the bottom layer and has to cover everything, so it carries no alpha
        // channel, while the pieces laid over it need one.
        EXPECT_EQ (image.hasAlphaChannel(), ! isPanel);
    }
    // Guards against a pass in which no resource was recognised as a PNG.
    EXPECT_GT (images, 0);
}

TEST (EmbeddedArt, TheKitsManifestHoldsItsDefaults)
{
    const auto common = parseResource ("common_json");

    EXPECT_EQ ((int) common["frames"]["toggle"], 2);
    EXPECT_EQ ((int) common["frames"]["button"], 2);
    EXPECT_EQ ((int) common["frames"]["lamp"], 3);
    EXPECT_EQ ((int) common["frames"]["selector"], 3);
    // Ten digits, four signs, a space and 26 letters make 41 characters, the frame count that the
    // glyph sheet's description states in the next test.
    EXPECT_EQ (common["glyphs"]["order"].toString(), "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ ((double) common["knob"]["startDegrees"], -150.0);
    EXPECT_EQ ((double) common["knob"]["endDegrees"], 150.0);
}

TEST (EmbeddedArt, TheGlyphSheetDescriptionMatchesTheKitsGlyphOrder)
{
    const auto charset = parseResource ("charset_json");
    const auto sheet = charset["sheet"];
    const auto piece = sheet["pieces"][0];

    EXPECT_EQ (sheet["title"].toString(), "the character set");
    ASSERT_EQ (sheet["pieces"].size(), 1);
    EXPECT_EQ (piece["name"].toString(), "glyphs");
    EXPECT_DOUBLE_EQ ((double) piece["aspect"], 0.62);
    EXPECT_EQ ((int) piece["mm"], 18);
    EXPECT_EQ ((int) piece["frames"], 41);
    // Compared with the kit's manifest and not with a literal, so the two descriptions cannot
    // drift apart unnoticed.
    EXPECT_EQ (piece["chars"].toString(), parseResource ("common_json")["glyphs"]["order"].toString());
    EXPECT_TRUE (piece["note"].isString());
}

TEST (EmbeddedArt, ThePluginsManifestPlacesEveryPieceTheFaceDrawsWhereTheFaceNeedsIt)
{
    const kt::ArtStore store (quenbyArtSource());
    const auto& manifest = store.getManifest();
    const auto design = manifest.designSize ({ 0, 0 });
    ASSERT_EQ (design, std::make_pair (560, 600)) << "the panel's size";
    const juce::Rectangle<float> whole (0, 0, (float) design.first, (float) design.second);

    for (const char* name : { "pedal", "lever", "leverArea", "leverClip", "slotFront", "lamp",
                              "footswitchDown", "footswitch", "logo", "quenbyBrush", "quenbyBrushMask" })
    {
        SCOPED_TRACE (name);
        ASSERT_TRUE (manifest.hasRect (name));
        const auto rect = manifest.rect (name, {});
        EXPECT_FALSE (rect.isEmpty());
        EXPECT_TRUE (whole.contains (rect)) << rect.toString();
    }
    // These need only exist: their fields hold a point, angles and lengths, not an area on the
    // face, so the size and containment checks above would mean nothing for them.
    for (const char* name : { "leverPivot", "leverSwing", "quenbyStalk" })
        EXPECT_TRUE (manifest.hasRect (name)) << name;

    const auto rect = [&] (const char* name) { return manifest.rect (name, {}); };
    // Drawn images sit exactly where their controls take clicks; the mask covers its brush.
    EXPECT_EQ (rect ("footswitchDown"), rect ("footswitch"));
    EXPECT_EQ (rect ("leverClip"), rect ("leverArea"));
    EXPECT_EQ (rect ("quenbyBrushMask"), rect ("quenbyBrush"));
    // The lamp, the footswitch, the lever's slot and its pivot are on the pedal; the upright lever
    // is inside the area it turns in.
    for (const char* name : { "lamp", "footswitch", "slotFront", "quenbyBrush" })
        EXPECT_TRUE (rect ("pedal").contains (rect (name))) << name;
    // Only the position is tested, because the pivot's rect is used as a point.
    EXPECT_TRUE (rect ("pedal").contains (rect ("leverPivot").getPosition()));
    EXPECT_TRUE (rect ("leverArea").contains (rect ("lever")));

    // The panel takes its size from the design size, not from a rect of its own, which is why the
    // image test above treats it apart.
    EXPECT_FALSE (manifest.hasRect ("content"));
    EXPECT_FALSE (manifest.hasRect ("panel"));
    // The kit's defaults still apply beneath the plug-in's manifest.
    EXPECT_EQ (manifest.frameCount ("lamp", 0), 3);
}

TEST (EmbeddedArt, TheKitFindsThePanelAndNoGlyphStrip)
{
    kt::ArtStore store (quenbyArtSource());
    const kt::KitArt art (store);

    // The pointer has to be checked before the lines below use it, and the same holds for each
    // piece looked up here.
    ASSERT_NE (art.panel, nullptr);
    EXPECT_EQ (art.panel->getHighestScale(), 2);
    EXPECT_EQ (art.panel->naturalSize(), juce::Point<int> (560, 600));
    EXPECT_EQ (art.glyphs, nullptr);
    EXPECT_EQ (art.knob, nullptr);
    // The logo goes up to density 3, one step beyond the panel and the pieces in the loop below.
    ASSERT_NE (art.piece ("logo"), nullptr);
    EXPECT_EQ (art.piece ("logo")->getHighestScale(), 3);

    for (const char* stem :
         { "lever", "leverClip", "slotFront", "lamp", "footswitchDown", "quenbyBrush", "quenbyBrushMask" })
    {
        ASSERT_NE (art.piece (stem), nullptr) << stem;
        EXPECT_EQ (art.piece (stem)->getHighestScale(), 2) << stem;
    }
}
} // namespace

namespace
{
/** The embedded pictures read back with the manifest's numbers, to check that they register: the
    pieces the editor lays over the panel match it, and the lever fits its slot and its bounds. */
class ArtRegistration : public ::testing::TestWithParam<int>
{
protected:
    // Unpacks geometry that the manifest stores in the fields of rects. leverSwing holds the start
    // angle in y and the end angle in width, both in degrees, turned into radians here.
    // quenbyStalk holds the half width in x, the lip radius in y and the size in width. Reading
    // the fields as an ordinary rect would give wrong limits without any error.
    void SetUp() override
    {
        store = std::make_unique<kt::ArtStore> (quenbyArtSource());
        const auto& manifest = store->getManifest();
        pivot = manifest.rect ("leverPivot", {}).getPosition();
        const auto swing = manifest.rect ("leverSwing", {});
        from = swing.getY() * juce::MathConstants<float>::pi / 180.0f;
        to = swing.getWidth() * juce::MathConstants<float>::pi / 180.0f;
        const auto stalk = manifest.rect ("quenbyStalk", {});
        halfWidth = stalk.getX();
        lipRadius = stalk.getY();
        size = stalk.getWidth();
        density = GetParam();
    }

    // The piece must exist, since the result of find is used without a check.
    juce::Image image (const char* stem) const { return store->find (stem)->image ((float) density); }
    juce::Rectangle<float> rect (const char* name) const { return store->getManifest().rect (name, {}); }

    // The pixel of a piece's image that covers a design point.
    juce::Colour at (const juce::Image& img, juce::Rectangle<float> area, juce::Point<float> design) const
    {
        // With an area 50 units wide starting at 100 and an image 100 pixels wide, x = 110.3 gives
        // 20.6 and so pixel 20. The limits below matter for a point exactly on the right or bottom
        // edge, which would otherwise be one pixel too far; points further out read the border.
        const auto x = (int) std::floor ((design.x - area.getX()) * (float) img.getWidth() / area.getWidth());
        const auto y =
            (int) std::floor ((design.y - area.getY()) * (float) img.getHeight() / area.getHeight());
        return img.getPixelAt (juce::jlimit (0, img.getWidth() - 1, x),
                               juce::jlimit (0, img.getHeight() - 1, y));
    }

    // A point on the lever turned to angle: across (to its right) and up along it from the pivot.
    juce::Point<float> onLever (float angle, float across, float up) const
    {
        // At angle 0, up = 10 is ten units above the pivot, because y grows downwards. A positive
        // angle leans the lever to the right, the same direction in which
        // AffineTransform::rotation turns the picture further down.
        return { pivot.x + up * std::sin (angle) + across * std::cos (angle),
                 pivot.y - up * std::cos (angle) + across * std::sin (angle) };
    }

    static bool close (juce::Colour a, juce::Colour b, int tolerance)
    {
        // Alpha is left out on purpose of the comparison: callers select pixels by alpha first.
        // The channels widen to int before the subtraction, so a negative difference is handled
        // correctly.
        return std::abs (a.getRed() - b.getRed()) <= tolerance &&
               std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
               std::abs (a.getBlue() - b.getBlue()) <= tolerance;
    }

    std::unique_ptr<kt::ArtStore> store;
    juce::Point<float> pivot;
    // Angles are in radians; the three lengths are in design units, so they hold for both
    // densities.
    float from = 0, to = 0, halfWidth = 0, lipRadius = 0, size = 0;
    int density = 1;
};

TEST_P (ArtRegistration, TheSlotFrontRepeatsThePanelWhereverItIsDrawn)
{
    const auto front = image ("slotFront");
    const auto panel = image ("panel");
    const auto origin = (rect ("slotFront").getPosition() * (float) density).roundToInt();
    auto solid = 0;

    // Only fully opaque pixels are compared. Partly covered ones at the rim are left out of the
    // match.
    for (auto y = 0; y < front.getHeight(); ++y)
        for (auto x = 0; x < front.getWidth(); ++x)
            if (front.getPixelAt (x, y).getAlpha() == 255)
            {
                ++solid;
                ASSERT_TRUE (
                    close (front.getPixelAt (x, y), panel.getPixelAt (origin.x + x, origin.y + y), 2))
                    << "at " << x << ", " << y;
            }

    // Scales with the square of the density, since it counts an area: more than 100 pixels at
    // density 1 and more than 400 at density 2. Without it an empty picture would pass.
    EXPECT_GT (solid, 100 * density * density);
}

TEST_P (ArtRegistration, TheLitLampAndThePressedFootswitchFadeIntoThePanelAtTheirEdges)
{
    const auto panel = image ("panel");

    for (const char* stem : { "lamp", "footswitchDown" })
    {
        const auto piece = image (stem);
        const auto area = rect (stem);
        const auto origin = (area.getPosition() * (float) density).roundToInt();
        // The piece must have one pixel for each panel pixel under it, or the comparison by offset
        // below would read the wrong places.
        ASSERT_EQ (piece.getWidth(), juce::roundToInt (area.getWidth() * (float) density)) << stem;

        for (auto y = 0; y < piece.getHeight(); ++y)
        {
            for (auto x = 0; x < piece.getWidth(); ++x)
            {
                // Distance to the nearest border in pixels; 0 is the outermost ring, which must be
                // wholly transparent.
                const auto inset = juce::jmin (x, y, piece.getWidth() - 1 - x, piece.getHeight() - 1 - y);
                const auto pixel = piece.getPixelAt (x, y);

                if (inset == 0)
                {
                    ASSERT_EQ (pixel.getAlpha(), 0) << stem << " at " << x << ", " << y;
                }

                // Where it fades out it shows what the panel shows, so no edge can be seen. (Fainter
                // pixels carry too little colour to compare.)
                if (inset < 2 * density && pixel.getAlpha() >= 64)
                {
                    // The tolerance suits the alpha limit: in premultiplied storage at alpha 64,
                    // one stored step stands for about 255 / 64 = 4 levels of colour.
                    ASSERT_TRUE (close (pixel, panel.getPixelAt (origin.x + x, origin.y + y), 4))
                        << stem << " at " << x << ", " << y;
                }
            }
        }

        EXPECT_EQ (piece.getPixelAt (piece.getWidth() / 2, piece.getHeight() / 2).getAlpha(), 255) << stem;
    }
}

TEST_P (ArtRegistration, TheLeversStemIsCentredOnThePivotAndAsWideAsTheStalk)
{
    const auto lever = image ("lever");
    const auto area = rect ("lever");
    const auto y = area.getBottom() - 6.0f; // in the slot, where the bristles hug the stem

    // Walks across the stem in quarter units, from 3 units outside one edge to 3 units outside the
    // other.
    for (auto dx = -halfWidth - 3.0f; dx <= halfWidth + 3.0f; dx += 0.25f)
    {
        const auto alpha = at (lever, area, { pivot.x + dx, y }).getAlpha();

        // A band of 0.75 on each side of the edge goes unchecked, since pixels there are partly
        // covered. With a half width of 8, the stem must be solid within 7.25 and gone beyond
        // 8.75.
        if (std::abs (dx) < halfWidth - 0.75f)
        {
            EXPECT_GT (alpha, 200) << "dx " << dx;
        }
        else if (std::abs (dx) > halfWidth + 0.75f)
        {
            EXPECT_LT (alpha, 40) << "dx " << dx;
        }
    }
}

TEST_P (ArtRegistration, TheClipShowsTheWholeStemAboveTheLipOverTheSwingAndHidesThePanelInFrontOfTheSlot)
{
    const auto clip = image ("leverClip");
    const auto area = rect ("leverClip");

    // Forty equal steps, both ends included. The small addition keeps the last angle when rounding
    // errors in the sum push it just past the end. The loop relies on the end angle being greater
    // than the start, or the step would not advance it.
    for (auto angle = from; angle <= to + 0.0001f; angle += (to - from) / 40.0f)
    {
        // Starts 2 units above the lip and stays 1 unit inside the stem's edges, clear of the
        // clip's own soft rim.
        for (auto up = lipRadius + 2.0f; up <= lipRadius + 40.0f; up += 1.0f)
            for (auto across = -(halfWidth - 1.0f); across <= halfWidth - 1.0f; across += 1.0f)
                ASSERT_GE (at (clip, area, onLever (angle, across, up)).getAlpha(), 250)
                    << "angle " << angle << " up " << up << " across " << across;

        // Seven units below the lip the stem is behind the panel, so the clip must let nothing of
        // it through.
        EXPECT_EQ (at (clip, area, onLever (angle, 0.0f, lipRadius - 7.0f)).getAlpha(), 0)
            << "angle " << angle;
    }
}

TEST_P (ArtRegistration, TheTurnedLeverStaysInsideItsControlsBounds)
{
    const auto lever = image ("lever");
    const auto area = rect ("lever");
    const auto bounds = rect ("leverArea");

    // Nine angles are enough here because each one tests the whole picture, pixel by pixel.
    for (auto angle = from; angle <= to + 0.0001f; angle += (to - from) / 8.0f)
    {
        const auto turn = juce::AffineTransform::rotation (angle, pivot.x, pivot.y);

        for (auto y = 0; y < lever.getHeight(); ++y)
            for (auto x = 0; x < lever.getWidth(); ++x)
                if (lever.getPixelAt (x, y).getAlpha() > 40)
                {
                    // The middle of the pixel in design units, hence the added half. Turning the
                    // point and not the image avoids resampling.
                    auto p = juce::Point<float> (
                        area.getX() + ((float) x + 0.5f) * area.getWidth() / (float) lever.getWidth(),
                        area.getY() + ((float) y + 0.5f) * area.getHeight() / (float) lever.getHeight());
                    p.applyTransform (turn);
                    ASSERT_TRUE (bounds.contains (p)) << "angle " << angle << " pixel " << x << ", " << y;
                }
    }
}

TEST_P (ArtRegistration, TheBristleMaskIsTheSlotFreeInTheMiddleAndHeldAtItsEdges)
{
    const auto mask = image ("quenbyBrushMask");
    const auto area = rect ("quenbyBrush");
    // The mask's red channel, from 0 for held to 1 for free. A fully transparent pixel has no
    // usable colour and counts as held.
    const auto freedom = [] (juce::Colour c) { return c.getAlpha() > 0 ? c.getFloatRed() : 0.0f; };

    for (auto x = 0; x < mask.getWidth(); ++x)
    {
        // The first and last rows must be empty, so the slot's shape ends inside the piece and is
        // not cut off by it.
        EXPECT_EQ (mask.getPixelAt (x, 0).getAlpha(), 0);
        EXPECT_EQ (mask.getPixelAt (x, mask.getHeight() - 1).getAlpha(), 0);
    }

    // Where the stem parts the bristles, over the whole swing, they are all there and free.
    for (auto angle = from; angle <= to + 0.0001f; angle += (to - from) / 40.0f)
    {
        // Four sizes above the lip on the lever's centre line. The next two checks ask for full
        // coverage and a freedom above 0.9, so a displacement scaled by freedom acts there almost
        // in full.
        const auto pixel = at (mask, area, onLever (angle, 0.0f, lipRadius + 4.0f * size));
        EXPECT_EQ (pixel.getAlpha(), 255) << "angle " << angle;
        EXPECT_GT (freedom (pixel), 0.9f) << "angle " << angle;
    }

    // At the slot's edge (partly covered pixels) the bristles are held.
    auto edges = 0;

    for (auto y = 0; y < mask.getHeight(); ++y)
        for (auto x = 0; x < mask.getWidth(); ++x)
        {
            const auto pixel = mask.getPixelAt (x, y);

            // Takes alpha 1 to 199 as the rim. Pixels from 200 up are nearly covered and may
            // already be on their way to free.
            if (pixel.getAlpha() > 0 && pixel.getAlpha() < 200)
            {
                ++edges;
                EXPECT_LT (freedom (pixel), 0.2f) << x << ", " << y;
            }
        }

    // Scales with the density itself, not its square, because a rim is a line: more than 100
    // pixels at density 1, 200 at density 2.
    EXPECT_GT (edges, 100 * density);
}

// The parameter becomes the fixture's density, and the generator ends the test names in 1x or 2x.
INSTANTIATE_TEST_SUITE_P (Densities, ArtRegistration, ::testing::Values (1, 2),
                          [] (const ::testing::TestParamInfo<int>& param)
                          { return std::to_string (param.param) + "x"; });
/** The kit's editor base over the embedded art, before the pedal adds its own controls. */
class EmbeddedArtEditor : public kt::EditorBase
{
public:
    explicit EmbeddedArtEditor (juce::AudioProcessor& processorToEdit)
        : EditorBase (processorToEdit, quenbyArtSource(), { "Quenby", "test" }, 560, 600)
    {
    }
};

// A window size in logical pixels with the physical pixels per logical one: 560 x 600 at 2 paints
// an image of 1120 x 1200.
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
    // Declared before the editor, so it is destroyed after it.
    QuenbyProcessor processor;
    EmbeddedArtEditor editor (processor);
    editor.setSize (c.width, c.height);

    const auto image = snapshot (editor, c.pixelScale);
    const auto design = editor.designArea();
    ASSERT_NE (editor.getKitArt().panel, nullptr);
    EXPECT_TRUE (editor.getLogoBadge().isVisible());
    // The badge must follow the design area's place and scale in this window, not keep its design
    // coordinates.
    EXPECT_EQ (editor.getLogoBadge().getBounds(), editor.placeRect ("logo", {}));

    // The panel is opaque art: nothing of the background shows through it.
    const auto inside = (design.reduced (design.getWidth() / 8).toFloat() * c.pixelScale).toNearestInt();
    int background = 0;
    for (int y = inside.getY(); y < inside.getBottom(); ++y)
        for (int x = inside.getX(); x < inside.getRight(); ++x)
            background += colourDistance (image.getPixelAt (x, y), kt::Palette::background) == 0 ? 1 : 0;
    // Allows under one per cent, because a pixel of the art may happen to have the background's
    // exact colour. A design area of 560 x 600 loses 70 on each side, which leaves 420 x 460 =
    // 193200 pixels and a limit of 1932.
    EXPECT_LT (background, inside.getWidth() * inside.getHeight() / 100);

    // Beside the pedal the picture goes on, not the plain background.
    if (design.getX() > 0)
    {
        // Runs only when the window leaves space at the sides. One pixel near the left edge,
        // halfway down, stands for the band.
        EXPECT_GT (colourDistance (image.getPixelAt (2, image.getHeight() / 2), kt::Palette::background), 2);
    }
}

INSTANTIATE_TEST_SUITE_P (Windows, EmbeddedArtGallery,
                          ::testing::Values (GalleryCase{ 560, 600, 1.0f }, GalleryCase{ 1000, 600, 1.0f },
                                             GalleryCase{ 679, 728, 1.0f }, GalleryCase{ 560, 600, 2.0f }));
} // namespace
