#include "QuenbyEditor.h"

#include "FaceAdapter.h"
#include "FocusRing.h"
#include "QuenbyArtSource.h"
#include "QuenbyParameters.h"

#include <cmath>

using faceAdapter::toJuce;

namespace
{
// The size of the plain face, for art that comes without a manifest to give one.
constexpr int plainFaceWidth = 560;
constexpr int plainFaceHeight = 600;

// The plain face without art: a strip under the knob holds a 120 x 40 on/off button.
constexpr int plainButtonStrip = 48;
constexpr int plainButtonWidth = 120;
constexpr int plainButtonHeight = 40;

const char* const leverHelp = "How fast the chorus swirls: the heron-head lever. To the left is a slow, wide "
                              "swirl; to the right a fast, shallow warble. Double-click to reset.";
const char* const footswitchHelp =
    "The footswitch: turns the chorus on or off. The lamp is lit while it is on; "
    "off, the sound passes through untouched.";

// The design size the art's manifest gives, or the plain face's. The caller holds the cache while
// the editor base is built, so that the base finds the store read here instead of building another.
std::pair<int, int> designSizeOf (const std::shared_ptr<kt::ArtStoreCache>& cache, const kt::ArtSource& art)
{
    const auto layout = FaceLayout::from (faceAdapter::manifestOf (cache->storeFor (art).getManifest()));

    if (layout.designWidth <= 0)
        return { plainFaceWidth, plainFaceHeight };

    return { layout.designWidth, layout.designHeight };
}
} // namespace

QuenbyEditor::QuenbyEditor (juce::AudioProcessor& processorToEdit,
                            juce::AudioProcessorValueTreeState& parametersToEdit, kt::Product productToShow)
    : QuenbyEditor (processorToEdit, parametersToEdit, std::move (productToShow), quenbyArtSource())
{
}

QuenbyEditor::QuenbyEditor (juce::AudioProcessor& processorToEdit,
                            juce::AudioProcessorValueTreeState& parametersToEdit, kt::Product productToShow,
                            const kt::ArtSource& art)
    : EditorBase (processorToEdit, art, std::move (productToShow),
                  designSizeOf (kt::ArtStoreCache::shared(), art).first,
                  designSizeOf (kt::ArtStoreCache::shared(), art).second)
    , parameters (parametersToEdit)
    , face (FaceLayout::from (faceAdapter::manifestOf (kitArt.manifest)))
    , lever (face, QuenbyParameters::Rate::minimum, QuenbyParameters::Rate::maximum)
    , leverKnob (parametersToEdit, QuenbyParameters::Rate::id, QuenbyParameters::Rate::name)
{
    leverKnob.slider.setHelpText (leverHelp);
    leverKnob.rateAfterKey = [this] (FaceLever::Key key, double rate)
    { return lever.face().afterKey (key, rate); };
    leverKnob.onKeyStep = [this] (double value) { leverKeyStep (value); };
    leverKnob.onFocusChange = [this]
    {
        // The ring goes round the lever's whole rect.
        if (ready && hasFaceArt())
            repaintDesign (lever.turned (toJuce (face.lever), shownLeverDegrees));
    };
    addAndMakeVisible (leverKnob);

    footswitch.setHelpText (footswitchHelp);
    footswitch.onClick = [this] { footswitchClicked(); };
    footswitch.onVisualChange = [this]
    {
        // The editor draws the pressed footswitch; without face art the button draws itself.
        if (ready && hasFaceArt())
            repaintDesign (toJuce (face.footswitchDown).getUnion (toJuce (face.footswitch)));
    };
    addAndMakeVisible (footswitch);

    if (auto* on = parameters.getParameter (QuenbyParameters::On::id))
    {
        onAttachment = std::make_unique<juce::ParameterAttachment> (
            *on, [this] (float value) { showOnOrOff (value); }, nullptr);
        // Read at once, after the attachment listens: off the framework's message thread its own
        // first update only arrives later, and a change from now on reaches the callback.
        showOnOrOff (on->convertFrom0to1 (on->getValue())); // nothing repaints before `ready`

        if (on->getParameterIndex() >= 0)
            footswitch.getProperties().set ("ktControlParameterIndex", on->getParameterIndex());
    }

    if (hasFaceArt())
    {
        // The knob is only the lever's control: the editor paints the lever, and clicks take only
        // on its drawn shape.
        leverKnob.setArt (&kitArt, "lever");
        leverKnob.setLabelVisible (false);
        leverKnob.setValueWindowEnabled (false);
        leverKnob.leaveDrawingToTheEditor();
        leverKnob.slider.setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
        leverKnob.shapeHitTest = [this] (juce::Point<float> point) { return hitsLever (point); };
    }

    // One attachment for Rate, the editor's: the value moves the lever and the knob's slider, and
    // the slider's drags and double-clicks and the keys reach the host through it, in gestures. The
    // knob's own attachment leaves the slider the parameter's range, text and default behind.
    leverKnob.attachment.reset();

    if (auto* rate = parameters.getParameter (QuenbyParameters::Rate::id))
    {
        rateAttachment = std::make_unique<juce::ParameterAttachment> (
            *rate, [this] (float value) { rateChanged (value); }, nullptr);

        auto& slider = leverKnob.slider;
        slider.onDragStart = [this] { rateAttachment->beginGesture(); };
        slider.onDragEnd = [this] { rateAttachment->endGesture(); };
        slider.onValueChange = [this, showValue = slider.onValueChange]
        {
            if (showValue)
                showValue();

            if (! showingRate)
                rateAttachment->setValueAsPartOfGesture ((float) leverKnob.slider.getValue());
        };

        // The slider's value now, or, off the framework's message thread, once there.
        rateAttachment->sendInitialUpdate();
    }

    // Tab goes from the lever to the footswitch, then on to the badge.
    leverKnob.setExplicitFocusOrder (1);
    footswitch.setExplicitFocusOrder (2);

    animator.onTick = [this] { animationTick(); };

    // The lever shows the parameter itself, not the slider: a host may build the editor on a
    // thread other than the framework's message thread (a VST3 host on Linux does, until it
    // attaches the window), and then the slider hears of the value only later.
    if (auto* rate = parameters.getParameter (QuenbyParameters::Rate::id))
        shownLeverDegrees = lever.face().degreesAt (rate->convertFrom0to1 (rate->getValue()));
    else
        shownLeverDegrees = lever.face().degreesAt ((float) leverKnob.slider.getValue());

    setUpBrush();

    if (hasFaceArt())
        lever.findSilhouette (kitArt);

    shownBristleTarget = shownBristleAngle = brush.spring.angle;
    ready = true;
    applyDefaultWindowSize();
}

