/*
 * Wraps a single plug-in instance. Loading scans the file, instantiates the first plug-in found
 * and fixes its channel layout, and hands out an object only when all of that worked. The Rate, On
 * and bypass setters look up their parameter, convert the value to the normalised 0 to 1 range and
 * pass it through one shared gesture; they return false when the plug-in has no such parameter.
 */
#include "HostedPlugin.h"

namespace
{
constexpr float rateRangeEnd = 10.0f; // Rate runs linearly from 0 to 10

/** JUCE 7.0.5's Windows VST3 hosting finds plug-ins only in the module file itself, not in the
    bundle folder around it, which is what the other platforms take. */
juce::File moduleToScan (const juce::File& file)
{
#if JUCE_WINDOWS
    // A folder "X.vst3" becomes "X.vst3/Contents/x86_64-win/X.vst3" in a 64-bit build. The pointer
    // size picks the folder because a process can only load modules of its own bitness.
    if (file.isDirectory())
        return file.getChildFile ("Contents")
            .getChildFile (sizeof (void*) == 8 ? "x86_64-win" : "x86-win")
            .getChildFile (file.getFileName());
#endif
    return file;
}
} // namespace

HostedPlugin::HostedPlugin (std::unique_ptr<juce::AudioPluginInstance> pluginInstance)
    : instance (std::move (pluginInstance))
{
}

std::unique_ptr<HostedPlugin> HostedPlugin::load (const juce::File& file, double sampleRate, int blockSize,
                                                  int numChannels, juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, moduleToScan (file).getFullPathName());

    if (found.isEmpty())
    {
        error = "no VST3 plug-in found in " + file.getFullPathName();
        return nullptr;
    }

    auto instance = format.createInstanceFromDescription (*found.getFirst(), sampleRate, blockSize, error);

    if (instance == nullptr)
        return nullptr;

    // Any count other than 1 is loaded as stereo, so the caller has to rule out wider inputs
    // beforehand.
    const auto channels = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);

    if (! instance->setBusesLayout (layout))
    {
        error = "the plug-in refused a " + channels.getDescription() + " layout";
        return nullptr;
    }

    // The constructor is private, which std::make_unique can't reach, hence the plain new.
    return std::unique_ptr<HostedPlugin> (new HostedPlugin (std::move (instance)));
}

// The match is exact and case-sensitive, and the first parameter with the name wins.
juce::AudioProcessorParameter* HostedPlugin::findParameter (const juce::String& name) const
{
    for (auto* parameter : instance->getParameters())
        if (parameter->getName (100) == name)
            return parameter;

    return nullptr;
}

void HostedPlugin::setNormalised (juce::AudioProcessorParameter& parameter, float value)
{
    // The begin and end calls have to stay paired around the change, since listeners take them as
    // the start and end of one edit.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (value);
    parameter.endChangeGesture();
}

// Maps the rate linearly to the normalised range: 2.5 becomes 0.25. The value isn't clamped here;
// the option parser already keeps it within 0 to 10.
bool HostedPlugin::setRate (float rate)
{
    auto* parameter = findParameter ("Rate");

    if (parameter != nullptr)
        setNormalised (*parameter, rate / rateRangeEnd);

    return parameter != nullptr;
}

bool HostedPlugin::setOn (bool on)
{
    auto* parameter = findParameter ("On");

    if (parameter != nullptr)
        setNormalised (*parameter, on ? 1.0f : 0.0f);

    return parameter != nullptr;
}

bool HostedPlugin::setBypass (bool bypassed)
{
    auto* parameter = instance->getBypassParameter();

    if (parameter != nullptr)
        setNormalised (*parameter, bypassed ? 1.0f : 0.0f);

    return parameter != nullptr;
}

juce::String HostedPlugin::describeParameters() const
{
    juce::String lines;

    for (auto* parameter : instance->getParameters())
    {
        const auto value = parameter->getValue();
        // Nine significant digits are enough to tell any two float values apart, so reports can be
        // compared exactly.
        lines << parameter->getName (100) << '\t' << juce::String::formatted ("%.9g", (double) value) << '\t'
              << parameter->getText (value, 100) << '\n';
    }

    return lines;
}

juce::MemoryBlock HostedPlugin::saveState() const
{
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    return state;
}

void HostedPlugin::loadState (const juce::MemoryBlock& state)
{
    instance->setStateInformation (state.getData(), (int) state.getSize());
}
