#include "QuenbyEditor.h"

#include "FocusRing.h"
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

// The lever's shape is kept as bands of this many rows of its 1x art.
constexpr int leverBandRows = 32;

const char* const leverHelp = "How fast the chorus swirls: the heron-head lever. To the left is a slow, wide "
                              "swirl; to the right a fast, shallow warble. Double-click to reset.";
const char* const footswitchHelp =
    "The footswitch: turns the chorus on or off. The lamp is lit while it is on; "
    "off, the sound passes through untouched.";

// Positive angles turn clockwise on screen, because y grows downwards; hitsLever and drawLever
// both count on that sign.
float toRadians (float degrees)
{
    return degrees * juce::MathConstants<float>::pi / 180.0f;
}

// The bounds of a design rect turned about a point, clockwise by degrees.
juce::Rectangle<float> turned (juce::Rectangle<float> rect, juce::Point<float> about, float degrees)
{
    juce::Path path;
    path.addRectangle (rect);
    path.applyTransform (juce::AffineTransform::rotation (toRadians (degrees), about.x, about.y));
    return path.getBounds();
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
    leverKnob.onKeyStep = [this] (double value) { leverKeyStep (value); };
    leverKnob.onFocusChange = [this]
    {
        // The ring goes round the lever's whole rect.
        if (ready && hasFaceArt())
            repaintDesign (turned (face.lever, face.leverPivot, shownLeverDegrees));
    };
    addAndMakeVisible (leverKnob);

    footswitch.setHelpText (footswitchHelp);
    footswitch.onClick = [this] { footswitchClicked(); };
    footswitch.onVisualChange = [this]
    {
        // The editor draws the pressed footswitch; without face art the button draws itself.
        if (ready && hasFaceArt())
            repaintDesign (face.footswitchDown.getUnion (face.footswitch));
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

    if (auto* rate = parameters.getParameter (QuenbyParameters::Rate::id))
        rateAttachment = std::make_unique<juce::ParameterAttachment> (
            *rate, [this] (float value) { rateChanged (value); }, nullptr);

    // Tab goes from the lever to the footswitch, then on to the badge.
    leverKnob.setExplicitFocusOrder (1);
    footswitch.setExplicitFocusOrder (2);

    animator.onTick = [this] { animationTick(); };

    // The lever shows the parameter itself, not the slider: a host may build the editor on a
    // thread other than the framework's message thread (a VST3 host on Linux does, until it
    // attaches the window), and then the slider hears of the value only later.
    if (auto* rate = parameters.getParameter (QuenbyParameters::Rate::id))
        shownLeverDegrees = leverDegreesAt (rate->convertFrom0to1 (rate->getValue()));
    else
        shownLeverDegrees = leverDegreesAt (leverKnob.slider.getValue());

    setUpBrush();
    findLeverSilhouette();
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

float QuenbyEditor::leverDegrees() const
{
    return shownLeverDegrees;
}

float QuenbyEditor::leverDegreesAt (double rate)
{
    const auto proportion = (float) leverKnob.slider.valueToProportionOfLength (rate);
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
    {
        if (leverKnob.showsFocus())
            focusRing::draw (g, focusRing::around (leverKnob.getBounds().toFloat()));

        return;
    }

    const juce::Graphics::ScopedSaveState faceState (g);
    g.reduceClipRegion (designArea());
    const auto displayScale = kitArt.displayScale (g);

    if (lampOn)
        drawPiece (g, "lamp", face.lamp, displayScale);

    if (footswitch.isDown())
        drawPiece (g, "footswitchDown", face.footswitchDown, displayScale);

    drawBrushLayer (g, displayScale, BrushBend::Layer::under);
    drawLever (g, displayScale);

    if (brush.active)
        drawBrushLayer (g, displayScale, BrushBend::Layer::over);
    else
        drawPiece (g, "slotFront", face.slotFront, displayScale);

    if (leverKnob.showsFocus())
        focusRing::draw (g, leverOutline());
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
    const auto* piece = kitArt.piece ("lever");

    if (piece == nullptr || face.lever.isEmpty())
        return;

    const auto image = piece->image (displayScale);
    const auto deviceScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto pivot = toWindow ({ face.leverPivot.x, face.leverPivot.y, 0.0f, 0.0f }).getPosition();
    const auto& mask = leverMaskFor (displayScale, deviceScale);

    if (image.isValid() && image.getFormat() == juce::Image::ARGB && mask.isValid())
    {
        leverPainter.draw (g, image, { toWindow (face.lever), pivot, toRadians (leverDegrees()) }, mask,
                           leverMaskOrigin, deviceScale);
        return;
    }

    // Art without a slot mask: the framework turns the lever, kept out of the bristles' disc.
    const juce::Graphics::ScopedSaveState leverState (g);

    if (brush.active)
        g.reduceClipRegion (outsideTheStem (getLocalBounds().toFloat()));

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.addTransform (juce::AffineTransform::rotation (toRadians (leverDegrees()), pivot.x, pivot.y));
    drawPiece (g, "lever", face.lever, displayScale);
}

const juce::Image& QuenbyEditor::leverMaskFor (float displayScale, float deviceScale)
{
    const auto area = toWindow (face.leverClip).getSmallestIntegerContainer();

    if (leverMask.isValid() && leverMaskScale == deviceScale && leverMaskOrigin == area.getPosition() &&
        leverMask.getWidth() == juce::roundToInt ((float) area.getWidth() * deviceScale))
        return leverMask;

    leverMask = {};
    leverMaskScale = deviceScale;
    leverMaskOrigin = area.getPosition();

    const auto* clip = kitArt.piece ("leverClip");
    const auto slot = clip != nullptr ? clip->image (displayScale) : juce::Image();
    const auto slotArea = toWindow (face.leverClip);

    if (! slot.isValid() || slotArea.isEmpty())
        return leverMask;

    // The slot keeps the lever inside it, and the bristles' disc keeps it out: both held as one mask
    // in device pixels, so that a paint clips to it without resampling.
    leverMask = juce::Image (
        juce::Image::SingleChannel, juce::roundToInt ((float) area.getWidth() * deviceScale),
        juce::roundToInt ((float) area.getHeight() * deviceScale), true, juce::SoftwareImageType());
    juce::Graphics m (leverMask);
    m.addTransform (juce::AffineTransform::translation (-area.getPosition().toFloat()).scaled (deviceScale));

    if (brush.active)
        m.reduceClipRegion (outsideTheStem (area.toFloat()));

    m.drawImage (slot, slotArea, juce::RectanglePlacement::stretchToFit);
    return leverMask;
}

juce::Path QuenbyEditor::outsideTheStem (juce::Rectangle<float> within) const
{
    // Among the bristles the layers stand in for the stem: the disc they cover round the pivot.
    const auto& bristles = brush.geometry;
    const auto pivot = toWindow ({ face.leverPivot.x, face.leverPivot.y, 0.0f, 0.0f }).getPosition();
    const auto radius = (bristles.lipRadius + bristles.tipDepth * bristles.size) * designScale();
    juce::Path outside;
    outside.addRectangle (within);
    outside.addEllipse (pivot.x - radius, pivot.y - radius, 2.0f * radius, 2.0f * radius);
    outside.setUsingNonZeroWinding (false);
    return outside;
}

juce::Path QuenbyEditor::leverOutline()
{
    // The upright lever's rect down to the slot's lip, where the bristles take over from it.
    auto upright = face.lever;

    if (face.lipRadius > 0.0f)
        upright.setBottom (juce::jmax (upright.getY(),
                                       juce::jmin (upright.getBottom(), face.leverPivot.y - face.lipRadius)));

    const auto pivot = toWindow ({ face.leverPivot.x, face.leverPivot.y, 0.0f, 0.0f }).getPosition();
    auto outline = focusRing::around (toWindow (upright));
    outline.applyTransform (juce::AffineTransform::rotation (toRadians (leverDegrees()), pivot.x, pivot.y));
    return outline;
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
        repaintDesign (face.lamp);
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
    brush.spring.rest (toRadians (leverDegrees()));
}

void QuenbyEditor::drawBrushLayer (juce::Graphics& g, float displayScale, BrushBend::Layer layer)
{
    if (! brush.active)
        return;

    const auto image = renderBrush (displayScale, toRadians (leverDegrees()), layer);

    if (image.isValid())
        g.drawImage (image, toWindow (brush.geometry.area), juce::RectanglePlacement::stretchToFit);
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

    const auto target = toRadians (leverDegrees());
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
    repaintDesign (brush.influence (shownBristleTarget, shownBristleAngle)
                       .getUnion (brush.influence (targetAngle, shownAngle)));
    shownBristleTarget = targetAngle;
    shownBristleAngle = shownAngle;
}

void QuenbyEditor::rateChanged (float rate)
{
    // The lever's angle comes from the value: the slider may hear of the change only after this.
    const auto degrees = leverDegreesAt (rate);
    const auto before = shownLeverDegrees;
    shownLeverDegrees = degrees;

    // Without face art the kit knob shows Rate itself.
    if (! ready || ! hasFaceArt())
        return;

    repaintLever (before, degrees);

    if (brush.active)
    {
        repaintBristles (toRadians (degrees), brush.spring.angle);
        startAnimation();
    }
}

void QuenbyEditor::repaintLever (float fromDegrees, float toDegrees)
{
    // Band by band, where the lever was and where it is; with its ring showing, all its rect.
    if (leverKnob.showsFocus() || leverSilhouette.empty())
    {
        repaintDesign (turned (face.lever, face.leverPivot, fromDegrees)
                           .getUnion (turned (face.lever, face.leverPivot, toDegrees)));
        return;
    }

    for (const auto& band : leverSilhouette)
        repaintDesign (
            turned (band, face.leverPivot, fromDegrees).getUnion (turned (band, face.leverPivot, toDegrees)));
}

void QuenbyEditor::findLeverSilhouette()
{
    leverSilhouette.clear();
    const auto* piece = kitArt.piece ("lever");
    const auto rect = face.lever;

    if (piece == nullptr || ! hasFaceArt() || rect.isEmpty())
        return;

    const auto image = piece->image (1.0f);

    if (! image.isValid())
        return;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const auto toDesignX = rect.getWidth() / (float) image.getWidth();
    const auto toDesignY = rect.getHeight() / (float) image.getHeight();

    for (int top = 0; top < image.getHeight(); top += leverBandRows)
    {
        const auto bottom = juce::jmin (image.getHeight(), top + leverBandRows);
        auto left = image.getWidth(), right = 0;

        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (pixels.getPixelColour (x, y).getAlpha() > 0)
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x + 1);
                }

        // A pixel of slack either way for the smoothing of the scaled art.
        if (left < right)
            leverSilhouette.push_back (
                { rect.getX() + (float) (left - 1) * toDesignX, rect.getY() + (float) (top - 1) * toDesignY,
                  (float) (right - left + 2) * toDesignX, (float) (bottom - top + 2) * toDesignY });
    }
}

void QuenbyEditor::repaintDesign (juce::Rectangle<float> designRect)
{
    // Images are smoothed across a pixel's edge and rings stroked across their path.
    const auto margin = 1.0f + focusRing::reach;
    repaint (toWindow (designRect).expanded (margin).getSmallestIntegerContainer());
}