QuenbyEditor::~QuenbyEditor()
{
    animator.stopTimer();
    rateAttachment.reset();
    onAttachment.reset();
}

//==============================================================================
bool QuenbyEditor::hasFaceArt() const
{
    return face.hasLeverPivot && kitArt.piece ("panel") != nullptr;
}

Lever::Frame QuenbyEditor::frame() const
{
    return { designArea().getPosition().toFloat(), designScale() };
}

juce::Rectangle<float> QuenbyEditor::toWindow (juce::Rectangle<float> designRect) const
{
    return frame().toWindow (designRect);
}

float QuenbyEditor::leverDegrees() const
{
    return shownLeverDegrees;
}

bool QuenbyEditor::hitsLever (juce::Point<float> point)
{
    return lever.hits (kitArt, frame(), point, leverDegrees());
}

//==============================================================================
void QuenbyEditor::paint (juce::Graphics& g)
{
    EditorBase::paint (g);

    if (! hasFaceArt())
    {
        if (leverKnob.showsFocus())
            focusRing::draw (g, focusRing::around (leverKnob.getBounds().toFloat()));

        return;
    }

    const juce::Graphics::ScopedSaveState faceState (g);
    g.reduceClipRegion (designArea());
    const auto displayScale = kitArt.displayScale (g);

    if (lampOn)
        drawPiece (g, "lamp", toJuce (face.lamp), displayScale);

    if (footswitch.isDown())
        drawPiece (g, "footswitchDown", toJuce (face.footswitchDown), displayScale);

    drawBrushLayer (g, displayScale, BrushBend::Layer::under);
    lever.draw (g, kitArt, frame(), displayScale, leverDegrees(), stemRadius(), getLocalBounds().toFloat());

    if (brush.active)
        drawBrushLayer (g, displayScale, BrushBend::Layer::over);
    else
        drawPiece (g, "slotFront", toJuce (face.slotFront), displayScale);

    if (leverKnob.showsFocus())
        focusRing::draw (g, lever.outline (frame(), leverDegrees()));
}

void QuenbyEditor::drawPiece (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> rect,
                              float displayScale)
{
    const auto* piece = kitArt.piece (name);

    if (piece == nullptr)
        return;

    if (! (rect.getWidth() > 0.0f) || ! (rect.getHeight() > 0.0f))
        return;

    piece->draw (g, toWindow (rect), displayScale, juce::RectanglePlacement::stretchToFit);
}

float QuenbyEditor::stemRadius() const
{
    // Among the bristles the layers stand in for the stem: the disc they cover round the pivot.
    if (! brush.active)
        return 0.0f;

    const auto& bristles = brush.geometry;
    return (bristles.lipRadius + bristles.tipDepth * bristles.size) * designScale();
}

//==============================================================================
void QuenbyEditor::layoutContent (juce::Rectangle<int> content)
{
    if (hasFaceArt())
    {
        const auto place = [this] (juce::Rectangle<float> designRect)
        {
            const auto r = toWindow (designRect);
            return juce::Rectangle<int> (juce::roundToInt (r.getX()), juce::roundToInt (r.getY()),
                                         juce::roundToInt (r.getWidth()), juce::roundToInt (r.getHeight()));
        };

        leverKnob.setBounds (place (toJuce (face.leverArea)));
        footswitch.setBounds (place (toJuce (face.footswitch)));
        return;
    }

    const auto x = content.getX();
    const auto y = content.getY();
    const auto w = content.getWidth();
    const auto knobHeight = content.getHeight() - plainButtonStrip;
    const auto side = juce::jmin (w, knobHeight);
    leverKnob.setBounds (x + (w - side) / 2, y + (knobHeight - side) / 2, side, side);
    footswitch.drawsOwnFace = true;
    footswitch.setBounds (x + (w - plainButtonWidth) / 2, y + knobHeight + 4, plainButtonWidth,
                          plainButtonHeight);
}

