#include "HostedQuenby.h"

#include <chrono>
#include <thread>

namespace juce
{
// JUCE's own step of its message loop; this build has modal loops (runDispatchLoopUntil) off.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// JUCE's own run loop, for offering its file-descriptor callbacks a look at queues they would
// otherwise only see when their descriptor next becomes readable.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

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

namespace
{
/** Lets every file-descriptor callback of the run loop look at its queue, as a host's event loop
    does whenever it is idle. The X11 code of JUCE's hosting reads window events into Xlib's own
    queue while it waits for replies (an XSync when the editor's embedding window goes), and its
    callback only runs when the X connection next becomes readable: without this they would pile
    up, two per editor opened, though any real host's loop takes them. Each callback returns at
    once when there is nothing for it (the X one asks XPending, the message queue counts). */
void offerQueuedEventsToTheirCallbacks()
{
    for (const auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
}
} // namespace

bool HostedQuenby::dispatchNextMessage()
{
    return juce::dispatchNextMessageOnSystemQueue (true);
}

void HostedQuenby::runMessageLoopUntil (const std::function<bool()>& done)
{
    while (! done())
        if (! juce::dispatchNextMessageOnSystemQueue (true))
        {
            offerQueuedEventsToTheirCallbacks();
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
}
