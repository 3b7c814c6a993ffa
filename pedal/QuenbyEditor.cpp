/*
 * Turns the values of two parameters into a painted pedal face, and clicks on that face back into
 * parameter changes. Layout comes from the art's manifest in design pixels, and toWindow maps it
 * to the window for painting, child bounds and repaint areas. A Rate change repaints the whole
 * editor and starts the timer, whose ticks move the bristle spring towards the lever's angle and
 * repaint only the bristles. A footswitch click writes On, and the lamp changes only when the
 * attachment calls back. The flag `ready` holds repaints back until construction is done, and
 * brush.active decides both whether the timer may run and how the lever is clipped.
 */
#include "QuenbyEditor.h"

#include "QuenbyArtSource.h"
#include "QuenbyParameters.h"

#include <cmath>

namespace
{
// The size of the plain face, for art that comes without a manifest to give one.
constexpr int plainFaceWidth = 560;
constexpr int plainFaceHeight = 600;

// The plain face without art: a strip under the knob holds a 120 x 40 on/off button.
constexpr int plainButtonStrip = 48;
// 4 pixels of gap, the 40 of the button and 4 more below it fill the 48 of the strip.
constexpr int plainButtonWidth = 120;
constexpr int plainButtonHeight = 40;

// A click this close to the lever's drawn shape, in design pixels, still takes the lever; the art
// counts as drawn where its alpha is above the threshold.
constexpr float leverGrabTolerance = 4.0f;
// Out of 255, and exclusive: an alpha of 40 misses, 41 hits.
constexpr int leverAlphaThreshold = 40;

// The bristles' animation: 60 ticks a second; a tick after a stall catches up at most this far.
constexpr int animationPeriodMs = 1000 / 60;
// In seconds, about three ticks. Longer gaps are cut to this, so the spring is never advanced by
// one huge step.
constexpr double longestAnimationStep = 0.05;

// An animation tick repaints the bristles' area and this margin round it, in window pixels.
constexpr int bristleRepaintMargin = 2;

const char* const leverHelp = "How fast the chorus swirls: the heron-head lever. To the left is a slow, wide "
                              "swirl; to the right a fast, shallow warble. Double-click to reset.";
const char* const footswitchHelp =
    "The footswitch: turns the chorus on or off. The lamp is lit while it is on; "
    "off, the sound passes through untouched.";

double now()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}

// Positive angles turn clockwise on screen, because y grows downwards; hitsLever and drawLever
// both count on that sign.
float toRadians (float degrees)
{
    return degrees * juce::MathConstants<float>::pi / 180.0f;
}

// The design size the art's manifest gives, or the plain face's. The caller holds the cache while
// the editor base is built, so that the base finds the store read here instead of building another.
std::pair<int, int> designSizeOf (const std::shared_ptr<kt::ArtStoreCache>& cache, const kt::ArtSource& art)
{
    const auto layout = FaceLayout::from (cache->storeFor (art).getManifest());

    // The width alone decides: a manifest with a positive width is taken to give the height too.
    if (layout.designWidth <= 0)
        return { plainFaceWidth, plainFaceHeight };

    return { layout.designWidth, layout.designHeight };
}
} // namespace

// The temporary art source lives until the delegated constructor returns, so passing it by
// reference is enough here.
QuenbyEditor::QuenbyEditor (juce::AudioProcessor& processorToEdit,
                            juce::AudioProcessorValueTreeState& parametersToEdit, kt::Product productToShow)
    : QuenbyEditor (processorToEdit, parametersToEdit, std::move (productToShow), quenbyArtSource())
{
}

