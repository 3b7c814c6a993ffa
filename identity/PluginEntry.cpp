#include "QuenbyEditor.h"
#include "QuenbyProcessor.h"
#include "WindowManagerAtoms.h"

// What every format's wrapper asks for: a new instance of the plug-in, the processor with the
// pedal face as its editor. The caller owns it.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuenbyProcessor (
        [] (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters)
        {
            // The wrapper puts the editor in a window next.
            internWindowManagerAtoms();
            return std::make_unique<QuenbyEditor> (
                processor, parameters,
                kt::Product{ juce::CharPointer_UTF8 (JucePlugin_Name),
                             juce::CharPointer_UTF8 (JucePlugin_VersionString) });
        });
}
