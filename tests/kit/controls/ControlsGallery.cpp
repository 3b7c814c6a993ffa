/*
 * Builds one component that lays the kit's controls out in two columns, the left without art and
 * the right with strips painted here in code. The frame painters each draw one frame, paintStrip
 * lines the frames up in an image, and addArt hands the images over at two densities. The
 * constructor depends on that order: the pieces must be complete before the kit is built from
 * them, and the right-hand controls then keep a pointer to that kit. The constructor and paint
 * work out row positions from the same constants, which keeps captions and controls aligned.
 */
#include "ControlsGallery.h"

#include "kt/style/Fonts.h"
#include "kt/style/Palette.h"

namespace
{
// Labels span x 10..120, the plain column ends at 130 + 204 + 64 = 398 and the art column at 420 +
// 204 + 64 = 688, so the three stay apart and fit the 700 width.
constexpr int labelWidth = 110;
constexpr int plainX = 130;
constexpr int artX = 420;
constexpr int rowTop = 40;
// The six rows start at 40, 112, 184, 256, 328 and 400. The tallest control of the last one ends
// at 400 + 8 + 56 = 464, just inside the height of 470, so a larger step needs a taller gallery.
constexpr int rowHeight = 72;

const juce::Colour cream (0xfff7ead0);

/** A strip of frames, each frameWidth x frameHeight design pixels, drawn at a density. */
template <typename PaintFrame>
juce::Image paintStrip (int frames, int frameWidth, int frameHeight, int density, PaintFrame paintFrame)
{
    // Three 28 x 28 frames at density 2 give a 168 x 56 image. It starts cleared, so whatever a
    // painter leaves alone stays transparent.
    juce::Image strip (juce::Image::ARGB, frames * frameWidth * density, frameHeight * density, true,
                       juce::SoftwareImageType());
    juce::Graphics g (strip);
    // From here on coordinates are design pixels, which lets one painter serve both densities.
    g.addTransform (juce::AffineTransform::scale ((float) density));

    for (int i = 0; i < frames; ++i)
    {
        // Restores the clip after each frame. Reducing a clip can only shrink it, so without this
        // the second frame would be clipped to nothing.
        juce::Graphics::ScopedSaveState saved (g);
        // Keeps soft edges and text from spilling into the neighbouring frame.
        g.reduceClipRegion (i * frameWidth, 0, frameWidth, frameHeight);
        paintFrame (
            g,
            juce::Rectangle<float> ((float) (i * frameWidth), 0.0f, (float) frameWidth, (float) frameHeight),
            i);
    }

    return strip;
}

// The frame indexes the three colours below, so it must be 0 to 2. Frame 0 is the unlit lamp and
// gets less brightening and a fainter highlight.
void lampFrame (juce::Graphics& g, juce::Rectangle<float> r, int frame)
{
    const auto ring = r.reduced (2.0f);
    g.setGradientFill ({ juce::Colour (0xff8a8278), ring.getX(), ring.getY(), juce::Colour (0xff2c2824),
                         ring.getRight(), ring.getBottom(), false });
    g.fillEllipse (ring);

    const auto glass = ring.reduced (3.5f);
    const juce::Colour lit[] = { juce::Colour (0xff3a2f2a), juce::Colour (0xffffb230),
                                 juce::Colour (0xff5fe070) };
    const auto centre = glass.getCentre();
    // The final true makes this gradient radial. Its centre sits 2 left of and 3 above the glass's
    // own, so the light seems to come from the upper left.
    g.setGradientFill ({ lit[frame].brighter (frame == 0 ? 0.2f : 0.7f), centre.x - 2.0f, centre.y - 3.0f,
                         lit[frame].darker (0.6f), glass.getRight(), glass.getBottom(), true });
    g.fillEllipse (glass);

    g.setColour (juce::Colours::white.withAlpha (frame == 0 ? 0.15f : 0.55f));
    g.fillEllipse (glass.getX() + glass.getWidth() * 0.25f, glass.getY() + glass.getHeight() * 0.15f,
                   glass.getWidth() * 0.3f, glass.getHeight() * 0.2f);
}

// The unnamed frame number is there because paintStrip passes one to its painter; this strip has a
// single frame.
void bezel (juce::Graphics& g, juce::Rectangle<float> r, int)
{
    // A brass rim around a recessed black window.
    g.setGradientFill (
        { juce::Colour (0xffb89a62), 0.0f, r.getY(), juce::Colour (0xff5e4a2c), 0.0f, r.getBottom(), false });
    g.fillRoundedRectangle (r, 5.0f);
    const auto window = r.reduced (2.5f);
    g.setColour (juce::Colour (0xff0c0b0a));
    g.fillRoundedRectangle (window, 3.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.fillRect (window.reduced (2.0f, 0.0f).withHeight (1.5f));
}

void buttonFrame (juce::Graphics& g, juce::Rectangle<float> r, int frame)
{
    const auto face = r.reduced (1.5f);
    const auto top = frame == 0 ? juce::Colour (0xff4a433c) : juce::Colour (0xffe0743a);
    const auto bottom = frame == 0 ? juce::Colour (0xff26221f) : juce::Colour (0xff9c4520);
    g.setGradientFill ({ top, 0.0f, face.getY(), bottom, 0.0f, face.getBottom(), false });
    g.fillRoundedRectangle (face, 5.0f);
    g.setColour (juce::Colours::white.withAlpha (frame == 0 ? 0.2f : 0.1f));
    // The cast applies before the addition: the face starts at 1.5, so the highlight lies on row
    // 2, just inside the top edge. Its ends are pulled in by 4 for the rounded corners.
    g.drawHorizontalLine ((int) face.getY() + 1, face.getX() + 4.0f, face.getRight() - 4.0f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawRoundedRectangle (face, 5.0f, 1.0f);
}

// Paints lettering with no face behind it. The dark copy, 1 design pixel lower, must come first so
// that the cream text covers it and only its lower edge shows as a shadow. The frame must be 0 to
// 2.
void wordFrame (juce::Graphics& g, juce::Rectangle<float> r, int frame)
{
    const char* const words[] = { "SOFT", "WARM", "HARD" };
    g.setFont (kt::boldFont (r.getHeight() * 0.5f).withExtraKerningFactor (0.12f));
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawText (words[frame], r.translated (0.0f, 1.0f), juce::Justification::centred, false);
    g.setColour (cream);
    g.drawText (words[frame], r, juce::Justification::centred, false);
}

void selectorFrame (juce::Graphics& g, juce::Rectangle<float> r, int frame)
{
    const char* const items[] = { "SOFT", "WARM", "HARD" };
    const auto plate = r.reduced (1.0f);
    g.setGradientFill ({ juce::Colour (0xff3b3631), 0.0f, plate.getY(), juce::Colour (0xff1d1a18), 0.0f,
                         plate.getBottom(), false });
    g.fillRoundedRectangle (plate, 6.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (plate, 6.0f, 1.0f);

    g.setColour (cream);
    g.setFont (kt::boldFont (plate.getHeight() * 0.45f));
    // In a 120-wide frame the plate spans 1..119, so the text area ends at 79 while the first dot
    // starts at 84.
    g.drawText (items[frame], plate.withTrimmedLeft (10.0f).withTrimmedRight (40.0f),
                juce::Justification::centredLeft, false);

    for (int i = 0; i < 3; ++i)
    {
        // The dot centres fall at x 87, 97 and 107, and the one whose index equals the frame is
        // lit.
        const auto dot =
            juce::Rectangle<float> (6.0f, 6.0f)
                .withCentre ({ plate.getRight() - 32.0f + 10.0f * (float) i, plate.getCentreY() });
        g.setColour (i == frame ? kt::Palette::accent : juce::Colour (0xff5a534c));
        g.fillEllipse (dot);
    }
}

// Supplies each piece at both densities under the same name. The names are lookup keys, so
// "selector" here has to match the name given to setArt in the constructor.
void addArt (TestArt& art)
{
    for (int density : { 1, 2 })
    {
        art.image ("lamp", paintStrip (3, 28, 28, density, lampFrame), density)
            .image ("bezel", paintStrip (1, 200, 18, density, bezel), density)
            .image ("button", paintStrip (2, 64, 28, density, buttonFrame), density)
            .image ("words", paintStrip (3, 64, 28, density, wordFrame), density)
            .image ("selector", paintStrip (3, 120, 28, density, selectorFrame), density);
    }
}

void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Colour colour,
                float size = 13.0f)
{
    g.setColour (colour);
    g.setFont (kt::plainFont (size));
    g.drawText (text, area, juce::Justification::centredLeft, true);
}
} // namespace

ControlsGallery::ControlsGallery()
{
    // kit() builds its objects on the first call and returns the same ones afterwards, so the
    // pieces have to be in place first. The pointer stays good for the controls because art is
    // declared before them and is destroyed after them.
    addArt (art);
    auto* kitArt = &art.kit();
    // Child components look for a look-and-feel through their parents, so this one call covers
    // both columns.
    setLookAndFeel (&lookAndFeel); // art stays null: the plain column shows the vector fallbacks

    // State 3 goes beyond the three frames of the lamp strip, so the art column also shows what a
    // lamp does without a frame of its own for a state.
    const int states[] = { 0, 1, 2, 3 };
    const char* const words[] = { "", "amber", "green", "other" };

    for (int i = 0; i < 4; ++i)
    {
        for (auto* lamp : { &plainLamps[i], &artLamps[i] })
        {
            lamp->setState (states[i], words[i]);
            addAndMakeVisible (*lamp);
        }

        plainLamps[i].setBounds (plainX + i * 40, rowTop + 20, 28, 28);
        artLamps[i].setBounds (artX + i * 40, rowTop + 20, 28, 28);
        artLamps[i].art = kitArt;
    }

    const auto laneRow = rowTop + rowHeight;

    for (auto* lane : { &plainLane, &artLane })
    {
        lane->setPosition (0.62f, "62 %");
        lane->setMarker (0, 0.3f, kt::Palette::text, "floor");
        lane->setMarker (1, 0.85f, kt::Palette::green, "target");
        addAndMakeVisible (*lane);
    }

    // A centred lane grows its bar from the middle, here leftwards to 0.3, and the marker at 0.5
    // shows where the bar starts.
    for (auto* lane : { &plainCentredLane, &artCentredLane })
    {
        lane->centred = true;
        lane->fillColour = kt::Palette::amber;
        lane->setPosition (0.3f, "left");
        lane->setMarker (0, 0.5f, kt::Palette::textDim, "centre");
        addAndMakeVisible (*lane);
    }

    // The lanes are 200 x 18, the design size the bezel strip was painted at.
    plainLane.setBounds (plainX, laneRow + 12, 200, 18);
    plainCentredLane.setBounds (plainX, laneRow + 38, 200, 18);
    artLane.setBounds (artX, laneRow + 12, 200, 18);
    artCentredLane.setBounds (artX, laneRow + 38, 200, 18);
    artLane.art = kitArt;
    artCentredLane.art = kitArt;

    const auto readoutRow = rowTop + 2 * rowHeight;

    for (auto* readout : { &plainReadout, &artReadout })
    {
        readout->text = "block 512";
        // addChildComponent leaves visibility alone and a readout starts hidden, so setVisible is
        // what shows it. It has to be visible, with text, for its empty area to prove that it
        // draws nothing.
        addChildComponent (*readout);
        readout->setVisible (true);
    }

    plainReadout.setBounds (plainX, readoutRow + 20, 200, 24);
    artReadout.setBounds (artX, readoutRow + 20, 200, 24);

    const auto selectorRow = rowTop + 3 * rowHeight;

    for (auto* selector : { &plainSelector, &artSelector })
    {
        // Item IDs count from 1 because JUCE combo boxes keep 0 for no selection. The index below
        // counts from 0, so index 1 is Warm, whose ID is 2.
        selector->addItemList ({ "Soft", "Warm", "Hard" }, 1);
        selector->setSelectedItemIndex (1, juce::dontSendNotification);
        addAndMakeVisible (*selector);
    }

    plainSelector.setBounds (plainX, selectorRow + 20, 120, 28);
    artSelector.setBounds (artX, selectorRow + 20, 120, 28);
    artSelector.setArt (kitArt, "selector");

    const auto buttonRow = rowTop + 4 * rowHeight;
    plainOn.setToggleState (true, juce::dontSendNotification);
    artOn.setToggleState (true, juce::dontSendNotification);
    // The words strip has 3 frames, and index 2 is HARD, which matches the button's name.
    artWord.setWord (2, 3);
    artOff.art = kitArt;
    artOn.art = kitArt;
    artWord.art = kitArt;

    for (auto* button : { &plainOff, &plainOn, &artOff, &artOn, &artWord })
        addAndMakeVisible (*button);

    plainOff.setBounds (plainX, buttonRow + 20, 64, 28);
    plainOn.setBounds (plainX + 72, buttonRow + 20, 64, 28);
    artOff.setBounds (artX, buttonRow + 20, 64, 28);
    artOn.setBounds (artX + 72, buttonRow + 20, 64, 28);
    artWord.setBounds (artX + 144, buttonRow + 20, 64, 28);

    const auto groupRow = rowTop + 5 * rowHeight;

    // Each plain group and its art twin are given the same processor.state and parameter ID, so
    // the pair is tied to one parameter.
    for (auto* group : { &plainGroup, &plainColumnGroup, &artGroup, &artColumnGroup })
        addAndMakeVisible (*group);

    // 192 is three 64-wide button frames, one for each voicing choice, and the column's 56 is two
    // 28-high ones.
    plainGroup.setBounds (plainX, groupRow + 20, 192, 28);
    plainColumnGroup.setBounds (plainX + 204, groupRow + 8, 64, 56);
    artGroup.setBounds (artX, groupRow + 20, 192, 28);
    artColumnGroup.setBounds (artX + 204, groupRow + 8, 64, 56);
    artGroup.setArt (kitArt);
    artColumnGroup.setArt (kitArt);
    plainColumnGroup.setVertical (true);
    artColumnGroup.setVertical (true);

    // The class does not override resized, so the bounds set above are fixed and suit this size
    // alone.
    setSize (width, height);
}

ControlsGallery::~ControlsGallery()
{
    // The base class outlives the lookAndFeel member, and JUCE asserts if a look-and-feel is
    // destroyed while a component still uses it.
    setLookAndFeel (nullptr);
}

// The pointers refer to members and are valid as long as the gallery is. The readouts are left out
// because the gallery test expects each control listed here to have drawn something; a new control
// has to be added by hand.
std::vector<juce::Component*> ControlsGallery::drawingControls()
{
    std::vector<juce::Component*> controls;

    for (auto& lamp : plainLamps)
        controls.push_back (&lamp);

    for (auto& lamp : artLamps)
        controls.push_back (&lamp);

    // The list type is spelled out because the addresses have different pointer types, from which
    // none could be deduced.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &plainLane, &plainCentredLane, &artLane, &artCentredLane, &plainSelector, &artSelector,
             &plainOff, &plainOn, &artOff, &artOn, &artWord, &plainGroup, &plainColumnGroup, &artGroup,
             &artColumnGroup })
        controls.push_back (c);