// The cache pointers passed to designSizeOf are temporaries of the base initialiser's full
// expression, so they last until EditorBase has been built. Moving these calls into separate
// statements would let go of the cache before then. `face` reads kitArt, which belongs to the base
// and therefore exists by the time the members are initialised.
QuenbyEditor::QuenbyEditor (juce::AudioProcessor& processorToEdit,
                            juce::AudioProcessorValueTreeState& parametersToEdit, kt::Product productToShow,
                            const kt::ArtSource& art)
    : EditorBase (processorToEdit, art, std::move (productToShow),
                  designSizeOf (kt::ArtStoreCache::shared(), art).first,
                  designSizeOf (kt::ArtStoreCache::shared(), art).second)
    , parameters (parametersToEdit)
    , face (FaceLayout::from (kitArt.manifest))
    , leverKnob (parametersToEdit, QuenbyParameters::Rate::id, QuenbyParameters::Rate::name)
{
    leverKnob.slider.setHelpText (leverHelp);
    addAndMakeVisible (leverKnob);

    footswitch.setHelpText (footswitchHelp);
    footswitch.onClick = [this] { footswitchClicked(); };
    footswitch.onVisualChange = [this]
    {
        // The button sits over art that the editor paints, so the editor has to repaint to show a
        // press or release.
        if (ready)
            repaint();
    };
    addAndMakeVisible (footswitch);

    if (auto* on = parameters.getParameter (QuenbyParameters::On::id))
    {
        onAttachment = std::make_unique<juce::ParameterAttachment> (
            *on, [this] (float value) { onValueChanged (value); }, nullptr);
        onAttachment->sendInitialUpdate(); // sets the lamp; nothing repaints before `ready`

        // JUCE gives -1 to a parameter that belongs to no processor; no property is set then.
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
        leverKnob.slider.setLookAndFeel (&blankLook);
        leverKnob.slider.setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
        // LeverKnob::hitTest adds its own position first, so the point arrives in editor
        // coordinates, as hitsLever expects.
        leverKnob.shapeHitTest = [this] (juce::Point<float> point) { return hitsLever (point); };

        if (auto* speed = parameters.getParameter (QuenbyParameters::Rate::id))
            speedAttachment = std::make_unique<juce::ParameterAttachment> (
                *speed,
                [this] (float)
                {
                    if (! ready)
                        return;

                    // The whole editor, not only the bristles: the lever can sweep outside the
                    // bristles' area, which is all that the animation ticks repaint.
                    repaint();
                    startAnimation();
                },
                nullptr);
    }

    animator.onTick = [this] { animationTick(); };
    setUpBrush();
    // From here on callbacks may repaint and start the timer. The brush must be set up before
    // this, since startAnimation looks at brush.active.
    ready = true;
    applyDefaultWindowSize();
}

QuenbyEditor::~QuenbyEditor()
{
    // Members are destroyed in reverse order, so the animator and the brush would go before the
    // attachments whose callbacks use them. Stopping the clock and dropping the attachments first
    // means no callback can reach a member that is already gone. The slider also lets go of
    // blankLook while both still exist.
    animator.stopTimer();
    speedAttachment.reset();
    onAttachment.reset();
    leverKnob.slider.setLookAndFeel (nullptr);
}

//==============================================================================
bool QuenbyEditor::hasFaceArt() const
{
    // Both are needed: without a pivot the lever cannot be turned, and without the panel there is
    // nothing to draw it on. Painting, layout and the brush all branch on this one test.
    return face.hasLeverPivot && kitArt.piece ("panel") != nullptr;
}

// Scales first, then moves by the design area's corner. At scale 1.5 with the corner at (30, 0), a
// rect at x 100 and 40 wide lands at x 180 and is 60 wide.
juce::Rectangle<float> QuenbyEditor::toWindow (juce::Rectangle<float> designRect) const
{
    const auto origin = designArea().getPosition().toFloat();
    const auto s = designScale();
    return { designRect.getX() * s + origin.x, designRect.getY() * s + origin.y, designRect.getWidth() * s,
             designRect.getHeight() * s };
}

