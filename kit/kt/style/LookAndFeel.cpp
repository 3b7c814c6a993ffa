/*
 * Draws sliders, buttons and toggles in two stages: the art is tried first, and if the piece is
 * missing or reports that it drew nothing, vector shapes take over. The art pointer is read at
 * each paint, so it may be set after construction but must outlive any painting. Frame counts come
 * from the art's manifest and are paired with the piece of the same name. The menu methods look up
 * the enclosing editor to decide where popups live and how they open.
 */
#include "LookAndFeel.h"

#include "Fonts.h"
#include "GlyphText.h"
#include "Palette.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kt
{

namespace
{
constexpr float disabledVeilAlpha = 0.55f;

juce::String knobPieceName (const juce::Slider& slider)
{
    return slider.getProperties().getWithDefault ("ktKnobArt", "knob").toString();
}

float knobMargin (const juce::Slider& slider)
{
    return (float) slider.getProperties().getWithDefault ("ktKnobMargin", 6.0);
}

juce::Path arc (juce::Point<float> centre, float radius, float fromAngle, float toAngle)
{
    // Angles run clockwise from twelve o'clock, as the slider's do, so they pass through
    // unchanged. The final true starts a fresh sub-path; without it a line would lead in from the
    // origin.
    juce::Path path;
    path.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, fromAngle, toAngle, true);
    return path;
}
} // namespace

LookAndFeel::LookAndFeel()
{
    // These replace the colours the base class has just set. The palette must already be filled
    // in, so an object of this class must not be a static one.
    setColour (juce::ResizableWindow::backgroundColourId, Palette::background);
    setColour (juce::Slider::rotarySliderFillColourId, Palette::accent);
    setColour (juce::Slider::rotarySliderOutlineColourId, Palette::accentDeep);
    setColour (juce::Slider::thumbColourId, Palette::text);
    setColour (juce::Slider::textBoxTextColourId, Palette::text);
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::textColourId, Palette::text);
    setColour (juce::TextButton::buttonColourId, Palette::surface);
    setColour (juce::TextButton::buttonOnColourId, Palette::accent);
    setColour (juce::TextButton::textColourOffId, Palette::text);
    setColour (juce::TextButton::textColourOnId, Palette::background);
    setColour (juce::ToggleButton::textColourId, Palette::text);
    setColour (juce::ToggleButton::tickColourId, Palette::accent);
    setColour (juce::ComboBox::backgroundColourId, Palette::surface);
    setColour (juce::ComboBox::textColourId, Palette::text);
    setColour (juce::ComboBox::outlineColourId, Palette::outline);
    setColour (juce::PopupMenu::backgroundColourId, Palette::surface);
    setColour (juce::PopupMenu::textColourId, Palette::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::accent);
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::background);
}

//==============================================================================
void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto m = knobMargin (slider);
    // A slider 60 wide with a margin of 6 leaves 48; one narrower than both margins gives an empty
    // width rather than a negative one.
    const juce::Rectangle<float> inset ((float) x + m, (float) y + m,
                                        juce::jmax ((float) width - 2.0f * m, 0.0f),
                                        juce::jmax ((float) height - 2.0f * m, 0.0f));
    // From 1.2π to 2.8π, a position of 0.5 gives 2π, which points straight up.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    if (drawRotaryFromArt (g, inset, sliderPos, angle, slider))
        return;

    drawVectorKnob (g, inset, sliderPos, rotaryStartAngle, rotaryEndAngle, angle, slider.isEnabled());
}

