#include "Selector.h"

#include "kt/style/Palette.h"

namespace kt
{

namespace
{
// The same press with only the left button held, which the framework's box takes as a press
// that opens its menu (it ignores a right click).
juce::MouseEvent asLeftButtonPress (const juce::MouseEvent& e)
{
    return { e.source,
             e.position,
             e.mods.withoutMouseButtons().withFlags (juce::ModifierKeys::leftButtonModifier),
             e.pressure,
             e.orientation,
             e.rotation,
             e.tiltX,
             e.tiltY,
             e.eventComponent,
             e.originalComponent,
             e.eventTime,
             e.mouseDownPosition,
             e.mouseDownTime,
             e.getNumberOfClicks(),
             e.mouseWasDraggedSinceMouseDown() };
}
} // namespace

Selector::Selector (const juce::String& title, int modeToUse)
    : mode (modeToUse)
{
    setTitle (title);
    setDescription (title);
}

void Selector::setArt (KitArt* newArt, const juce::String& newPieceName)
{
    art = newArt;
    pieceName = newPieceName;

    // Over the art the box's own label would print the item a second time.
    setColour (juce::ComboBox::textColourId, hasArt() ? juce::Colours::transparentBlack : Palette::text);
    repaint();
}

bool Selector::hasArt() const
{
    return art != nullptr && art->store != nullptr && art->store->find (pieceName) != nullptr;
}

void Selector::paint (juce::Graphics& g)
{
    if (hasArt())
    {
        const auto frames = art->manifest.frameCount (pieceName, juce::jmax (getNumItems(), 1));
        const auto frame = juce::jmin (juce::jmax (getSelectedItemIndex(), 0), frames - 1);

        if (art->store->find (pieceName)->drawFrame (g, getLocalBounds().toFloat(), art->displayScale (g),
                                                     frame, frames))
            return;
    }

    juce::ComboBox::paint (g);
}

void Selector::mouseDown (const juce::MouseEvent& e)
{
    if (mode != cyclesOnClick || getNumItems() == 0)
    {
        juce::ComboBox::mouseDown (e);
        return;
    }

    if (e.mods.isRightButtonDown())
    {
        juce::ComboBox::mouseDown (asLeftButtonPress (e));
        return;
    }

    // No selection is index -1, so the first click selects the first item.
    setSelectedItemIndex ((getSelectedItemIndex() + 1) % getNumItems(), juce::sendNotificationSync);
}

} // namespace kt
