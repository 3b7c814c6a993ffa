#include "HostedQuenby.h"

#include <chrono>
#include <thread>

namespace juce
{
// JUCE's own step of its message loop; this build has modal loops (runDispatchLoopUntil) off.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
juce::AudioPluginFormat& formatFor (HostedQuenby::Format format)
{
    static juce::VST3PluginFormat vst3;
    static juce::LV2PluginFormat lv2;
    static const auto lv2Searched =
        lv2.searchPathsForPlugins (juce::FileSearchPath (QUENBY_LV2_FOLDER), false);
    juce::ignoreUnused (lv2Searched);

    if (format == HostedQuenby::Format::vst3)
        return vst3;
    return lv2;
}
} // namespace

std::string HostedQuenby::modulePath (Format format)
{
    if (format == Format::vst3)
        return QUENBY_VST3_BUNDLE "/Contents/x86_64-linux/" QUENBY_PRODUCT_NAME ".so";
    return QUENBY_LV2_BUNDLE "/lib" QUENBY_PRODUCT_NAME ".so";
}

std::unique_ptr<juce::AudioPluginInstance> HostedQuenby::load (Format format, double sampleRate, int maxBlock,
                                                               juce::String& error)
{
    auto& pluginFormat = formatFor (format);
    juce::OwnedArray<juce::PluginDescription> found;
    pluginFormat.findAllTypesForFile (found, format == Format::vst3 ? QUENBY_VST3_BUNDLE : QUENBY_LV2_URI);

    if (found.isEmpty())
    {
        error = "no plug-in found";
        return nullptr;
    }

    return pluginFormat.createInstanceFromDescription (*found[0], sampleRate, maxBlock, error);
}

juce::AudioProcessorParameter* HostedQuenby::parameter (juce::AudioPluginInstance& plugin,
                                                        const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (100) == name)
            return p;
    return nullptr;
}

void HostedQuenby::set (juce::AudioPluginInstance& plugin, const juce::String& name, float plainValue)
{
    auto* p = parameter (plugin, name);
    jassert (p != nullptr);
    const auto normalised = name == "Rate" ? plainValue / 10.0f : plainValue;
    p->beginChangeGesture();
    p->setValueNotifyingHost (normalised);
    p->endChangeGesture();
}

void HostedQuenby::runMessageLoopUntil (const std::function<bool()>& done)
{
    while (! done())
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
}
