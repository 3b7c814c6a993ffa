#pragma once

#include "BrushBend.h"
#include "FaceLayout.h"
#include "LeverPainter.h"

#include "kt/controls/Knob.h"
#include "kt/editor/EditorBase.h"

#include <functional>
#include <memory>
#include <vector>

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
    /** The rate lever: a kit knob that takes clicks only where shapeHitTest says. Its slider takes
        the keyboard focus: the arrow keys step it by a tenth, Page Up and Page Down by one, Home
        and End go to its ends. */
    class LeverKnob final : public kt::Knob, private juce::KeyListener
    {
    public:
        LeverKnob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                   const juce::String& name);
        ~LeverKnob() override;

        bool hitTest (int x, int y) override;

        /** The slider has the keyboard focus and the Tab key brought it there: the ring shows. */
        bool showsFocus() const;

        /** The editor draws the lever: from now on the knob paints nothing, and the repaints it
            asks for itself (its whole box on every value and mouse change) go nowhere. */
        void leaveDrawingToTheEditor();

        /** Given a point in the parent's coordinates, whether it hits; empty means the whole box. */
        std::function<bool (juce::Point<float>)> shapeHitTest;

        /** Called with the value a key asks for. */
        std::function<void (double)> onKeyStep;

        /** Called when the slider gains or loses the keyboard focus. */
        std::function<void()> onFocusChange;

    private:
        using kt::Knob::keyPressed;
        bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
        void focusOfChildComponentChanged (FocusChangeType cause) override;

        bool focusFromKeyboard = false;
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

        /** Space and Return switch it, as a click does. */
        bool keyPressed (const juce::KeyPress& key) override;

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
        /** Starts the ticks, and the clock they read, unless they run already. */
        void start();

        /** Seconds since the previous tick (or the start), at most 50 ms: a stalled message thread
            catches up by one short step, a clock that goes back by nothing. */
        double takeElapsed();

        void timerCallback() override;

        std::function<void()> onTick;

    private:
        double lastTime = 0.0;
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
    float leverDegrees() const;

    /** Whether a point in editor coordinates falls on the lever's drawn shape, or within 4 design
        pixels of it. */
    bool hitsLever (juce::Point<float> point);

private:
    friend struct TestAccess;

    // The same face on other art.
    QuenbyEditor (juce::AudioProcessor& processorToEdit, juce::AudioProcessorValueTreeState& parameters,
                  kt::Product productToShow, const kt::ArtSource& art);

    juce::Rectangle<float> toWindow (juce::Rectangle<float> designRect) const;
    void repaintDesign (juce::Rectangle<float> designRect); // with a margin for smoothing and rings
    void repaintLever (float fromDegrees, float toDegrees);
    void findLeverSilhouette();
    void rateChanged (float rate); // the Rate attachment's callback
    float leverDegreesAt (double rate);
    void repaintBristles (float targetAngle, float shownAngle);
    void drawPiece (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> designRect,
                    float displayScale);
    void drawLever (juce::Graphics& g, float displayScale);
    const juce::Image& leverMaskFor (float displayScale, float deviceScale);
    juce::Path outsideTheStem (juce::Rectangle<float> within) const;
    juce::Path leverOutline(); // the lever's rect above the slot, turned with it, in window pixels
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
    LeverKnob leverKnob;
    Footswitch footswitch;
    bool lampOn = true;
    bool ready = false;
    std::unique_ptr<juce::ParameterAttachment> onAttachment;
    std::unique_ptr<juce::ParameterAttachment> rateAttachment;
    BrushBend brush;
    Animator animator;

    LeverPainter leverPainter;

    // Where the lever may be drawn (inside the slot, outside the bristles' disc) as alpha, in device
    // pixels of the window rect at leverMaskOrigin; made again for a new size or display scale.
    juce::Image leverMask;
    juce::Point<int> leverMaskOrigin;
    float leverMaskScale = 0.0f;

    // The upright lever's drawn shape in design pixels, as the rects of bands of its rows where its
    // art is not transparent: turned with the lever, they say what a turn repaints.
    std::vector<juce::Rectangle<float>> leverSilhouette;

    // What the window shows or has been asked to show: the lever's angle in degrees and the pair of
    // angles the bristles are bent for. A change repaints what lies between the old and the new.
    float shownLeverDegrees = 0.0f;
    float shownBristleTarget = 0.0f, shownBristleAngle = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuenbyEditor)
};
