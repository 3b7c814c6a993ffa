/*
 * Runs the host from the command line: parses the arguments, starts JUCE, and carries out the
 * requested steps in a fixed order. The first step to fail ends the run, and its message goes to
 * stderr. The exit code is 0 on success or for --help, 1 on failure, and 2 when no arguments were
 * given.
 */
#include "HostOptions.h"
#include "HostedPlugin.h"
#include "OfflineRender.h"

#include <juce_events/juce_events.h>

#include <cstdio>

namespace
{
int fail (const juce::String& message)
{
    std::fprintf (stderr, "quenby-vst3-host: %s\n", message.toRawUTF8());
    std::fflush (stderr);
    return 1;
}

juce::Result run (const HostOptions& options)
{
    OfflineRender render (options);
    const auto renders = options.input != juce::File() && options.output != juce::File();

    // The input is read before the plug-in is loaded because its sample rate and channel count
    // decide how the plug-in is instantiated. Without a render, the plug-in gets OfflineRender's
    // initial 48000 Hz and two channels.
    if (renders)
        if (const auto read = render.readInput(); read.failed())
            return read;

    juce::String error;
    const auto plugin = HostedPlugin::load (options.plugin, render.getSampleRate(), options.blockSize,
                                            renders ? render.getNumChannels() : 2, error);

    if (plugin == nullptr)
        return juce::Result::fail (error);

    if (options.loadState != juce::File())
    {
        juce::MemoryBlock state;

        if (! options.loadState.loadFileAsData (state))
            return juce::Result::fail ("cannot read " + options.loadState.getFullPathName());

        plugin->loadState (state);
    }

    // Rate, On and bypass come after the restore so that values given on the command line override
    // those held in the state.
    if (options.rate.has_value() && ! plugin->setRate (*options.rate))
        return juce::Result::fail ("the plug-in has no parameter named Rate");

    if (options.on.has_value() && ! plugin->setOn (*options.on))
        return juce::Result::fail ("the plug-in has no parameter named On");

    if (options.bypass && ! plugin->setBypass (true))
        return juce::Result::fail ("the plug-in has no bypass parameter");

    // Written before the render, so the report shows the starting values and none of the timed
    // changes.
    if (options.report != juce::File() && ! options.report.replaceWithText (plugin->describeParameters()))
        return juce::Result::fail ("cannot write " + options.report.getFullPathName());

    if (renders)
        if (const auto rendered = render.run (*plugin); rendered.failed())
            return rendered;

    // Saved after the render, so changes made by --at are part of the state. An empty state counts
    // as a failure.
    if (options.saveState != juce::File())
    {
        const auto state = plugin->saveState();

        if (state.isEmpty() || ! options.saveState.replaceWithData (state.getData(), state.getSize()))
            return juce::Result::fail ("cannot save the state into " + options.saveState.getFullPathName());
    }

    return juce::Result::ok();
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray arguments;

    for (auto i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    // "--help" wins wherever it stands, even beside options that wouldn't parse.
    if (arguments.isEmpty() || arguments.contains ("--help"))
    {
        std::fputs (HostOptions::usage().toRawUTF8(), stdout);
        std::fflush (stdout);
        return arguments.isEmpty() ? 2 : 0;
    }

    juce::String error;
    const auto options = HostOptions::parse (arguments, error);

    if (error.isNotEmpty())
        return fail (error);

    // JUCE's VST3 hosting talks to the plug-in on the message thread; this thread is it. Nothing is
    // dispatched: every call below is synchronous.
    juce::ScopedJuceInitialiser_GUI juce;
    // The plug-in lives and dies inside run(), so it is gone before the JUCE initialiser above is
    // destroyed.
    const auto result = run (options);

    if (result.failed())
        return fail (result.getErrorMessage());

    return 0;
}
