#include "AboutPanel.h"

#include "Maker.h"

#include "kt/style/Fonts.h"
#include "kt/style/Palette.h"

namespace kt
{

namespace
{
// The block in design pixels, a column centred in the editor: the title, the version and the
// maker's line stacked, a gap, then the two buttons.
constexpr float columnWidth = 300.0f;
constexpr float blockHeight = 166.0f;

struct Row
{
    float top, height;
};
constexpr Row titleRow{ 0.0f, 38.0f };
constexpr Row versionRow{ 38.0f, 28.0f };
constexpr Row lineRow{ 66.0f, 28.0f };
constexpr Row linkRow{ 106.0f, 28.0f };
constexpr Row closeRow{ 138.0f, 28.0f };

constexpr float titleHeight = 26.0f;
constexpr float versionHeight = 13.0f;
constexpr float lineHeight = 14.0f;
constexpr float buttonTextHeight = 16.0f;
constexpr float buttonTextShare = 0.6f; // of the button's height, in a lower button
constexpr float accentStripHeight = 3.0f;

// The focus ring round a button: the kit's accent, following the button's own outline.
constexpr float ringCorner = 6.0f;
constexpr float ringThickness = 2.0f;

// Whether the component or anything in it can take the keyboard focus.
bool takesFocus (const juce::Component& component)
{
    if (component.getWantsKeyboardFocus())
        return true;

    for (const auto* child : component.getChildren())
        if (takesFocus (*child))
            return true;

    return false;
}

void setUpLabel (juce::Label& label, const juce::String& text, juce::Colour colour)
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, colour);
    label.setJustificationType (juce::Justification::centred);
}
} // namespace

//==============================================================================
juce::Font EditorBase::AboutPanel::Look::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return juce::Font (juce::jmin (buttonTextHeight * scale, buttonTextShare * (float) buttonHeight));
}

EditorBase::AboutPanel::PanelButton::PanelButton (AboutPanel& owner, const juce::String& buttonText)
    : juce::TextButton (buttonText)
    , panel (owner)
{
}

bool EditorBase::AboutPanel::PanelButton::keyPressed (const juce::KeyPress& key)
{
    if (isEnabled() && key == juce::KeyPress (juce::KeyPress::spaceKey))
    {
        triggerClick();
        return true;
    }

    return juce::TextButton::keyPressed (key);
}

void EditorBase::AboutPanel::PanelButton::focusGained (FocusChangeType cause)
{
    if (cause == focusChangedByTabKey)
        panel.focusVisible = true;

    juce::TextButton::focusGained (cause);
}

void EditorBase::AboutPanel::PanelButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    juce::TextButton::paintButton (g, highlighted, down);

    if (panel.focusVisible && hasKeyboardFocus (false))
    {
        g.setColour (Palette::accent);
        g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (ringThickness * panel.scale * 0.5f),
                                ringCorner * panel.scale, ringThickness * panel.scale);
    }
}

//==============================================================================
EditorBase::AboutPanel::AboutPanel (const Product& named)
    : link (*this, Maker::webSiteHost())
    , close (*this, "Close")
{
    setOpaque (true);
    setLookAndFeel (&panelLookAndFeel);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);

    setUpLabel (title, named.name, Palette::text);
    setUpLabel (version, "Version " + named.version, Palette::textDim);
    setUpLabel (line, "Free, from " + Maker::name() + ".", Palette::textDim);

    // The sheet takes every click but the buttons' and decides by where the text is drawn.
    for (auto* label : { &title, &version, &line })
    {
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    // Opened with the mouse, the sheet itself holds the focus: no button has it unseen.
    setWantsKeyboardFocus (true);

    close.onClick = [this] { dismiss (focusVisible); };

    // Only the maker's own, compiled-in address is ever opened.
    link.onClick = [] { juce::URL (Maker::webSiteAddress()).launchInDefaultBrowser(); };
    link.setTitle ("Open " + Maker::webSiteHost());

    addAndMakeVisible (link);
    addAndMakeVisible (close);
    setScale (1.0f);
}

EditorBase::AboutPanel::~AboutPanel()
{
    setLookAndFeel (nullptr);
}