float QuenbyEditor::leverDegrees()
{
    auto& slider = leverKnob.slider;
    // The proportion follows the slider's own range and skew, so the angle matches the knob's
    // travel rather than the raw value.
    const auto proportion = (float) slider.valueToProportionOfLength (slider.getValue());
    // The manifest's angles share one zero, and leverUpright is where the art stands unturned.
    // From 20 to 100 with upright at 60, a proportion of 0.75 gives 80 * 0.75 + 20 - 60 = 20
    // degrees clockwise.
    return (face.leverTo - face.leverFrom) * proportion + face.leverFrom - face.leverUpright;
}

// Turns the point back by the lever's angle instead of turning the image, then reads the alpha of
// the upright art there. When the art or its rect cannot be used it answers true, so the knob's
// whole box takes clicks and the control stays usable.
bool QuenbyEditor::hitsLever (juce::Point<float> point)
{
    const auto* piece = kitArt.piece ("lever");
    const auto rect = face.lever;

    if (piece == nullptr || ! (rect.getWidth() > 0.0f) || ! (rect.getHeight() > 0.0f))
        return true;

    // Any resolution will do, since the columns and rows below are worked out from the image's
    // real size.
    const auto image = piece->image (1.0f);

    if (! image.isValid())
        return true;

    // Into design pixels about the pivot, then turned back into the upright lever's frame.
    const auto origin = designArea().getPosition().toFloat();
    const auto s = designScale();
    const auto pivot = face.leverPivot;
    const auto qx = (point.x - origin.x) / s - pivot.x;
    const auto qy = (point.y - origin.y) / s - pivot.y;
    // The inverse of the turn in drawLever. With the lever at 90 degrees clockwise, a point 10 to
    // the right of the pivot goes back to 10 above it, where the upright art has its pixel.
    const auto phi = -toRadians (leverDegrees());
    const auto u = qx * std::cos (phi) - qy * std::sin (phi) + pivot.x;
    const auto v = qx * std::sin (phi) + qy * std::cos (phi) + pivot.y;

    const auto width = (float) image.getWidth();
    const auto height = (float) image.getHeight();

    // Nine samples: the point itself and its neighbours 4 design pixels away along each axis and
    // diagonally. The offsets are in the lever's upright frame, so they turn with it.
    for (const auto dy : { -leverGrabTolerance, 0.0f, leverGrabTolerance })
        for (const auto dx : { -leverGrabTolerance, 0.0f, leverGrabTolerance })
        {
            // Range checks in floating point first, so that no far-off point overflows an int.
            const auto column = std::floor (width * (u + dx - rect.getX()) / rect.getWidth());
            const auto row = std::floor (height * (v + dy - rect.getY()) / rect.getHeight());

            if (column >= 0.0f && column < width && row >= 0.0f && row < height &&
                image.getPixelAt ((int) column, (int) row).getAlpha() > leverAlphaThreshold)
                return true;
        }

    return false;
}

//==============================================================================
void QuenbyEditor::paint (juce::Graphics& g)
{
    EditorBase::paint (g);

    if (! hasFaceArt())
        return;

    // The clip to the design area ends with this scope.
    const juce::Graphics::ScopedSaveState faceState (g);
    g.reduceClipRegion (designArea());
    const auto displayScale = kitArt.displayScale (g);

    if (lampOn)
        drawPiece (g, "lamp", face.lamp, displayScale);

    if (footswitch.isDown())
        drawPiece (g, "footswitchDown", face.footswitchDown, displayScale);

    // Back to front: the under bristles, the lever, then what stands before it. With the brush
    // active that is the over layer; otherwise the still slotFront art takes its place.
    drawBrushLayer (g, displayScale, BrushBend::Layer::under);
    drawLever (g, displayScale);

    if (brush.active)
        drawBrushLayer (g, displayScale, BrushBend::Layer::over);
    else
        drawPiece (g, "slotFront", face.slotFront, displayScale);
}

void QuenbyEditor::drawPiece (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> rect,
                              float displayScale)
{
    const auto* piece = kitArt.piece (name);

    if (piece == nullptr)
        return;

    // Written as "not greater than zero" so that a NaN size is turned away as well.
    if (! (rect.getWidth() > 0.0f) || ! (rect.getHeight() > 0.0f))
        return;

    piece->draw (g, toWindow (rect), displayScale, juce::RectanglePlacement::stretchToFit);
}

