#pragma once

#include "kt/art/ArtSource.h"
#include "kt/art/ArtStoreCache.h"
#include "kt/art/KitArt.h"
#include "kt/editor/Product.h"
#include "kt/style/LookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace kt
{

class RepaintFallback;

/** The base of every plug-in editor built on the kit. The editor is drawn in a fixed design size and
    shown in a freely resizable window: the design is scaled uniformly into the largest rectangle of
    its aspect that fits the window, centred (the design area), and the rest shows the backdrop.

    The base owns the editor's art, the kit look-and-feel (which every child inherits), the maker's
    logo badge and the about panel the badge opens. It paints the backdrop and the panel art, or a
    plain text header when the plug-in has no panel art, and on every resize tells the derived editor
    where its content goes through layoutContent.

    A child marks itself, or anything inside it, as the control of a host parameter with the integer
    component property "ktControlParameterIndex". */
class EditorBase : public juce::AudioProcessorEditor
{
public:
    /** The maker's logo as a button; a click opens the about panel. It shows a ring while it has
        the keyboard focus, unless a click brought the focus. */
    class LogoBadge final : public juce::Button
    {
    public:
        LogoBadge (const juce::String& name, KitArt* artToUse);

        /** It has the keyboard focus, and no click brought it: the keyboard is in use. */
        bool showsFocus() const;

        /** Space clicks it, as Return does. */
        bool keyPressed (const juce::KeyPress& key) override;

        /** The editor's art, not owned; null draws nothing. */
        KitArt* art = nullptr;

    protected:
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
        void focusGained (FocusChangeType cause) override;

    private:
        bool focusFromClick = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogoBadge)
    };

    /** The opaque sheet over the whole editor that names the plug-in, its version and its maker. */
    class AboutPanel;

    /** Builds the art, the badge and the look-and-feel. The window gets no size here: the derived
        editor calls applyDefaultWindowSize as the last step of its own constructor. */
    EditorBase (juce::AudioProcessor& processor, const ArtSource& artSource, Product product, int designWidth,
                int designHeight);
    ~EditorBase() override;

    /** Draws the backdrop and the panel art (or the plain header), kept in an image between paints. */
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Gives a new window of the editor's the backdrop's dark as its background, and sizes the
        editor for the host's scale once it is on screen. */
    void parentHierarchyChanged() override;

    /** Which host parameter the component controls: the nearest "ktControlParameterIndex" from the
        component up to the editor. Only an AAX host asks; in any other format the answer is -1. */
    int getControlParameterIndex (juce::Component& component) override;

    /** Called at the end of every resize with contentArea: the derived editor places its controls. */
    virtual void layoutContent (juce::Rectangle<int> content);

    /** Makes the window resizable (no aspect is fixed), limits it to between the design size and
        6000 x 6000 and gives it its first size from defaultWindowScale, for the host's scale as
        far as it is known. A first size below the design size lowers the lower limit to it. */
    void applyDefaultWindowSize();

    /** The host's interface scale, which magnifies the whole editor. While the window still has its
        first size, that size is chosen again for the new scale (once the window is on screen and
        from the message thread), so that the magnified window fits the screen. */
    void setScaleFactor (float newScale) override;

    /** The first window scale for the main display and the one under the mouse, at a host scale
        (applyDefaultWindowSize adds the editor's own display once it is on screen). */
    static float defaultWindowScale (int designWidth, int designHeight, float hostScale = 1.0f);

    /** The same from given user areas (the desktop that task bars leave free); 1.5 when none is
        usable. The window, magnified by the host's scale, takes at most 0.9 of the smallest width
        and 0.7 of the smallest height, and is at least the design size (1.0) unless that would not
        leave it and a host's bar whole on the screen; at most 1.5. */
    static float defaultWindowScale (int designWidth, int designHeight,
                                     const std::vector<juce::Rectangle<int>>& userAreas,
                                     float hostScale = 1.0f);

    /** Where the design is drawn in the editor. */
    juce::Rectangle<int> designArea() const;

    /** Window pixels per design pixel. */
    float designScale() const;

    /** The manifest's layout.<name> (or the fallback, in design pixels) mapped into the editor. */
    juce::Rectangle<int> placeRect (const juce::String& name, juce::Rectangle<float> fallback) const;

    /** The area handed to layoutContent. */
    juce::Rectangle<int> contentArea() const;

    /** The logo badge's bounds. */
    juce::Rectangle<int> logoArea() const;

    /** Tiles the backdrop piece over the editor, or without one carries the panel's picture on
        into the bands beside or above the design in its edges' colours, and darkens the corners
        outside the design. */
    void drawBackdrop (juce::Graphics& g);

    /** The badge's click: shows the about panel over the whole editor, creating it the first time.
        Closed from the keyboard, the panel hands the focus back to the badge. */
    void showAboutPanel();

    KitArt& getKitArt() noexcept { return kitArt; }
    LogoBadge& getLogoBadge() noexcept { return logoBadge; }

    /** Null until the badge is first clicked. */
    AboutPanel* getAboutPanel() const noexcept { return aboutPanel.get(); }

protected:
    const Product product;
    std::unique_ptr<AboutPanel> aboutPanel;
    std::shared_ptr<ArtStoreCache> artCache;
    KitArt kitArt;
    LogoBadge logoBadge;
    LookAndFeel kitLookAndFeel;
    int designWidth = 0;
    int designHeight = 0;

private:
    void paintBackground (juce::Graphics& g);
    void sizeForHostScale();
    void sizeForHostScaleSoon();

    // The host's scale, the first size given for it, and whether it is to be chosen again.
    float hostScale = 1.0f;
    juce::Rectangle<int> firstSize;
    bool firstSizeOutdated = false;
    void paintHeader (juce::Graphics& g);
    bool continuePanel (juce::Graphics& g); // false: no panel picture, or no bands

    // What paintBackground draws, kept at the device pixels of the last paint: it changes only with
    // the window's size, the display's scale and the art, and every paint starts with it.
    juce::Image background;
    float backgroundScale = 0.0f;

    // Where the framework paints only on vertical blanks (Windows), paints without them.
    std::unique_ptr<RepaintFallback> repaintFallback;

    // The native window last given a background.
    void* backgroundWindow = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorBase)
};

} // namespace kt
