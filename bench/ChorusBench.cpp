// What a chorus costs, per sample and channel, beside every other chorus on the machine, in one
// run with their repetitions interleaved: our engine, the framework's chorus, STK's, the chorus
// plug-ins Debian packages (other makers' published binaries, loaded as plug-ins: LADSPA through
// dlopen, LV2 through lilv) and our own built VST3 and LV2 through the framework's hosting
// classes, so that the wrappers' cost shows too. Each is set as near as it allows to Quenby at
// Rate 3: 0.43 Hz, a sweep of about 1.85 ms around 7 ms, no feedback, equal dry and wet.
// Plus the engine on silence after a loud burst (where denormals would show).
//
// Run: quenby_bench [benchmark flags], e.g. --benchmark_out=peers.json --benchmark_out_format=json
// for tools/plots/peers-chart.py. Prints a table of medians at the end.

#include "ChorusEngine.h"
#include "HostedQuenby.h"
#include "LadspaPlugin.h"
#include "Lv2Plugin.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>
#include <stk/Chorus.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;
constexpr int numBlocks = 64; // a second or so of material, cycled

// Quenby at Rate 3, which the others are set to match.
constexpr double lfoHz = 0.4295;
constexpr double centreMs = 7.0;
constexpr double sweepMs = 1.851;

std::vector<float> noise (std::size_t n, float level)
{
    std::mt19937 generator (1234);
    std::uniform_real_distribution<float> dist (-level, level);
    std::vector<float> out (n);
    for (auto& s : out)
        s = dist (generator);
    return out;
}

void reportPerSample (benchmark::State& state)
{
    state.counters["ns_per_sample_channel"] =
        benchmark::Counter ((double) state.iterations() * blockSize * numChannels,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct Material
{
    std::vector<float> left, right;
    explicit Material (float level)
        : left (noise (blockSize * numBlocks, level))
        , right (noise (blockSize * numBlocks, level))
    {
        for (std::size_t i = 0; i < right.size(); ++i)
            right[i] = -right[(right.size() - 1) - i];
    }
};

using ProcessBlock = std::function<void (float* const* channels)>;

// Feeds a second of noise, block by block and refreshed once used up, to one chorus, in place.
void runOverNoise (benchmark::State& state, const ProcessBlock& processBlock)
{
    const Material source (0.5f);
    auto work = source;

    int block = 0;
    for (auto _ : state)
    {
        if (block == 0)
            work = source;
        float* channels[] = { work.left.data() + block * blockSize, work.right.data() + block * blockSize };
        processBlock (channels);
        benchmark::DoNotOptimize (channels[0][0]);
        block = (block + 1) % numBlocks;
    }
    reportPerSample (state);
}

void BM_ChorusEngine (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    ChorusEngine engine;
    engine.setTargetRate (3.0);
    engine.prepare (sampleRate);

    runOverNoise (state,
                  [&] (float* const* channels)
                  {
                      engine.setTargetRate (3.0);
                      engine.process (channels, numChannels, blockSize, true);
                  });
}

void BM_ChorusEngineSilenceAfterBurst (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    ChorusEngine engine;
    engine.setTargetRate (3.0);
    engine.prepare (sampleRate);

    // A loud burst fills the delay lines and the low-pass; the silence after it decays toward
    // the subnormal range, where an unflushed engine would crawl.
    Material burst (1.0f);
    for (int b = 0; b < numBlocks; ++b)
    {
        float* channels[] = { burst.left.data() + b * blockSize, burst.right.data() + b * blockSize };
        engine.process (channels, numChannels, blockSize, true);
    }

    std::vector<float> left (blockSize), right (blockSize);
    for (auto _ : state)
    {
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
        float* channels[] = { left.data(), right.data() };
        engine.setTargetRate (3.0);
        engine.process (channels, numChannels, blockSize, true);
        benchmark::DoNotOptimize (left[0]);
    }
    reportPerSample (state);
}

void BM_ChorusEngineOnNoiseRefilled (benchmark::State& state)
{
    // The same buffer handling as the silence case, so the two differ only in the signal.
    juce::ScopedNoDenormals noDenormals;
    ChorusEngine engine;
    engine.setTargetRate (3.0);
    engine.prepare (sampleRate);
    const Material source (0.5f);
    std::vector<float> left (blockSize), right (blockSize);

    int block = 0;
    for (auto _ : state)
    {
        std::copy_n (source.left.data() + block * blockSize, blockSize, left.data());
        std::copy_n (source.right.data() + block * blockSize, blockSize, right.data());
        float* channels[] = { left.data(), right.data() };
        engine.setTargetRate (3.0);
        engine.process (channels, numChannels, blockSize, true);
        benchmark::DoNotOptimize (left[0]);
        block = (block + 1) % numBlocks;
    }
    reportPerSample (state);
}

void BM_JuceDspChorus (benchmark::State& state)
{
    // The framework's chorus set as close to ours as it goes: 0.43 Hz (Rate 3), a 7 ms centre,
    // a sweep of about 1.85 ms, no feedback, an even dry/wet mix.
    juce::ScopedNoDenormals noDenormals;
    juce::dsp::Chorus<float> chorus;
    chorus.setRate ((float) lfoHz);
    chorus.setCentreDelay ((float) centreMs);
    chorus.setDepth (0.26f);
    chorus.setFeedback (0.0f);
    chorus.setMix (0.5f);
    chorus.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });

    runOverNoise (state,
                  [&] (float* const* channels)
                  {
                      juce::dsp::AudioBlock<float> audio (channels, numChannels, blockSize);
                      chorus.process (juce::dsp::ProcessContextReplacing<float> (audio));
                  });
}

