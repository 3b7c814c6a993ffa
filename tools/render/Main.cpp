#include "RenderOptions.h"
#include "Renderer.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdio>

int main (int argc, char* argv[])
{
    juce::StringArray arguments;

    for (auto i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    const auto parsed = RenderOptions::parse (arguments);

    if (parsed.wantsHelp)
    {
        std::fputs (RenderOptions::usage().toRawUTF8(), stdout);
        return 0;
    }

    if (parsed.error.isNotEmpty())
    {
        std::fprintf (stderr, "quenby-render: %s\n", parsed.error.toRawUTF8());
        return 2;
    }

#ifdef SIGXFSZ
    // A file-size limit then fails the write, which we report, instead of killing us mid-file.
    std::signal (SIGXFSZ, SIG_IGN);
#endif

    // The parameter tree runs timers and listeners, which need the message manager to exist;
    // nothing is ever dispatched, so the render stays on this one thread.
    juce::ScopedJuceInitialiser_GUI juce;
    Renderer renderer (parsed.options);
    const auto result = renderer.run();

    if (result.failed())
    {
        std::fprintf (stderr, "quenby-render: %s\n", result.getErrorMessage().toRawUTF8());
        return 1;
    }

    // A cut-short input (an interrupted download, a recorder that lost power) still gives what it
    // holds, but a batch must not take it for the whole.
    if (const auto missing = renderer.getMissingFrames(); missing > 0)
    {
        std::fprintf (stderr,
                      "quenby-render: %s ends early: %lld of the %lld frames its header claims are "
                      "missing; %s holds the %lld before the end\n",
                      parsed.options.input.getFullPathName().toRawUTF8(), (long long) missing,
                      (long long) (missing + renderer.getRenderedFrames()),
                      parsed.options.output.getFullPathName().toRawUTF8(),
                      (long long) renderer.getRenderedFrames());
        return 3;
    }

    return 0;
}