bool LookAndFeel::drawRotaryFromArt (juce::Graphics& g, juce::Rectangle<float> inset, float sliderPos,
                                     float angle, juce::Slider& slider)
{
    // Each return of false leaves the choice to drawRotarySlider, which then paints the vector
    // knob in the same inset.
    if (art == nullptr)
        return false;

    const auto name = knobPieceName (slider);
    const auto* piece = art->piece (name);

    if (piece == nullptr)
        return false;

    const auto scale = art->displayScale (g);
    const auto frames = art->manifest.frameCount (name, 1);
    juce::Rectangle<float> drawn;
    bool didDraw = false;

    // Multiplying by the count less one makes position 1 land on the last frame, not past it: with
    // 61 frames, 0.33 gives 19.8 and so frame 20.
    if (frames > 1)
    {
        // A strip holds the knob at evenly spaced positions; show the nearest one.
        const auto frame = juce::roundToInt ((float) (frames - 1) * sliderPos);
        drawn = inset;
        didDraw = piece->drawFrame (g, drawn, scale, frame, frames);
    }
    else
    {
        // A single picture of the knob, turned to the pointer angle in a square of the largest circle.
        const auto radius = juce::jmin (inset.getWidth(), inset.getHeight()) * 0.5f;
        // The square keeps the turning circle inside the inset: 80 by 60 gives a 60 by 60 square
        // in the middle.
        drawn = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (inset.getCentre());
        didDraw = piece->drawRotated (g, drawn, scale, angle);
    }

    if (! didDraw)
        return false;

    // The art is the same for both states, so a disabled knob is veiled with 55 % of the
    // background colour, over just the rectangle that was drawn.
    if (! slider.isEnabled())
    {
        g.setColour (Palette::background.withAlpha (disabledVeilAlpha));
        g.fillRect (drawn);
    }

    return true;
}

void LookAndFeel::drawVectorKnob (juce::Graphics& g, juce::Rectangle<float> inset, float sliderPos,
                                  float rotaryStartAngle, float rotaryEndAngle, float angle, bool enabled)
{
    const auto centre = inset.getCentre();
    const auto outerRadius = juce::jmin (inset.getWidth(), inset.getHeight()) * 0.5f;
    // An outer radius of 50 gives a track 7 thick on a radius of 46.5, so its outer edge meets the
    // inset at 50. Under a radius of about 21 the 3-pixel minimum takes over.
    const auto thickness = juce::jmax (0.14f * outerRadius, 3.0f);
    const auto radius = outerRadius - thickness * 0.5f;

    // A slider too small for its track draws nothing rather than shapes turned inside out.
    if (radius <= 0.0f)
        return;

    const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::curved,
                                       juce::PathStrokeType::rounded);

    g.setColour (enabled ? Palette::accentDeep : Palette::outline);
    g.strokePath (arc (centre, radius, rotaryStartAngle, rotaryEndAngle), stroke);

    // Skipped at zero, so that no rounded cap lights up the start of the track.
    if (sliderPos > 0.0f)
    {
        g.setColour (enabled ? Palette::accent : Palette::textDim);
        g.strokePath (arc (centre, radius, rotaryStartAngle, angle), stroke);
    }

    // For the outer radius of 50 the body gets 46.5 - 9.8 = 36.7, leaving a gap of 6.3 to the
    // track's inner edge at 43. A knob too small for a body keeps its track but has no pointer
    // either.
    const auto bodyRadius = radius - 1.4f * thickness;

    if (bodyRadius <= 0.0f)
        return;

    const auto body = juce::Rectangle<float> (2.0f * bodyRadius, 2.0f * bodyRadius).withCentre (centre);
    g.setColour (Palette::surface);
    g.fillEllipse (body);
    g.setColour (Palette::outline);
    g.drawEllipse (body, 1.5f);

    // The pointer starts 4 pixels inside the body's rim at twelve o'clock and turns with the value.
    const auto pointerWidth = juce::jmax (0.12f * bodyRadius, 3.0f);
    juce::Path pointer;
    pointer.addRoundedRectangle (-pointerWidth * 0.5f, 4.0f - bodyRadius, pointerWidth, 0.45f * bodyRadius,
                                 pointerWidth * 0.5f);
    // The pointer is built around the origin because the rotation turns about it; moving it to the
    // centre first would swing it off the knob.
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (centre));
    g.setColour (Palette::text);
    g.fillPath (pointer);
}

juce::Label* LookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The base class builds the label, with its editing behaviour and colours; here just the font
    // and centring change. getLabelFont hands the same font back when the label is painted.
    auto* label = LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (plainFont (14.0f));
    label->setJustificationType (juce::Justification::centred);
    return label;
}

