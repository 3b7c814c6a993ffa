#include "EditorBase.h"

#include "AboutPanel.h"
#include "Maker.h"
#include "RepaintFallback.h"
#include "WindowBackground.h"

#include "kt/style/Fonts.h"
#include "kt/style/Palette.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace kt
{

namespace
{
constexpr int maximumWindowSide = 6000;

// Larger windows (a 4K display's worth of device pixels) paint their background afresh each time
// rather than hold it in an image.
constexpr int largestKeptBackground = 3840 * 2400;

// The plain header without panel art: a strip 30 design pixels high with 12-pixel margins.
constexpr float headerHeight = 30.0f;
constexpr float headerMargin = 12.0f;
// The user areas of the main display and of the one under the mouse.
std::vector<juce::Rectangle<int>> screensToFit()
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    std::vector<juce::Rectangle<int>> userAreas;

    if (const auto* main = displays.getPrimaryDisplay())
        userAreas.push_back (main->userArea);

    if (const auto* underMouse = displays.getDisplayForPoint (juce::Desktop::getMousePosition()))
        userAreas.push_back (underMouse->userArea);

    return userAreas;
}

// Without a backdrop piece the panel's picture goes on into the bands beside or above it: each row
// (or column) of a band takes the mean colour of the outermost 24 design pixels of the picture in
// that row, smoothed along the edge over 12 design pixels either way, so that the sky, the horizon
// and the water carry on and the details (a star, a reed) do not smear.
constexpr float edgeStripDepth = 24.0f;
constexpr float edgeSmoothing = 12.0f;

// The mean colours of the strip's rows (or columns), smoothed along it, as an image one pixel wide
// (or high) holding premultiplied colours.
juce::Image edgeColours (const juce::Image& picture, juce::Rectangle<int> strip, bool ofRows, int smoothing)
{
    strip = strip.getIntersection (picture.getBounds());
    const auto length = ofRows ? strip.getHeight() : strip.getWidth();
    const auto depth = ofRows ? strip.getWidth() : strip.getHeight();

    if (length <= 0 || depth <= 0)
        return {};

    std::vector<std::array<float, 4>> means ((size_t) length, { 0.0f, 0.0f, 0.0f, 0.0f });
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);

    for (int i = 0; i < length; ++i)
    {
        auto& mean = means[(size_t) i];

        for (int j = 0; j < depth; ++j)
        {
            const auto colour = ofRows ? pixels.getPixelColour (strip.getX() + j, strip.getY() + i)
                                       : pixels.getPixelColour (strip.getX() + i, strip.getY() + j);
            const auto alpha = colour.getFloatAlpha();
            mean[0] += colour.getFloatRed() * alpha;
            mean[1] += colour.getFloatGreen() * alpha;
            mean[2] += colour.getFloatBlue() * alpha;
            mean[3] += alpha;
        }

        for (auto& channel : mean)
            channel /= (float) depth;
    }

    juce::Image colours (juce::Image::ARGB, ofRows ? 1 : length, ofRows ? length : 1, false,
                         juce::SoftwareImageType());
    const juce::Image::BitmapData out (colours, juce::Image::BitmapData::writeOnly);

    for (int i = 0; i < length; ++i)
    {
        std::array<float, 4> sum{};
        const auto from = juce::jmax (0, i - smoothing), to = juce::jmin (length - 1, i + smoothing);

        for (int k = from; k <= to; ++k)
            for (size_t c = 0; c < 4; ++c)
                sum[c] += means[(size_t) k][c];

        const auto count = (float) (to - from + 1);
        const auto level = [&] (size_t c)
        { return (juce::uint8) juce::roundToInt (255.0f * sum[c] / count); };
        juce::PixelARGB pixel;
        pixel.setARGB (level (3), level (0), level (1), level (2));
        *reinterpret_cast<juce::PixelARGB*> (ofRows ? out.getPixelPointer (0, i)
                                                    : out.getPixelPointer (i, 0)) = pixel;
    }

    return colours;
}
} // namespace

