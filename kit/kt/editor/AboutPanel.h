#pragma once

#include "EditorBase.h"

#include <functional>
#include <vector>

namespace kt
{

/** The about panel: an opaque sheet over the whole editor with the plug-in's name and version, the
    maker's line, a button that opens the maker's web site and one that closes the sheet. Closing
    only hides it; the editor shows the same panel again on the next click on the badge. Its block
    is laid out in design pixels at the editor's scale, centred in the editor.

    While it is open the keyboard stays on it: Tab cycles its two buttons, the rest of the editor
    takes no focus, and Escape closes it, as does any click on the sheet away from its text and
    buttons. Opened from the keyboard, the first button has the focus and shows its ring; opened
    with the mouse, the sheet itself holds the focus, so Space and Return do nothing until Tab
    brings the focus, and the ring, to a button. */
class EditorBase::AboutPanel final : public juce::Component
{
public:
    explicit AboutPanel (const Product& named);
    ~AboutPanel() override;

    /** Window pixels per design pixel; lays the block out again. */
    void setScale (float newScale);

    /** Shows the panel on top of its parent with the keyboard focus on its first button (from the
        keyboard) or on the sheet (with the mouse); the parent's other children that could take
        the focus are disabled until it closes. */
    void open (bool fromKeyboard);

    /** Hides the panel and enables what open disabled. */
    void dismiss (bool fromKeyboard);

    /** Called after the panel closed from the keyboard: Escape, or a button used with the keyboard
        in view. */
    std::function<void()> onClosedFromKeyboard;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void visibilityChanged() override;

private:
    /** The kit look with the buttons' lettering at the panel's scale. */
    class Look final : public LookAndFeel
    {
    public:
        juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
        float scale = 1.0f;
    };

    // Draws the two buttons without art; declared first so that it outlives them.
    Look panelLookAndFeel;

public:
    /** A text button that answers Space as well as Return, and shows the keyboard focus. */
    class PanelButton final : public juce::TextButton
    {
    public:
        PanelButton (AboutPanel& owner, const juce::String& text);

        bool keyPressed (const juce::KeyPress& key) override;

    protected:
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
        void focusGained (FocusChangeType cause) override;

    private:
        AboutPanel& panel;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelButton)
    };

    juce::Label title;
    juce::Label version;
    juce::Label line;
    PanelButton link;
    PanelButton close;

private:
    static juce::Rectangle<float> textArea (const juce::Label& label);

    float scale = 1.0f;
    bool focusVisible = false;
    std::vector<juce::Component::SafePointer<juce::Component>> disabledWhileOpen;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};

} // namespace kt
