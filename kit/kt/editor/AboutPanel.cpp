#include "AboutPanel.h"

#include "Maker.h"

#include "kt/style/Fonts.h"
#include "kt/style/Palette.h"

namespace kt
{

namespace
{
// The block's rows in window pixels: title, version and the maker's line stacked, a gap, then the
// two buttons 4 pixels apart.
constexpr int columnWidth = 300;
constexpr int blockHeight = 166;

void setUpLabel (juce::Label& label, const juce::String& text, const juce::Font& font, juce::Colour colour)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (font);
    label.setColour (juce::Label::textColourId, colour);
    label.setJustificationType (juce::Justification::centred);
}
} // namespace

EditorBase::AboutPanel::AboutPanel (const Product& product)
    : link (Maker::webSiteHost())
    , close ("Close")
{
    setOpaque (true);
    setLookAndFeel (&panelLookAndFeel);

    setUpLabel (title, product.name, boldFont (26.0f), Palette::text);
    setUpLabel (version, "Version " + product.version, plainFont (13.0f), Palette::textDim);
    setUpLabel (line, "Free, from " + Maker::name() + ".", plainFont (14.0f), Palette::textDim);

    for (auto* label : { &title, &version, &line })
        addAndMakeVisible (*label);

    close.onClick = [this] { setVisible (false); };

    // Only the maker's own, compiled-in address is ever opened.
    link.onClick = [] { juce::URL (Maker::webSiteAddress()).launchInDefaultBrowser(); };
    link.setTitle ("Open " + Maker::webSiteHost());

    addAndMakeVisible (link);
    addAndMakeVisible (close);
}

EditorBase::AboutPanel::~AboutPanel()
{
    setLookAndFeel (nullptr);
}

void EditorBase::AboutPanel::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);
    g.setColour (Palette::accentDeep);
    g.fillRect (getLocalBounds().withHeight (juce::jmin (3, getHeight())));
}

void EditorBase::AboutPanel::resized()
{
    const auto bounds = getLocalBounds();
    const auto w = juce::jmax (0, juce::jmin (columnWidth, bounds.getWidth() - 24));
    const auto x = bounds.getX() + (bounds.getWidth() - w) / 2;
    const auto top = bounds.getY() + (bounds.getHeight() - blockHeight) / 2;

    title.setBounds (x, top, w, 38);
    version.setBounds (x, top + 38, w, 28);
    line.setBounds (x, top + 66, w, 28);
    link.setBounds (x, top + 106, w, 28);
    close.setBounds (x, top + 138, w, 28);
}

} // namespace kt
