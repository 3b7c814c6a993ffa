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

    /** Which host parameter the component controls: the nearest "ktControlParameterIndex" from the
        component up to the editor. Only an AAX host asks; in any other format the answer is -1. */
    int getControlParameterIndex (juce::Component& component) override;

    /** Called at the end of every resize with contentArea: the derived editor places its controls. */
    virtual void layoutContent (juce::Rectangle<int> content);

    /** Makes the window resizable (no aspect is fixed), limits it to between the design size and
        6000 x 6000 and gives it its first size from defaultWindowScale. */
    void applyDefaultWindowSize();

    /** The first window scale (1.0 to 1.5) for the main display and the one under the mouse. */
    static float defaultWindowScale (int designWidth, int designHeight);

    /** The same from given user areas (the desktop that task bars leave free); 1.5 when none is
        usable. */
    static float defaultWindowScale (int designWidth, int designHeight,
                                     const std::vector<juce::Rectangle<int>>& userAreas);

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

    /** Tiles the backdrop piece over the editor and darkens the corners outside the design. */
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
    void paintHeader (juce::Graphics& g);

    // What paintBackground draws, kept at the device pixels of the last paint: it changes only with
    // the window's size, the display's scale and the art, and every paint starts with it.
    juce::Image background;
    float backgroundScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorBase)
};

} // namespace kt