void EditorBase::AboutPanel::setScale (float newScale)
{
    scale = newScale;
    panelLookAndFeel.scale = newScale;
    title.setFont (boldFont (titleHeight * scale));
    version.setFont (plainFont (versionHeight * scale));
    line.setFont (plainFont (lineHeight * scale));
    resized();
    repaint();
}

void EditorBase::AboutPanel::open (bool fromKeyboard)
{
    focusVisible = fromKeyboard;
    setVisible (true);
    toFront (false);

    if (fromKeyboard)
        link.grabKeyboardFocus();
    else
        grabKeyboardFocus();

    // With the focus on the panel, nothing behind it may take focus or keys until it closes. What
    // never takes focus (the window's resize corner) stays as it is.
    if (auto* parent = getParentComponent())
        for (auto* sibling : parent->getChildren())
            if (sibling != this && sibling->isEnabled() && takesFocus (*sibling))
            {
                disabledWhileOpen.emplace_back (sibling);
                sibling->setEnabled (false);
            }
}

void EditorBase::AboutPanel::dismiss (bool fromKeyboard)
{
    setVisible (false);

    if (fromKeyboard && onClosedFromKeyboard)
        onClosedFromKeyboard();
}

void EditorBase::AboutPanel::visibilityChanged()
{
    // However the panel is hidden, what it disabled comes back.
    if (isVisible())
        return;

    for (auto& sibling : disabledWhileOpen)
        if (sibling != nullptr)
            sibling->setEnabled (true);

    disabledWhileOpen.clear();
}

bool EditorBase::AboutPanel::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress (juce::KeyPress::escapeKey))
    {
        dismiss (true);
        return true;
    }

    // Keys on the sheet itself, which holds the focus after a click: Tab (or Shift-Tab) goes to
    // the first (or last) button and shows the ring; Space and Return do nothing.
    if (! hasKeyboardFocus (false))
        return false;

    if (key.isKeyCode (juce::KeyPress::tabKey))
    {
        focusVisible = true;
        (key.getModifiers().isShiftDown() ? close : link).grabKeyboardFocus();
        return true;
    }

    return key.isKeyCode (juce::KeyPress::spaceKey) || key.isKeyCode (juce::KeyPress::returnKey);
}

juce::Rectangle<float> EditorBase::AboutPanel::textArea (const juce::Label& label)
{
    // Where a centred label draws its one line of text.
    const auto inside = label.getBorderSize().subtractedFrom (label.getBounds()).toFloat();
    const auto font = label.getFont();
    const auto width = juce::jmin (inside.getWidth(), font.getStringWidthFloat (label.getText()));
    const auto height = juce::jmin (inside.getHeight(), font.getHeight());
    return inside.withSizeKeepingCentre (width, height);
}

void EditorBase::AboutPanel::mouseUp (const juce::MouseEvent& event)
{
    // One rule for every click the buttons do not take: away from the text it closes the sheet,
    // on the text it does not.
    if (! event.mouseWasClicked() || ! getLocalBounds().contains (event.getPosition()))
        return;

    for (const auto* label : { &title, &version, &line })
        if (textArea (*label).contains (event.position))
            return;

    dismiss (false);
}

void EditorBase::AboutPanel::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);
    g.setColour (Palette::accentDeep);
    g.fillRect (
        getLocalBounds().withHeight (juce::jmin (juce::roundToInt (accentStripHeight * scale), getHeight())));
}

void EditorBase::AboutPanel::resized()
{
    const auto bounds = getLocalBounds();
    const auto inDesign = [this] (float value) { return juce::roundToInt (value * scale); };
    const auto w = inDesign (columnWidth);
    const auto x = bounds.getX() + (bounds.getWidth() - w) / 2;
    const auto top = bounds.getY() + (bounds.getHeight() - inDesign (blockHeight)) / 2;

    const auto place = [&] (juce::Component& child, Row row)
    { child.setBounds (x, top + inDesign (row.top), w, inDesign (row.height)); };

    place (title, titleRow);
    place (version, versionRow);
    place (line, lineRow);
    place (link, linkRow);
    place (close, closeRow);
}

} // namespace kt
