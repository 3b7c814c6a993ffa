/*
 * Creates processors marked as running under AAX, and finds a complete bus layout for a requested
 * main input and output.
 */
#include "PlugInFactory.h"

namespace aaxstandin
{
std::unique_ptr<juce::AudioProcessor> createPlugInProcessor()
{
    // The processor's base constructor picks this type up, so it must be set before creation and
    // cleared afterwards, or later processors would inherit it.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_AAX);
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

std::optional<juce::AudioProcessor::BusesLayout> layoutForMainBuses (const juce::AudioProcessor& processor,
                                                                     const juce::AudioChannelSet& input,
                                                                     const juce::AudioChannelSet& output)
{
    auto layout = processor.getBusesLayout();

    // Each bus asks the processor for the nearest layout that has the requested set on that bus.
    if (auto* bus = processor.getBus (true, 0))
        if (! bus->isLayoutSupported (input, &layout))
            return {};

    if (auto* bus = processor.getBus (false, 0))
        if (! bus->isLayoutSupported (output, &layout))
            return {};

    // The output step may have rewritten the input: mono to stereo on a processor needing equal
    // sides could become stereo to stereo, which is refused here.
    if (processor.getBusCount (true) > 0 && layout.getMainInputChannelSet() != input)
        return {};

    if (! processor.checkBusesLayoutSupported (layout))
        return {};

    return layout;
}
} // namespace aaxstandin