//==============================================================================
void QuenbyEditor::footswitchClicked()
{
    if (onAttachment != nullptr)
        onAttachment->setValueAsCompleteGesture (lampOn ? 0.0f : 1.0f);
}

void QuenbyEditor::leverKeyStep (double value)
{
    if (rateAttachment != nullptr)
        rateAttachment->setValueAsCompleteGesture ((float) value);
}

void QuenbyEditor::showOnOrOff (float value)
{
    lampOn = value > 0.5f;
    footswitch.setToggleState (lampOn, juce::dontSendNotification);

    if (ready && hasFaceArt())
        repaintDesign (toJuce (face.lamp));
}

//==============================================================================
void QuenbyEditor::setUpBrush()
{
    brush.active = false;

    if (! hasFaceArt() || kitArt.piece ("quenbyBrush") == nullptr ||
        kitArt.piece ("quenbyBrushMask") == nullptr)
        return;

    auto& geometry = brush.geometry;
    geometry.stalkHalfWidth = face.stalkHalfWidth;
    geometry.lipRadius = face.lipRadius;
    geometry.size = face.bristleSize;
    geometry.pivot = face.leverPivot;
    geometry.area = face.bristles;

    brush.active = geometry.isUsable();
    brush.spring.rest (FaceLever::toRadians (leverDegrees()));
}

void QuenbyEditor::drawBrushLayer (juce::Graphics& g, float displayScale, BrushBend::Layer layer)
{
    if (! brush.active)
        return;

    const auto image = renderBrush (displayScale, FaceLever::toRadians (leverDegrees()), layer);

    if (image.isValid())
        g.drawImage (image, toWindow (toJuce (brush.geometry.area)), juce::RectanglePlacement::stretchToFit);
}

juce::Image QuenbyEditor::renderBrush (float displayScale, float targetAngle, BrushBend::Layer layer)
{
    const auto* bristles = kitArt.piece ("quenbyBrush");
    const auto* mask = kitArt.piece ("quenbyBrushMask");

    if (! brush.active || bristles == nullptr || mask == nullptr)
        return {};

    return brush.render (bristles->image (displayScale), mask->image (displayScale), displayScale,
                         targetAngle, layer);
}

void QuenbyEditor::startAnimation()
{
    if (brush.active)
        animator.start();
}

void QuenbyEditor::animationTick()
{
    if (! brush.active)
    {
        animator.stopTimer();
        return;
    }

    const auto target = FaceLever::toRadians (leverDegrees());
    const auto dt = animator.takeElapsed();
    auto& spring = brush.spring;
    const auto before = spring.angle;

    if (dt > 0.0)
        spring.advance (target, dt);

    if (spring.settleIfAtRest (target, brush.geometry.lipRadius, brush.geometry.size))
        animator.stopTimer();

    if (spring.angle != before)
        repaintBristles (target, spring.angle);
}

void QuenbyEditor::repaintBristles (float targetAngle, float shownAngle)
{
    // Outside the influence of the old pair and of the new one, both renders are the bristles at rest.
    // (The layers are rendered in the paint, once a frame however many changes came in between.)
    repaintDesign (toJuce (brush.influence (shownBristleTarget, shownBristleAngle)
                               .getUnion (brush.influence (targetAngle, shownAngle))));
    shownBristleTarget = targetAngle;
    shownBristleAngle = shownAngle;
}

void QuenbyEditor::rateChanged (float rate)
{
    {
        const juce::ScopedValueSetter<bool> showing (showingRate, true);
        leverKnob.slider.setValue (rate, juce::sendNotificationSync);
    }

    // The lever's angle comes from the value itself, which the slider rounds to its steps.
    const auto degrees = lever.face().degreesAt (rate);
    const auto before = shownLeverDegrees;
    shownLeverDegrees = degrees;

    // Without face art the kit knob shows Rate itself.
    if (! ready || ! hasFaceArt())
        return;

    repaintLever (before, degrees);

    if (brush.active)
    {
        repaintBristles (FaceLever::toRadians (degrees), brush.spring.angle);
        startAnimation();
    }
}

void QuenbyEditor::repaintLever (float fromDegrees, float toDegrees)
{
    // Band by band, where the lever was and where it is; with its ring showing, all its rect.
    for (const auto& area : lever.turnArea (fromDegrees, toDegrees, leverKnob.showsFocus()))
        repaintDesign (area);
}

void QuenbyEditor::repaintDesign (juce::Rectangle<float> designRect)
{
    // Images are smoothed across a pixel's edge and rings stroked across their path.
    const auto margin = 1.0f + focusRing::reach;
    repaint (toWindow (designRect).expanded (margin).getSmallestIntegerContainer());
}