void BM_StkChorus (benchmark::State& state)
{
    // Mono in, stereo out (its two delay lines, one per output), from the left input.
    juce::ScopedNoDenormals noDenormals;
    stk::Stk::setSampleRate (sampleRate);
    stk::Chorus chorus (centreMs * 0.001 * sampleRate);
    chorus.setModDepth (sweepMs / centreMs);
    chorus.setModFrequency (lfoHz);
    chorus.setEffectMix (0.5);

    runOverNoise (state,
                  [&] (float* const* channels)
                  {
                      for (int i = 0; i < blockSize; ++i)
                      {
                          channels[0][i] = (float) chorus.tick (channels[0][i]);
                          channels[1][i] = (float) chorus.lastOut (1);
                      }
                  });
}

// A plug-in with its own input and output ports: one instance per channel when it is mono.
template <typename Plugin>
void runPlugins (benchmark::State& state, std::vector<std::unique_ptr<Plugin>>& instances)
{
    juce::ScopedNoDenormals noDenormals;
    std::vector<float> out (blockSize * numChannels);
    float* outputs[] = { out.data(), out.data() + blockSize };

    runOverNoise (state,
                  [&] (float* const* channels)
                  {
                      if (instances.size() == 1)
                          instances[0]->process (channels, outputs, blockSize);
                      else
                          for (int c = 0; c < numChannels; ++c)
                              instances[(std::size_t) c]->process (channels + c, outputs + c, blockSize);

                      for (int c = 0; c < numChannels; ++c)
                          std::copy_n (outputs[c], blockSize, channels[c]);
                  });
}

void runHosted (benchmark::State& state, juce::AudioPluginInstance& plugin)
{
    juce::ScopedNoDenormals noDenormals;
    juce::MidiBuffer midi;
    runOverNoise (state,
                  [&] (float* const* channels)
                  {
                      juce::AudioBuffer<float> buffer (channels, numChannels, blockSize);
                      plugin.processBlock (buffer, midi);
                  });
}

// Keeps the median of each benchmark's repetitions, and its label, for the summary.
class MedianCollector : public benchmark::ConsoleReporter
{
public:
    struct Line
    {
        double nsPerSample;
        std::string label;
    };
    std::map<std::string, Line> medians;

    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            if (run.aggregate_name == "median")
            {
                const auto found = run.counters.find ("ns_per_sample_channel");
                if (found != run.counters.end())
                    medians[run.run_name.function_name] = { found->second.value * 1e9, run.report_label };
            }
        ConsoleReporter::ReportRuns (runs);
    }
};

template <typename Plugin>
struct PeerPlugin
{
    std::string name, settings;
    std::vector<std::unique_ptr<Plugin>> instances;
};

} // namespace