void QuenbyEditor::drawLever (juce::Graphics& g, float displayScale)
{
    const juce::Graphics::ScopedSaveState leverState (g);

    // The slot keeps the lever inside it.
    if (const auto* clip = kitArt.piece ("leverClip"))
    {
        const auto mask = clip->image (displayScale);
        const auto area = toWindow (face.leverClip);

        // Set before the rotation is added below, so the slot's clip stays still while the lever
        // turns. The mask's pixels are stretched to the area whatever resolution the image came
        // in.
        if (mask.isValid() && area.getWidth() > 0.0f && area.getHeight() > 0.0f)
            g.reduceClipRegion (mask,
                                juce::AffineTransform::scale (area.getWidth() / (float) mask.getWidth(),
                                                              area.getHeight() / (float) mask.getHeight())
                                    .translated (area.getX(), area.getY()));
    }

    const auto pivot = toWindow ({ face.leverPivot.x, face.leverPivot.y, 0.0f, 0.0f }).getPosition();

    // Among the bristles the layers stand in for the stem.
    if (brush.active)
    {
        const auto radius = (brush.lipRadius + brush.tipDepth * brush.size) * designScale();
        juce::Path outsideStem;
        outsideStem.addRectangle (getLocalBounds().toFloat());
        outsideStem.addEllipse (pivot.x - radius, pivot.y - radius, 2.0f * radius, 2.0f * radius);
        // With the even-odd rule the circle inside the rectangle counts as outside, leaving a clip
        // with a round hole at the pivot. Under non-zero winding the circle could be filled in and
        // the stem would show through the bristles.
        outsideStem.setUsingNonZeroWinding (false);
        g.reduceClipRegion (outsideStem);
    }

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // Turns about the pivot in window pixels, so drawPiece can place the upright lever rect as it
    // does any other piece.
    g.addTransform (juce::AffineTransform::rotation (toRadians (leverDegrees()), pivot.x, pivot.y));
    drawPiece (g, "lever", face.lever, displayScale);
}

//==============================================================================
void QuenbyEditor::layoutContent (juce::Rectangle<int> content)
{
    // Child bounds are rounded to whole pixels, while painting uses the unrounded rects.
    if (hasFaceArt())
    {
        const auto place = [this] (juce::Rectangle<float> designRect)
        {
            const auto r = toWindow (designRect);
            return juce::Rectangle<int> (juce::roundToInt (r.getX()), juce::roundToInt (r.getY()),
                                         juce::roundToInt (r.getWidth()), juce::roundToInt (r.getHeight()));
        };

        leverKnob.setBounds (place (face.leverArea));
        footswitch.setBounds (place (face.footswitch));
        return;
    }

    const auto x = content.getX();
    const auto y = content.getY();
    const auto w = content.getWidth();
    const auto knobHeight = content.getHeight() - plainButtonStrip;
    // The knob is the largest square that fits above the strip, centred. Content of 560 x 600 at
    // the origin gives a height of 552, so the knob is 552 square at x 4, and the button lies at
    // (220, 556).
    const auto side = juce::jmin (w, knobHeight);
    leverKnob.setBounds (x + (w - side) / 2, y + (knobHeight - side) / 2, side, side);
    footswitch.drawsOwnFace = true;
    footswitch.setBounds (x + (w - plainButtonWidth) / 2, y + knobHeight + 4, plainButtonWidth,
                          plainButtonHeight);
}

//==============================================================================
void QuenbyEditor::footswitchClicked()
{
    // Goes by lampOn, not the button's toggle state, which the click has already flipped. The
    // complete gesture lets a host record the click as one change.
    if (onAttachment != nullptr)
        onAttachment->setValueAsCompleteGesture (lampOn ? 0.0f : 1.0f);
}