EditorBase::EditorBase (juce::AudioProcessor& processorToEdit, const ArtSource& artSource,
                        Product productToShow, int designWidthToUse, int designHeightToUse)
    : AudioProcessorEditor (processorToEdit)
    , product (std::move (productToShow))
    , artCache (ArtStoreCache::shared())
    , kitArt (artCache->storeFor (artSource))
    , logoBadge (Maker::name(), &kitArt)
    , designWidth (designWidthToUse)
    , designHeight (designHeightToUse)
{
    kitLookAndFeel.art = &kitArt;
    setLookAndFeel (&kitLookAndFeel);

    logoBadge.setTitle (Maker::name());
    logoBadge.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    logoBadge.onClick = [this] { showAboutPanel(); };

    // Whether there is a logo to show is decided on every resize.
    addChildComponent (logoBadge);
    setOpaque (true);

#if JUCE_WINDOWS
    repaintFallback = std::make_unique<RepaintFallback> (*this);
#endif
}

EditorBase::~EditorBase()
{
    // The children inherit the look-and-feel, which dies before them.
    setLookAndFeel (nullptr);
}

//==============================================================================
juce::Rectangle<int> EditorBase::designArea() const
{
    const auto bounds = getLocalBounds();

    if (designWidth <= 0 || designHeight <= 0)
        return bounds;

    // The smaller ratio wins, so the whole design fits and the spare room falls on one axis. A 600
    // x 400 design in a 1000 x 500 window gets min(1.67, 1.25) = 1.25, an area of 750 x 500 at x
    // 125, y 0.
    const auto s = juce::jmin ((float) bounds.getWidth() / (float) designWidth,
                               (float) bounds.getHeight() / (float) designHeight);
    const auto w = juce::roundToInt (s * (float) designWidth);
    const auto h = juce::roundToInt (s * (float) designHeight);
    return { bounds.getWidth() / 2 - w / 2, bounds.getHeight() / 2 - h / 2, w, h };
}

float EditorBase::designScale() const
{
    if (designWidth <= 0)
        return 1.0f;

    // Taken from the rounded width of the design area, so that positions scaled by it agree with
    // the area as it is drawn. The same factor serves both axes.
    return (float) designArea().getWidth() / (float) designWidth;
}

juce::Rectangle<int> EditorBase::placeRect (const juce::String& name, juce::Rectangle<float> fallback) const
{
    const auto area = designArea();
    const auto s = designScale();
    const auto r = kitArt.manifest.rect (name, fallback);
    // Design coordinates count from the design area's corner, not the window's. With the area at x
    // 125, y 0 and scale 1.25, the rectangle (40, 20, 100, 60) becomes (175, 25, 125, 75).
    return { area.getX() + juce::roundToInt (r.getX() * s), area.getY() + juce::roundToInt (r.getY() * s),
             juce::roundToInt (r.getWidth() * s), juce::roundToInt (r.getHeight() * s) };
}

juce::Rectangle<int> EditorBase::contentArea() const
{
    // A "content" rectangle in the manifest counts even without panel art; with panel art but no
    // such rectangle, the fallback given here applies.
    if (kitArt.panel != nullptr || kitArt.manifest.hasRect ("content"))
        return placeRect ("content",
                          { 12.0f, 30.0f, (float) designWidth - 24.0f, (float) designHeight - 42.0f });

    const auto s = designScale();
    return designArea()
        .withTrimmedTop (juce::roundToInt (headerHeight * s))
        .reduced (juce::roundToInt (headerMargin * s));
}

juce::Rectangle<int> EditorBase::logoArea() const
{
    // Without panel art the manifest's rectangle is ignored, because paintHeader draws its strip
    // and expects the badge at the end of it.
    if (kitArt.panel != nullptr && kitArt.manifest.hasRect ("logo"))
        return placeRect ("logo", {});

    // A 24-pixel badge at the right end of the header strip.
    const auto area = designArea();
    const auto s = designScale();
    const auto side = juce::roundToInt (24.0f * s);
    // 36 is the badge's 24 plus the 12-pixel margin, and 3 is half of what the 30-pixel strip
    // leaves above and below a 24-pixel badge.
    return { area.getX() + juce::roundToInt (s * ((float) designWidth - 36.0f)),
             area.getY() + juce::roundToInt (3.0f * s), side, side };
}

