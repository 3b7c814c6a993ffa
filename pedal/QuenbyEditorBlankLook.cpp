#include "QuenbyEditor.h"

void QuenbyEditor::BlankLook::drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float,
                                                juce::Slider&)
{
    // The editor paints the lever from the slider's value.
}
