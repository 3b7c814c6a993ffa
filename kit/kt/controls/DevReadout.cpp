/*
 * Starts the component hidden and paints nothing even once it is shown.
 */
#include "DevReadout.h"

namespace kt
{

DevReadout::DevReadout()
{
    setInterceptsMouseClicks (false, false);
    setAccessible (false);
    setVisible (false);
}

void DevReadout::paint (juce::Graphics&) {}

} // namespace kt