//==============================================================================
void EditorBase::resized()
{
    // First, so that everything drawn from now on picks images for the new size.
    kitArt.scale = designScale();

    if (aboutPanel != nullptr)
    {
        aboutPanel->setScale (designScale());
        aboutPanel->setBounds (getLocalBounds());
    }

    if (kitArt.piece ("logo") != nullptr)
    {
        logoBadge.setVisible (true);
        logoBadge.setBounds (logoArea());
    }
    else
    {
        logoBadge.setVisible (false);
    }

    layoutContent (contentArea());
}

void EditorBase::parentHierarchyChanged()
{
    AudioProcessorEditor::parentHierarchyChanged();
    sizeForHostScaleSoon();
    auto* peer = getPeer();

    if (peer == nullptr || peer->getNativeHandle() == backgroundWindow)
        return;

    backgroundWindow = peer->getNativeHandle();
    setWindowBackground (*peer, Palette::background);
}

void EditorBase::layoutContent (juce::Rectangle<int>) {}

//==============================================================================
void EditorBase::paint (juce::Graphics& g)
{
    const auto deviceScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto width = juce::roundToInt ((float) getWidth() * deviceScale);
    const auto height = juce::roundToInt ((float) getHeight() * deviceScale);

    if (width <= 0 || height <= 0 || width > largestKeptBackground / height)
    {
        paintBackground (g);
        return;
    }

    if (! background.isValid() || background.getWidth() != width || background.getHeight() != height ||
        backgroundScale != deviceScale)
    {
        background = juce::Image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
        backgroundScale = deviceScale;
        juce::Graphics inImage (background);
        inImage.addTransform (juce::AffineTransform::scale ((float) width / (float) getWidth(),
                                                            (float) height / (float) getHeight()));
        paintBackground (inImage);
    }

    // Only the part being painted: the framework prepares a blit over all of the image it is given.
    const auto toImage = juce::AffineTransform::scale ((float) width / (float) getWidth(),
                                                       (float) height / (float) getHeight());
    const auto part =
        g.getClipBounds().toFloat().transformedBy (toImage).getSmallestIntegerContainer().getIntersection (
            background.getBounds());

    if (! part.isEmpty())
        g.drawImageTransformed (background.getClippedImage (part),
                                juce::AffineTransform::translation (part.getPosition().toFloat())
                                    .followedBy (toImage.inverted()));
}

void EditorBase::paintBackground (juce::Graphics& g)
{
    g.fillAll (Palette::background);

    if (kitArt.panel == nullptr)
    {
        paintHeader (g);
        return;
    }

    const auto area = designArea().toFloat();
    const auto scale = kitArt.displayScale (g);

    drawBackdrop (g);

    if (area.isEmpty())
        return;

    kitArt.panel->draw (g, area, scale, juce::RectanglePlacement::stretchToFit);

    if (kitArt.lettering != nullptr)
        kitArt.lettering->draw (g, area, scale, juce::RectanglePlacement::stretchToFit);
}

void EditorBase::paintHeader (juce::Graphics& g)
{
    const auto area = designArea();
    const auto s = designScale();
    const auto margin = juce::roundToInt (headerMargin * s);
    // Limited to the design area's height, and never negative, so the strip cannot run out of a
    // very low window.
    const auto stripHeight =
        juce::jmax (0, juce::jmin (juce::roundToInt (headerHeight * s), area.getHeight()));
    const juce::Rectangle<int> titleArea (area.getX() + margin, area.getY(),
                                          juce::jmax (0, area.getWidth() - 2 * margin), stripHeight);

    g.setColour (Palette::text);
    g.setFont (boldFont (16.0f * s));
    g.drawText (product.name, titleArea, juce::Justification::centredLeft, true);

    // The version and the rule under the header stop short of the badge.
    auto versionArea = titleArea;

    if (logoBadge.isVisible())
    {
        const auto right = logoBadge.getX() - juce::roundToInt (6.0f * s);
        // If the badge sits so far left that nothing remains beside it, left moves to right and
        // the width becomes zero instead of negative.
        const auto left = juce::jmin (area.getX() + margin, right);
        versionArea = { left, area.getY(), right - left, stripHeight };
    }

    g.setColour (Palette::textDim);
    g.setFont (plainFont (12.0f * s));
    g.drawText ("v" + product.version, versionArea, juce::Justification::centredRight, true);

    g.setColour (Palette::outline);
    g.drawHorizontalLine (area.getY() + stripHeight, (float) versionArea.getX(),
                          (float) versionArea.getRight());
}