//==============================================================================
void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool highlighted, bool down)
{
    // One pixel in on every side, so the outline's stroke is not cut off at the button's edge.
    const auto area = button.getLocalBounds().toFloat().reduced (1.0f);
    const auto on = button.getToggleState();

    if (art != nullptr && art->button != nullptr)
    {
        // Frame 0 is the resting button and 1 both pressed and switched on, so a lit button looks
        // the same while held. The jmin below lets a one-frame strip serve every state.
        const auto frames = art->manifest.frameCount ("button", 2);
        auto frame = (down || on) ? 1 : 0;

        // Only a strip with a third frame has a hover state.
        if (frames > 2 && highlighted && frame == 0)
            frame = 2;

        if (art->button->drawFrame (g, area, art->displayScale (g), juce::jmin (frame, frames - 1), frames))
            return;
    }

    // The colour passed in by the framework is ignored: the fill follows the toggle state, and
    // pressing takes precedence over hovering.
    auto colour = on ? Palette::accent : Palette::surface;

    if (down)
        colour = colour.darker (0.2f);
    else if (highlighted)
        colour = colour.brighter (0.08f);

    g.setColour (colour);
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (Palette::outline);
    g.drawRoundedRectangle (area, 6.0f, 1.0f);
}

void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted,
                                    bool down)
{
    const auto area = button.getLocalBounds().toFloat();
    const auto on = button.getToggleState();

    if (art != nullptr && art->toggle != nullptr)
    {
        const auto frames = art->manifest.frameCount ("toggle", 2);
        // Unlike a button, a toggle does not change frame while held, just when its state changes.
        const auto frame = juce::jmin (on ? 1 : 0, frames - 1);
        const auto scale = art->displayScale (g);

        if (art->toggle->drawFrame (g, area, scale, frame, frames))
        {
            if (highlighted && ! down)
            {
                g.setColour (Palette::text.withAlpha (0.08f));
                g.fillRoundedRectangle (area, 4.0f);
            }

            // Panel art letters its own captions.
            if (art->panel != nullptr)
                return;

            // The caption gets the band from 30 % to 70 % of the height: in a toggle 40 high, 16
            // pixels starting at 12. Glyphs fill that height, so it also sets the size of the
            // lettering.
            const juce::Rectangle<float> textArea (area.getX() + 2.0f, area.getY() + 0.3f * area.getHeight(),
                                                   juce::jmax (area.getWidth() - 4.0f, 0.0f),
                                                   juce::jmax (0.4f * area.getHeight(), 0.0f));
            drawGlyphText (g, *art, button.getButtonText(), textArea, juce::Justification::centred, scale,
                           Palette::text);
            return;
        }
    }

    // This can still use art: with a button strip but no toggle strip, the toggle is drawn as a
    // button. The caption is lettered here because the background carries none.
    drawButtonBackground (g, button, juce::Colours::transparentBlack, highlighted, down);

    g.setColour (on ? Palette::background : Palette::text);
    g.setFont (plainFont (14.0f));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

//==============================================================================
juce::Component* LookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // A parent named explicitly by the caller wins over the search below.
    if (auto* parent = options.getParentComponent())
        return parent;

    // A menu inside the plug-in's window stays with it, whatever the host does with its own windows.
    if (auto* target = options.getTargetComponent())
    {
        // The search through parents starts above the target, so a menu opened on the editor
        // itself needs this test.
        if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (target))
            return editor;

        if (auto* editor = target->findParentComponentOfClass<juce::AudioProcessorEditor>())
            return editor;
    }

    return LookAndFeel_V4::getParentComponentForMenuOptions (options);
}

juce::PopupMenu::Options LookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    auto options = LookAndFeel_V4::getOptionsForComboBoxPopupMenu (box, label);

    // Five items of 24 with a border of 2 need 120 + 4 + 8 = 132, so they open whole in an editor
    // at least 164 high. A longer list keeps the framework's placement.
    if (auto* editor = box.findParentComponentOfClass<juce::AudioProcessorEditor>())
    {
        // A list that fits in the editor opens whole, below the box. Lined up on the selected item,
        // as the framework would place it, it gets shifted and scrolled inside the small window.
        const auto listHeight = box.getNumItems() * juce::jmax (label.getHeight(), 1) +
                                2 * getPopupMenuBorderSizeWithOptions (options) + 8;

        // No menu item has the id 0, so this cancels the request to line up on the selected one.
        if (listHeight <= editor->getHeight() - 32)
            options = options.withItemThatMustBeVisible (0);
    }

    return options;
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    return label.getFont();
}

} // namespace kt
