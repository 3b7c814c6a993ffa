// What a big mix costs: 64 instances of the built VST3 in one host process, at 48 kHz stereo in
// 256-sample blocks, as a host's audio thread runs them one after another. Prints the CPU time per
// instance and for all 64 (as a share of real time), and the memory each instance takes with its
// editor closed and open; the editors share one decoded copy of the art, so the first editor's
// cost and a further one's are shown apart.
//
// Run under an X server (the editors are real windows): xvfb-run -a quenby_mix_bench [rounds]

#include "HostedQuenby.h"
#include "TolerantX.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int numInstances = 64;
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int numChannels = 2;
constexpr int blocksPerRound = 1875; // ten seconds of audio

double cpuSeconds()
{
    timespec t;
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1e-9 * (double) t.tv_nsec;
}

// The process's resident memory, in bytes (proportional share of shared pages included).
double residentBytes()
{
    std::ifstream status ("/proc/self/smaps_rollup");
    std::string key;
    double kilobytes = 0.0;
    while (status >> key)
    {
        if (key == "Pss:")
        {
            status >> kilobytes;
            break;
        }
        status.ignore (1 << 12, '\n');
    }
    return kilobytes * 1024.0;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

void runMessageLoopFor (int milliseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    HostedQuenby::runMessageLoopUntil ([&] { return std::chrono::steady_clock::now() >= until; });
}

// One hosted editor in a window of its own, as a host shows it.
class EditorWindow : public juce::Component
{
public:
    explicit EditorWindow (juce::AudioPluginInstance& plugin)
        : editor (plugin.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());
        setTopLeftPosition (10, 10);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
        toFront (false);
    }

    ~EditorWindow() override
    {
        if (editor != nullptr)
            removeChildComponent (editor.get());
        editor.reset();
        removeFromDesktop();
    }

    bool isOpen() const { return editor != nullptr; }

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace

int main (int argc, char** argv)
{
    const auto rounds = argc > 1 ? std::max (1, std::atoi (argv[1])) : 5;

    // JUCE's LV2 host searches ~/.lv2 first: a scratch home keeps an installed copy out.
    char home[] = "/tmp/quenby-mix-bench-XXXXXX";
    if (mkdtemp (home) != nullptr)
        setenv ("HOME", home, 1);

    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::fprintf (stderr, "quenby_mix_bench needs an X server: run it under xvfb-run -a\n");
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    tolerateXErrors();

    const auto atStart = residentBytes();
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    double afterFirst = 0.0;

    for (int i = 0; i < numInstances; ++i)
    {
        juce::String error;
        auto plugin = HostedQuenby::load (HostedQuenby::Format::vst3, sampleRate, blockSize, error);
        if (plugin == nullptr)
        {
            std::fprintf (stderr, "cannot load the VST3: %s\n", error.toRawUTF8());
            return 1;
        }
        plugin->setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
        plugin->prepareToPlay (sampleRate, blockSize);
        instances.push_back (std::move (plugin));
        if (i == 0)
            afterFirst = residentBytes();
    }
    const auto afterAll = residentBytes();

    // The audio thread's work: every instance in turn, each on its own track's block of noise.
    std::vector<juce::AudioBuffer<float>> tracks ((std::size_t) numInstances,
                                                  juce::AudioBuffer<float> (numChannels, blockSize));
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    const auto refill = [&]
    {
        for (auto& track : tracks)
            for (int c = 0; c < numChannels; ++c)
                for (int s = 0; s < blockSize; ++s)
                    track.setSample (c, s, noise (random));
    };

    const auto measure = [&]
    {
        juce::ScopedNoDenormals noDenormals;
        juce::MidiBuffer midi;
        std::vector<double> perBlock;
        for (int round = 0; round < rounds; ++round)
        {
            refill();
            const auto start = cpuSeconds();
            for (int b = 0; b < blocksPerRound; ++b)
                for (int i = 0; i < numInstances; ++i)
                    instances[(std::size_t) i]->processBlock (tracks[(std::size_t) i], midi);
            perBlock.push_back ((cpuSeconds() - start) / blocksPerRound);
        }
        return median (perBlock);
    };

    const auto closedBlock = measure();

    // The editors, opened one after another on screen; each paints before the next opens.
    std::vector<std::unique_ptr<EditorWindow>> editors;
    const auto beforeEditors = residentBytes();
    double afterFirstEditor = 0.0;
    for (int i = 0; i < numInstances; ++i)
    {
        editors.push_back (std::make_unique<EditorWindow> (*instances[(std::size_t) i]));
        if (! editors.back()->isOpen())
        {
            std::fprintf (stderr, "instance %d gave no editor\n", i);
            return 1;
        }
        runMessageLoopFor (i == 0 ? 1000 : 150);
        if (i == 0)
            afterFirstEditor = residentBytes();
    }
    runMessageLoopFor (500);
    const auto afterEditors = residentBytes();
    const auto openBlock = measure();

    const auto blockSeconds = blockSize / sampleRate;
    const auto megabytes = [] (double bytes) { return bytes / (1024.0 * 1024.0); };

    std::printf ("%d instances of the built VST3 in one host, 48 kHz stereo, %d-sample blocks, Rate 3, on\n",
                 numInstances, blockSize);
    std::printf ("(medians of %d rounds of %d blocks; memory as proportional resident size)\n\n", rounds,
                 blocksPerRound);
    std::printf ("CPU, editors closed: %.2f us per instance per block = %.2f %% of one core per instance;\n"
                 "                     all %d: %.1f %% of one core\n",
                 1e6 * closedBlock / numInstances, 100.0 * closedBlock / numInstances / blockSeconds,
                 numInstances, 100.0 * closedBlock / blockSeconds);
    std::printf ("CPU, editors open:   %.2f us per instance per block = %.2f %% of one core per instance;\n"
                 "                     all %d: %.1f %% of one core\n\n",
                 1e6 * openBlock / numInstances, 100.0 * openBlock / numInstances / blockSeconds,
                 numInstances, 100.0 * openBlock / blockSeconds);
    std::printf ("Memory: the first instance %.1f MB (the plug-in's code and its framework loaded once),\n"
                 "        each further instance %.2f MB (%d: %.1f MB in all)\n",
                 megabytes (afterFirst - atStart), megabytes ((afterAll - afterFirst) / (numInstances - 1)),
                 numInstances, megabytes (afterAll - atStart));
    std::printf ("        the first editor %.1f MB (the art decoded once, shared by every editor),\n"
                 "        each further editor %.2f MB (%d open: %.1f MB)\n",
                 megabytes (afterFirstEditor - beforeEditors),
                 megabytes ((afterEditors - afterFirstEditor) / (numInstances - 1)), numInstances,
                 megabytes (afterEditors - beforeEditors));
    std::fflush (stdout);

    editors.clear();
    instances.clear();
    return 0;
}
