#pragma once

#include "BristleAnimator.h"
#include "BrushBend.h"
#include "FaceLayout.h"
#include "Footswitch.h"
#include "Lever.h"
#include "LeverKnob.h"

#include "kt/editor/EditorBase.h"

#include <memory>

/** The plug-in's window: a chorus pedal drawn from the embedded art, standing on the backdrop the
    kit's editor base paints, in a 560 x 600 design that the window scales and centres. It wires
    the parameters to the face's parts and lays them out; the face part says where everything is,
    where the lever points and how the bristles bend.

    The rate lever is a kit knob bound to Rate that draws nothing itself; the editor paints the
    lever art turned by the knob's value. The footswitch is an invisible button over the panel art
    bound to On; the editor paints the lit lamp and the pressed footswitch. The bristles in the
    lever's slot are rendered in software and follow the lever on a spring, animated only while
    it moves. Without face art the window falls back to a plain knob and a plain on/off button. */
class QuenbyEditor final : public kt::EditorBase
{
public:
    /** The face of a processor whose parameter tree has Quenby's parameters; the product's name and
        version go to the about panel. */
    QuenbyEditor (juce::AudioProcessor& processorToEdit, juce::AudioProcessorValueTreeState& parameters,
                  kt::Product productToShow);

    ~QuenbyEditor() override;

    void paint (juce::Graphics& g) override;
    void layoutContent (juce::Rectangle<int> content) override;

    /** The manifest places the lever's pivot and the panel art exists: the pedal face is drawn. */
    bool hasFaceArt() const;

    /** The lever's angle from upright for the current Rate, in degrees clockwise. */
    float leverDegrees() const;

    /** Whether a point in editor coordinates falls on the lever's drawn shape, or within 4 design
        pixels of it. */
    bool hitsLever (juce::Point<float> point);

private:
    friend struct TestAccess;

    // The same face on other art.
    QuenbyEditor (juce::AudioProcessor& processorToEdit, juce::AudioProcessorValueTreeState& parameters,
                  kt::Product productToShow, const kt::ArtSource& art);

    Lever::Frame frame() const;
    juce::Rectangle<float> toWindow (juce::Rectangle<float> designRect) const;
    void repaintDesign (juce::Rectangle<float> designRect); // with a margin for smoothing and rings
    void repaintLever (float fromDegrees, float toDegrees);
    void rateChanged (float rate); // the Rate attachment's callback
    void repaintBristles (float targetAngle, float shownAngle);
    void drawPiece (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> designRect,
                    float displayScale);
    float stemRadius() const; // the bristles' disc round the pivot in window pixels, 0 without them
    void leverKeyStep (double value);
    void drawBrushLayer (juce::Graphics& g, float displayScale, BrushBend::Layer layer);
    juce::Image renderBrush (float displayScale, float targetAngle, BrushBend::Layer layer);
    void setUpBrush();
    void startAnimation();
    void animationTick();
    void footswitchClicked();
    void showOnOrOff (float value); // lights the lamp and sets the footswitch for On's value

    juce::AudioProcessorValueTreeState& parameters;
    const FaceLayout face;
    Lever lever;
    LeverKnob leverKnob;
    Footswitch footswitch;
    bool lampOn = true;
    bool ready = false;
    std::unique_ptr<juce::ParameterAttachment> onAttachment;
    std::unique_ptr<juce::ParameterAttachment> rateAttachment; // the only one for Rate
    bool showingRate = false; // the slider is being set to Rate's value, not moved by the user
    BrushBend brush;
    BristleAnimator animator;

    // What the window shows or has been asked to show: the lever's angle in degrees and the pair of
    // angles the bristles are bent for. A change repaints what lies between the old and the new.
    float shownLeverDegrees = 0.0f;
    float shownBristleTarget = 0.0f, shownBristleAngle = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuenbyEditor)
};