void EditorBase::drawBackdrop (juce::Graphics& g)
{
    const auto* backdrop = kitArt.piece ("backdrop");
    const auto image = backdrop != nullptr ? backdrop->image (kitArt.displayScale (g)) : juce::Image();

    if (image.isValid())
    {
        g.setTiledImageFill (image, 0, 0, 1.0f);
        g.fillAll();
    }
    else if (! continuePanel (g))
    {
        return;
    }

    // Darken the corners of a window whose shape differs from the design's; the circle round the
    // design stays untouched.
    const auto area = designArea().toFloat();
    const auto designRadius = std::hypot (area.getWidth(), area.getHeight()) * 0.5f;
    const auto windowRadius = std::hypot ((float) getWidth(), (float) getHeight()) * 0.5f;

    if (designRadius * 1.02f >= windowRadius)
        return;

    const auto centre = getLocalBounds().toFloat().getCentre();
    juce::ColourGradient vignette (juce::Colours::transparentBlack, centre,
                                   juce::Colours::black.withAlpha ((juce::uint8) 0x4d),
                                   centre.translated (0.0f, windowRadius), true);
    vignette.addColour (juce::jlimit (0.001, 0.999, (double) (designRadius / windowRadius)),
                        juce::Colours::transparentBlack);
    g.setGradientFill (vignette);
    g.fillAll();
}

bool EditorBase::continuePanel (juce::Graphics& g)
{
    const auto area = designArea();
    const auto bounds = getLocalBounds();
    const auto picture =
        kitArt.panel != nullptr ? kitArt.panel->image (kitArt.displayScale (g)) : juce::Image();

    if (! picture.isValid() || area.isEmpty() || designWidth <= 0 || area == bounds)
        return false;

    const auto perDesignPixel = (float) picture.getWidth() / (float) designWidth;
    const auto depth = juce::jmax (1, juce::roundToInt (edgeStripDepth * perDesignPixel));
    const auto smoothing = juce::roundToInt (edgeSmoothing * perDesignPixel);
    const auto w = picture.getWidth(), h = picture.getHeight();

    const juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    g.setOpacity (1.0f);

    // A band's colours stretched across it; beyond the ends of its edge, its end colours.
    const auto fillBand = [&] (juce::Rectangle<int> strip, bool ofRows, juce::Rectangle<int> band)
    {
        if (band.isEmpty())
            return;

        const auto colours = edgeColours (picture, strip, ofRows, smoothing);

        if (! colours.isValid())
            return;

        const auto first = colours.getPixelAt (0, 0);
        const auto last = colours.getPixelAt (colours.getWidth() - 1, colours.getHeight() - 1);

        // Only the side bands reach the window's corners.
        if (ofRows)
        {
            g.setColour (first);
            g.fillRect (band.withBottom (area.getY()));
            g.setColour (last);
            g.fillRect (band.withTop (area.getBottom()));
            band = band.getIntersection (bounds.withY (area.getY()).withHeight (area.getHeight()));
        }

        g.drawImage (colours, band.toFloat(), juce::RectanglePlacement::stretchToFit);
    };

    fillBand ({ 0, 0, depth, h }, true, bounds.withRight (area.getX()));
    fillBand ({ w - depth, 0, depth, h }, true, bounds.withLeft (area.getRight()));
    const auto across = bounds.withLeft (area.getX()).withRight (area.getRight());
    fillBand ({ 0, 0, w, depth }, false, across.withBottom (area.getY()));
    fillBand ({ 0, h - depth, w, depth }, false, across.withTop (area.getBottom()));
    return true;
}

//==============================================================================
int EditorBase::getControlParameterIndex (juce::Component& component)
{
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_AAX)
        return -1;

    // The nearest marked component wins, so a part inside a control can carry an index of its own.
    // The walk stops before the editor, whose own properties are not consulted.
    for (auto* c = &component; c != nullptr && c != this; c = c->getParentComponent())
        if (const auto* index = c->getProperties().getVarPointer ("ktControlParameterIndex"))
            return (int) *index;

    return -1;
}