void QuenbyEditor::onValueChanged (float value)
{
    lampOn = value > 0.5f;
    // Without a notification, because notifying would count as a click and write the parameter
    // again.
    footswitch.setToggleState (lampOn, juce::dontSendNotification);

    if (ready)
        repaint();
}

//==============================================================================
void QuenbyEditor::setUpBrush()
{
    // Stays false unless both images exist and all the sizes are positive; the lever is then drawn
    // whole, with slotFront over it.
    brush.active = false;

    if (! hasFaceArt() || kitArt.piece ("quenbyBrush") == nullptr ||
        kitArt.piece ("quenbyBrushMask") == nullptr)
        return;

    brush.stalkHalfWidth = face.stalkHalfWidth;
    brush.lipRadius = face.lipRadius;
    brush.size = face.bristleSize;
    brush.pivot = face.leverPivot;
    brush.area = face.bristles;

    brush.active = brush.stalkHalfWidth > 0.0f && brush.lipRadius > 0.0f && brush.size > 0.0f &&
                   brush.area.getWidth() > 0.0f && brush.area.getHeight() > 0.0f;

    // Starts at the lever's present angle with no speed, so the bristles are at rest when the
    // window opens.
    brush.shownAngle = toRadians (leverDegrees());
    brush.shownVelocity = 0.0f;
    brush.renderedAngle = BrushBend::notRendered;
}

void QuenbyEditor::drawBrushLayer (juce::Graphics& g, float displayScale, BrushBend::Layer layer)
{
    if (! brush.active)
        return;

    const auto* bristles = kitArt.piece ("quenbyBrush");
    const auto* mask = kitArt.piece ("quenbyBrushMask");

    if (bristles == nullptr || mask == nullptr)
        return;

    // The lever's angle goes in here, while the lagging angle is kept in the brush and moved by
    // animationTick; the difference between them bends the bristles.
    const auto image = brush.render (bristles->image (displayScale), mask->image (displayScale), displayScale,
                                     toRadians (leverDegrees()), layer);

    if (image.isValid())
        g.drawImage (image, toWindow (brush.area), juce::RectanglePlacement::stretchToFit);
}

void QuenbyEditor::startAnimation()
{
    if (! brush.active || animator.isTimerRunning())
        return;

    // Only when starting: the time since the last run must not count as a step, and resetting it
    // during a run would lose the time since the last tick.
    brush.lastTime = now();
    animator.startTimer (animationPeriodMs);
}

void QuenbyEditor::animationTick()
{
    if (! brush.active)
    {
        animator.stopTimer();
        return;
    }

    const auto time = now();
    // Read afresh on each tick, so the spring follows a lever that is still moving.
    const auto target = toRadians (leverDegrees());
    // A stalled message thread catches up by one short step; a clock that goes back, by nothing.
    const auto dt = juce::jlimit (0.0, longestAnimationStep, time - brush.lastTime);
    brush.lastTime = time;
    const auto before = brush.shownAngle;

    if (dt > 0.0)
        brush.advanceSpring (target, dt);

    if (brush.settleIfAtRest (target))
        animator.stopTimer();

    // Compared after settling, so that a change of angle made there is painted too, although the
    // timer has already stopped.
    if (brush.shownAngle != before)
        repaint (bristleRepaintArea());
}

// Rounds outwards before adding the margin, so that partly covered pixels are included. Edges at
// 10.4 and 50.2 become 10 and 51, then 8 and 53 with the margin of 2.
juce::Rectangle<int> QuenbyEditor::bristleRepaintArea() const
{
    const auto area = toWindow (brush.area);
    const auto left = (int) std::floor (area.getX());
    const auto top = (int) std::floor (area.getY());
    const auto right = (int) std::ceil (area.getRight());
    const auto bottom = (int) std::ceil (area.getBottom());
    return { left - bristleRepaintMargin, top - bristleRepaintMargin,
             juce::jmax (0, right - left + 2 * bristleRepaintMargin),
             juce::jmax (0, bottom - top + 2 * bristleRepaintMargin) };
}
