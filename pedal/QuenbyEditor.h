#pragma once

#include "BrushBend.h"
#include "FaceLayout.h"

#include "kt/controls/Knob.h"
#include "kt/editor/EditorBase.h"

#include <functional>
#include <memory>

/** The plug-in's window: a chorus pedal drawn from the embedded art, standing on the backdrop the
    kit's editor base paints, in a 560 x 600 design that the window scales and centres.

    The rate lever is a kit knob bound to Rate that draws nothing itself; the editor paints the
    lever art turned by the knob's value. The footswitch is an invisible button over the panel art
    bound to On; the editor paints the lit lamp and the pressed footswitch. The bristles in the
    lever's slot are rendered in software and follow the lever on a spring, animated only while
    it moves. Without face art the window falls back to a plain knob and a plain on/off button. */
class QuenbyEditor final : public kt::EditorBase
{
public:
    /** Draws sliders as nothing: the editor paints the lever itself. */
    class BlankLook final : public juce::LookAndFeel_V4
    {
    public:
        void drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float,
                               juce::Slider&) override;
    };

    /** The rate lever: a kit knob that takes clicks only where shapeHitTest says. */
    class LeverKnob final : public kt::Knob
    {
    public:
        using kt::Knob::Knob;

        bool hitTest (int x, int y) override;

        /** Given a point in the parent's coordinates, whether it hits; empty means the whole box. */
        std::function<bool (juce::Point<float>)> shapeHitTest;
    };

    /** The on/off switch: an invisible button over the panel art that draws only its keyboard-focus
        ring, or a plain rounded ON/OFF face when there is no art. */
    class Footswitch final : public juce::Button
    {
    public:
        Footswitch();

        /** Called on every change of the button's state (normal, over, down, toggle) and of its
            keyboard focus. */
        std::function<void()> onVisualChange;

        /** Draw a face of its own, for the plain layout without art. */
        bool drawsOwnFace = false;

    protected:
        void focusGained (FocusChangeType cause) override;
        void focusLost (FocusChangeType cause) override;
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
        void buttonStateChanged() override;

    private:
        // Focus also arrives when a click elsewhere in the window hands it on, or when the window
        // is activated; only focus reached with the Tab key shows the ring.
        bool focusFromKeyboard = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Footswitch)
    };

    /** The bristles' 60 Hz animation clock; runs only while their spring moves. */
    class Animator final : public juce::Timer
    {
    public:
        void timerCallback() override;

        std::function<void()> onTick;
    };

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
    float leverDegrees();

    /** Whether a point in editor coordinates falls on the lever's drawn shape, or within 4 design
        pixels of it. */
    bool hitsLever (juce::Point<float> point);

    /** The window rect an animation tick repaints: the bristles' area plus 2 pixels all round. */
    juce::Rectangle<int> bristleRepaintArea() const;

private:
    friend struct TestAccess;

    // The same face on other art.
    QuenbyEditor (juce::AudioProcessor& processorToEdit, juce::AudioProcessorValueTreeState& parameters,
                  kt::Product productToShow, const kt::ArtSource& art);

    juce::Rectangle<float> toWindow (juce::Rectangle<float> designRect) const;
    void drawPiece (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> designRect,
                    float displayScale);
    void drawLever (juce::Graphics& g, float displayScale);
    void drawBrushLayer (juce::Graphics& g, float displayScale, BrushBend::Layer layer);
    void setUpBrush();
    void startAnimation();
    void animationTick();
    void footswitchClicked();
    void onValueChanged (float value); // the On attachment's callback

    juce::AudioProcessorValueTreeState& parameters;
    const FaceLayout face;
    BlankLook blankLook;
    LeverKnob leverKnob;
    Footswitch footswitch;
    bool lampOn = true;
    bool ready = false;
    std::unique_ptr<juce::ParameterAttachment> onAttachment;
    std::unique_ptr<juce::ParameterAttachment> speedAttachment;
    BrushBend brush;
    Animator animator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuenbyEditor)
};