//==============================================================================
void EditorBase::applyDefaultWindowSize()
{
    setResizable (true, true);

    auto userAreas = screensToFit();

    // On screen already, the window's own screen too.
    if (isOnDesktop() || getPeer() != nullptr)
        if (const auto* own =
                juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds()))
            userAreas.push_back (own->userArea);

    const auto scale = defaultWindowScale (designWidth, designHeight, userAreas, hostScale);
    const auto width = juce::roundToInt ((float) designWidth * scale);
    const auto height = juce::roundToInt ((float) designHeight * scale);
    setResizeLimits (juce::jmin (designWidth, width), juce::jmin (designHeight, height), maximumWindowSide,
                     maximumWindowSide);
    setSize (width, height);
    firstSize = getLocalBounds();
    firstSizeOutdated = false;
}

void EditorBase::setScaleFactor (float newScale)
{
    juce::AudioProcessorEditor::setScaleFactor (newScale);

    if (newScale == hostScale || ! (newScale > 0.0f))
        return;

    hostScale = newScale;

    // A size the user or the host chose stays as it is.
    if (firstSize.isEmpty() || getLocalBounds() != firstSize)
        return;

    // The framework's wrapper puts the old size back right after this call, and before the window
    // is attached the call may come from a thread other than the message thread.
    firstSizeOutdated = true;
    sizeForHostScaleSoon();
}

void EditorBase::sizeForHostScaleSoon()
{
    if (! firstSizeOutdated || getPeer() == nullptr ||
        ! juce::MessageManager::getInstance()->isThisTheMessageThread())
        return;

    juce::MessageManager::callAsync (
        [editor = juce::Component::SafePointer<EditorBase> (this)]
        {
            if (editor != nullptr)
                editor->sizeForHostScale();
        });
}

void EditorBase::sizeForHostScale()
{
    if (! firstSizeOutdated)
        return;

    firstSizeOutdated = false;

    if (getLocalBounds() == firstSize)
        applyDefaultWindowSize();
}

float EditorBase::defaultWindowScale (int designWidthToFit, int designHeightToFit, float hostScale)
{
    return defaultWindowScale (designWidthToFit, designHeightToFit, screensToFit(), hostScale);
}

float EditorBase::defaultWindowScale (int designWidthToFit, int designHeightToFit,
                                      const std::vector<juce::Rectangle<int>>& userAreas, float hostScale)
{
    if (designWidthToFit < 1 || designHeightToFit < 1)
        return 1.0f;

    auto width = std::numeric_limits<int>::max();
    auto height = std::numeric_limits<int>::max();
    auto usable = false;

    for (const auto& area : userAreas)
    {
        if (area.getWidth() <= 0 || area.getHeight() <= 0)
            continue;

        width = juce::jmin (width, area.getWidth());
        height = juce::jmin (height, area.getHeight());
        usable = true;
    }

    // Nothing known about the screen: a size that reads well on most of them.
    if (! usable)
        return 1.5f;

    const auto magnified = juce::jmax (1.0f, hostScale);
    const auto dw = (float) designWidthToFit * magnified;
    const auto dh = (float) designHeightToFit * magnified;

    // Leave room around the window, more of it vertically for the host's own bars.
    const auto fit = juce::jmin (0.9f * (float) width / dw, 0.7f * (float) height / dh);

    // Smaller than the design only where the design would not fit whole, with a host's bar.
    const auto whole = juce::jmin ((float) width / dw, 0.85f * (float) height / dh);
    return juce::jlimit (juce::jmin (1.0f, whole), 1.5f, fit);
}

//==============================================================================
void EditorBase::showAboutPanel()
{
    if (aboutPanel == nullptr)
    {
        aboutPanel = std::make_unique<AboutPanel> (product);
        aboutPanel->onClosedFromKeyboard = [this] { logoBadge.grabKeyboardFocus(); };
        addChildComponent (*aboutPanel);
    }

    aboutPanel->setScale (designScale());
    aboutPanel->setBounds (getLocalBounds());
    aboutPanel->open (logoBadge.showsFocus());
}

} // namespace kt