int main (int argc, char** argv)
{
    // Repetitions of the cases take turns, so a busy moment on a shared machine falls on all of
    // them alike and the ratios stay fair.
    std::vector<char*> args (argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert (args.begin() + 1, interleave.data());
    argc = (int) args.size();
    argv = args.data();
    benchmark::Initialize (&argc, argv);

    // JUCE's LV2 host searches ~/.lv2 first; an installed copy there would be measured instead of
    // this build's.
    char home[] = "/tmp/quenby-bench-XXXXXX";
    if (mkdtemp (home) != nullptr)
        setenv ("HOME", home, 1);

    // lilv, too, finds this build's LV2 before any installed copy, and the other makers' after it.
    const auto* lv2Path = std::getenv ("LV2_PATH");
    const auto ownFirst = std::string (QUENBY_LV2_FOLDER) + ":" +
                          (lv2Path != nullptr ? lv2Path : "/usr/local/lib/lv2:/usr/lib/lv2");
    setenv ("LV2_PATH", ownFirst.c_str(), 1);

    juce::ScopedJuceInitialiser_GUI framework;
    const auto add =
        [] (const std::string& name, std::string label, std::function<void (benchmark::State&)> run)
    {
        benchmark::RegisterBenchmark (name.c_str(),
                                      [label, run] (benchmark::State& state)
                                      {
                                          run (state);
                                          state.SetLabel (label);
                                      })
            ->Repetitions (21)
            ->ReportAggregatesOnly (true);
    };

    add ("BM_ChorusEngine", "Quenby engine, Rate 3 (0.43 Hz, 7 ms +- 1.85 ms), stereo", BM_ChorusEngine);
    add ("BM_JuceDspChorus", "juce::dsp::Chorus<float>, 0.43 Hz, centre 7 ms, depth 0.26, mix 0.5, stereo",
         BM_JuceDspChorus);
    add ("BM_StkChorus", "stk::Chorus, 0.43 Hz, base 7 ms, depth 0.264, mix 0.5, mono in, stereo out",
         BM_StkChorus);
    add ("BM_ChorusEngineOnNoiseRefilled", "Quenby engine, refilled buffers", BM_ChorusEngineOnNoiseRefilled);
    add ("BM_ChorusEngineSilenceAfterBurst", "Quenby engine, silence after a loud burst",
         BM_ChorusEngineSilenceAfterBurst);

    // Other makers' plug-ins, as Debian ships them; each says what it was set to.
    std::vector<PeerPlugin<LadspaPlugin>> ladspa;
    const auto addLadspa = [&] (std::string name, std::string library, std::string label, int copies,
                                std::map<std::string, float> controls, std::string settings)
    {
        PeerPlugin<LadspaPlugin> peer{ std::move (name), std::move (settings), {} };
        for (int c = 0; c < copies; ++c)
        {
            std::string error;
            auto plugin = std::make_unique<LadspaPlugin> ("/usr/lib/ladspa/" + library, label, sampleRate,
                                                          blockSize, controls, error);
            if (! plugin->isLoaded())
            {
                std::fprintf (stderr, "%s left out: %s\n", peer.name.c_str(), error.c_str());
                return;
            }
            peer.instances.push_back (std::move (plugin));
        }
        ladspa.push_back (std::move (peer));
    };

    addLadspa ("BM_TapChorusFlanger", "tap_chorusflanger.so", "tap_chorusflanger", 1,
               { { "Frequency [Hz]", 0.43f },
                 { "L/R Phase Shift [deg]", 0.0f },
                 { "Depth [%]", 26.4f },
                 { "Delay [ms]", 7.0f },
                 { "Contour [Hz]", 20.0f },
                 { "Dry Level [dB]", 0.0f },
                 { "Wet Level [dB]", 0.0f } },
               "TAP Chorus/Flanger (LADSPA), 0.43 Hz, delay 7 ms, depth 26.4 %, dry = wet 0 dB, stereo");
    addLadspa ("BM_CapsChorusI", "caps.so", "ChorusI", 2,
               { { "t (ms)", 7.0f },
                 { "width (ms)", 1.85f },
                 { "rate (Hz)", 0.43f },
                 { "blend", 0.5f },
                 { "feedforward", 0.5f },
                 { "feedback", 0.0f } },
               "CAPS ChorusI (LADSPA), 0.43 Hz, t 7 ms, width 1.85 ms, blend = feedforward 0.5, no feedback, "
               "mono x2");
    addLadspa ("BM_SwhMultivoiceChorus", "multivoice_chorus_1201.so", "multivoiceChorus", 2,
               { { "Number of voices", 1.0f },
                 { "Delay base (ms)", 10.0f },
                 { "Voice separation (ms)", 0.5f },
                 { "Detune (%)", 1.0f },
                 { "LFO frequency (Hz)", 2.0f },
                 { "Output attenuation (dB)", 0.0f } },
               "SWH Multivoice Chorus (LADSPA), 1 voice, 10 ms and 2 Hz (its least), detune 1 %, mono x2");

    std::vector<PeerPlugin<Lv2Plugin>> lv2;
    const auto addLv2 =
        [&] (std::string name, std::string uri, std::map<std::string, float> controls, std::string settings)
    {
        std::string error;
        auto plugin = std::make_unique<Lv2Plugin> (uri, sampleRate, blockSize, controls, error);
        if (! plugin->isLoaded())
        {
            std::fprintf (stderr, "%s left out: %s\n", name.c_str(), error.c_str());
            return;
        }
        PeerPlugin<Lv2Plugin> peer{ std::move (name), std::move (settings), {} };
        peer.instances.push_back (std::move (plugin));
        lv2.push_back (std::move (peer));
    };

    addLv2 (
        "BM_CalfMultiChorus", "http://calf.sourceforge.net/plugins/MultiChorus",
        { { "min_delay", 5.15f },
          { "mod_depth", 3.7f },
          { "mod_rate", 0.43f },
          { "stereo", 0.0f },
          { "voices", 1.0f },
          { "amount", 1.0f },
          { "dry", 1.0f } },
        "Calf Multi Chorus (LV2), 0.43 Hz, 1 voice, min delay 5.15 ms, depth 3.7 ms, dry = amount 1, stereo");
    addLv2 (
        "BM_GuitarixChorusStereo", "http://guitarix.sourceforge.net/plugins/gx_chorus_stereo#_chorus_stereo",
        { { "level", 1.0f }, { "delay", 0.014f }, { "depth", 0.264f }, { "freq", 0.43f } },
        "GxChorus-Stereo (Guitarix LV2), 0.43 Hz, delay 0.014 (centre 7 ms), depth 0.264, level 1, stereo");

    // The built LV2 again, called as a bare host calls it (as Ardour does): the plug-in's own wrapper
    // without the framework's LV2 hosting around it.
    addLv2 ("BM_QuenbyLV2Bare", QUENBY_LV2_URI, {},
            "Quenby LV2 (built, in a bare lilv host), Rate 3, stereo");

    for (auto& peer : ladspa)
        add (peer.name, peer.settings,
             [&peer] (benchmark::State& state) { runPlugins (state, peer.instances); });
    for (auto& peer : lv2)
        add (peer.name, peer.settings,
             [&peer] (benchmark::State& state) { runPlugins (state, peer.instances); });

    // The built plug-ins through the framework's hosting classes, at their defaults (Rate 3, on).
    std::vector<std::pair<std::string, std::unique_ptr<juce::AudioPluginInstance>>> hosted;
    for (const auto format : { HostedQuenby::Format::vst3, HostedQuenby::Format::lv2 })
    {
        juce::String error;
        auto plugin = HostedQuenby::load (format, sampleRate, blockSize, error);
        if (plugin == nullptr)
        {
            std::fprintf (stderr, "Quenby %s left out: %s\n", HostedQuenby::nameOf (format),
                          error.toRawUTF8());
            continue;
        }
        plugin->setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
        plugin->prepareToPlay (sampleRate, blockSize);
        hosted.emplace_back (std::string ("BM_Quenby") + HostedQuenby::nameOf (format), std::move (plugin));
    }
    for (auto& [name, plugin] : hosted)
        add (name, "Quenby " + name.substr (9) + " (built, hosted by the framework), Rate 3, stereo",
             [p = plugin.get()] (benchmark::State& state) { runHosted (state, *p); });

    MedianCollector reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    auto& m = reporter.medians;
    std::printf (
        "\nMedian ns per sample per channel (48 kHz, 512-sample blocks; each as set in its label)\n");
    for (const auto& [name, line] : m)
        std::printf ("  %-34s %8.3f  %s\n", name.c_str(), line.nsPerSample, line.label.c_str());

    if (m.count ("BM_ChorusEngine") && m.count ("BM_JuceDspChorus"))
        std::printf ("ChorusEngine / juce::dsp::Chorus        %8.3f  (target <= 0.25)\n",
                     m["BM_ChorusEngine"].nsPerSample / m["BM_JuceDspChorus"].nsPerSample);
    if (m.count ("BM_ChorusEngineSilenceAfterBurst") && m.count ("BM_ChorusEngineOnNoiseRefilled"))
        std::printf ("silence after burst / noise              %8.3f  (target <= 1.1)\n",
                     m["BM_ChorusEngineSilenceAfterBurst"].nsPerSample /
                         m["BM_ChorusEngineOnNoiseRefilled"].nsPerSample);
    for (const auto* wrapper : { "BM_QuenbyVST3", "BM_QuenbyLV2", "BM_QuenbyLV2Bare" })
        if (m.count (wrapper) && m.count ("BM_ChorusEngine"))
            std::printf ("%-40s %+.0f %% over the engine alone (the wrapper and the processor)\n",
                         wrapper + 3,
                         100.0 * (m[wrapper].nsPerSample / m["BM_ChorusEngine"].nsPerSample - 1.0));

    hosted.clear();
    benchmark::Shutdown();
    return 0;
}