    return controls;
}

void ControlsGallery::paint (juce::Graphics& g)
{
    // The gallery test takes a pixel that differs from this colour as a sign that a control drew
    // there, so nothing painted here may fall inside a control's bounds.
    g.fillAll (kt::Palette::background);
    drawLabel (g, "without art", { plainX, 10, 200, 20 }, kt::Palette::textDim);
    drawLabel (g, "with art", { artX, 10, 200, 20 }, kt::Palette::textDim);

    // Both arrays follow the order in which the constructor places its rows, and the loop below
    // counts on six entries in each.
    const char* const rows[] = { "kt::Lamp",     "kt::Lane",      "kt::DevReadout",
                                 "kt::Selector", "kt::ArtButton", "kt::ButtonGroup" };
    const char* const notes[] = { "states 0, 1, 2, 3", "left; centred", "(draws nothing)",
                                  "Warm selected",     "off, on, word", "row; column" };

    for (int i = 0; i < 6; ++i)
    {
        const auto top = rowTop + i * rowHeight;
        g.setColour (kt::Palette::outline);
        g.drawHorizontalLine (top, 10.0f, (float) width - 10.0f);
        drawLabel (g, rows[i], { 10, top + 16, labelWidth, 18 }, kt::Palette::text);
        drawLabel (g, notes[i], { 10, top + 34, labelWidth, 16 }, kt::Palette::textDim, 11.0f);
    }

    // The readouts draw nothing; a dashed frame shows where they are.
    for (auto* readout : readouts())
    {
        juce::Path outline;
        outline.addRectangle (readout->getBounds().toFloat().expanded (2.0f));
        const float dashes[] = { 3.0f, 3.0f };
        // The dashes replace the rectangle in the same path as closed shapes, which is why the
        // path is filled rather than stroked.
        juce::PathStrokeType (1.0f).createDashedStroke (outline, outline, dashes, 2);
        g.setColour (kt::Palette::outline);
        g.fillPath (outline);
    }
}
