// Cost of the chorus per sample and channel, side by side with the framework's own chorus, and on
// silence after a loud burst (where denormals would show). Run: quenby_bench [benchmark flags].
// Prints a table of medians and the ratios at the end.

#include "ChorusEngine.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;
constexpr int numBlocks = 64; // a second or so of material, cycled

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

// Feeds a second of noise, block by block and refreshed once used up, to one chorus.
template <typename ProcessBlock>
void runOverNoise (benchmark::State& state, ProcessBlock&& processBlock)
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
                  [&] (float** channels)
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
    chorus.setRate (0.4295f);
    chorus.setCentreDelay (7.0f);
    chorus.setDepth (0.26f);
    chorus.setFeedback (0.0f);
    chorus.setMix (0.5f);
    chorus.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });

    runOverNoise (state,
                  [&] (float** channels)
                  {
                      juce::dsp::AudioBlock<float> audio (channels, numChannels, blockSize);
                      chorus.process (juce::dsp::ProcessContextReplacing<float> (audio));
                  });
}

// Keeps the median of each benchmark's repetitions for the summary.
class MedianCollector : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> nsPerSample;

    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            if (run.aggregate_name == "median")
            {
                const auto found = run.counters.find ("ns_per_sample_channel");
                if (found != run.counters.end())
                    nsPerSample[run.run_name.function_name] = found->second.value * 1e9;
            }
        ConsoleReporter::ReportRuns (runs);
    }
};
} // namespace

BENCHMARK (BM_ChorusEngine)->Repetitions (21)->ReportAggregatesOnly (true);
BENCHMARK (BM_JuceDspChorus)->Repetitions (21)->ReportAggregatesOnly (true);
BENCHMARK (BM_ChorusEngineOnNoiseRefilled)->Repetitions (21)->ReportAggregatesOnly (true);
BENCHMARK (BM_ChorusEngineSilenceAfterBurst)->Repetitions (21)->ReportAggregatesOnly (true);

int main (int argc, char** argv)
{
    // Repetitions of the four cases take turns, so a busy moment on a shared machine falls on all
    // of them alike and the ratios stay fair.
    std::vector<char*> args (argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert (args.begin() + 1, interleave.data());
    argc = (int) args.size();
    argv = args.data();
    benchmark::Initialize (&argc, argv);
    MedianCollector reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    auto& ns = reporter.nsPerSample;
    std::printf ("\nMedian ns per sample per channel (48 kHz, stereo, 512-sample blocks, Rate 3, on)\n");
    for (const auto& [name, value] : ns)
        std::printf ("  %-34s %8.3f\n", name.c_str(), value);

    if (ns.count ("BM_ChorusEngine") && ns.count ("BM_JuceDspChorus"))
        std::printf ("ChorusEngine / juce::dsp::Chorus        %8.3f  (target <= 0.5)\n",
                     ns["BM_ChorusEngine"] / ns["BM_JuceDspChorus"]);
    if (ns.count ("BM_ChorusEngineSilenceAfterBurst") && ns.count ("BM_ChorusEngineOnNoiseRefilled"))
        std::printf ("silence after burst / noise              %8.3f  (target <= 1.1)\n",
                     ns["BM_ChorusEngineSilenceAfterBurst"] / ns["BM_ChorusEngineOnNoiseRefilled"]);
    benchmark::Shutdown();
    return 0;
}
