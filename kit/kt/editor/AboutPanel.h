#pragma once

#include "EditorBase.h"

namespace kt
{

/** The about panel: an opaque sheet over the whole editor with the plug-in's name and version, the
    maker's line, a button that opens the maker's web site and one that closes the sheet. Closing
    only hides it; the editor shows the same panel again on the next click on the badge. Its block
    is laid out in window pixels, whatever the editor's scale. */
class EditorBase::AboutPanel : public juce::Component
{
public:
    explicit AboutPanel (const Product& product);
    ~AboutPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    // Draws the two buttons without art; declared first so that it outlives them.
    LookAndFeel panelLookAndFeel;

public:
    juce::Label title;
    juce::Label version;
    juce::Label line;
    juce::TextButton link;
    juce::TextButton close;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};

} // namespace kt
