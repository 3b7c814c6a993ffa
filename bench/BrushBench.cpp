// Cost of rendering both bristle layers while the spring moves, at display scales 1, 2 and 4, in
// milliseconds per render and as a share of a 60 Hz frame (16.7 ms). Each render has a new pair of
// angles, as every animation tick does. The targets hold for the costliest art possible (a mask
// opaque and free everywhere); the shipped art is measured beside it. Run: quenby_brush_bench
// [benchmark flags]. Prints a table of medians at the end.

#include "BrushBend.h"
#include "QuenbyArtSource.h"
#include "ShippedBrushGeometry.h"

#include "kt/art/ArtStore.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr double frameSeconds = 1.0 / 60.0;
constexpr float degrees = 3.14159265f / 180.0f;

juce::Image makeImage (int width, int height, bool mask)
{
    juce::Image image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto streak =
                0.5f + 0.5f * std::sin ((float) x * 0.9f + 3.0f * std::sin ((float) y * 0.1f));
            image.setPixelAt (
                x, y,
                mask ? juce::Colours::white
                     : juce::Colour::fromFloatRGBA (0.3f + 0.6f * streak, 0.5f * streak, 0.2f, 1.0f));
        }
    return image;
}

// The shown angles of one swing from Rate 0 to Rate 10, one per 16 ms tick, until it settles.
std::vector<float> swing (float from, float to)
{
    auto brush = brushWithShippedGeometry();
    brush.shownAngle = from;
    std::vector<float> angles;
    while (! brush.settleIfAtRest (to))
    {
        brush.advanceSpring (to, 0.016);
        angles.push_back (brush.shownAngle);
    }
    return angles;
}

// Renders a swing from Rate 0 to Rate 10, tick by tick, over and over.
void renderSwing (benchmark::State& state, const juce::Image& bristles, const juce::Image& mask)
{
    const auto displayScale = (float) state.range (0);
    const auto from = -28.19f * degrees;
    const auto to = 29.21f * degrees;
    const auto angles = swing (from, to);

    auto brush = brushWithShippedGeometry();
    brush.render (bristles, mask, displayScale, to, BrushBend::Layer::under); // sources and rest state

    size_t tick = 0;
    for (auto _ : state)
    {
        brush.shownAngle = angles[tick];
        tick = (tick + 1) % angles.size();
        auto under = brush.render (bristles, mask, displayScale, to, BrushBend::Layer::under);
        auto over = brush.render (bristles, mask, displayScale, to, BrushBend::Layer::over);
        benchmark::DoNotOptimize (under);
        benchmark::DoNotOptimize (over);
    }

    state.counters["ms_per_render"] = benchmark::Counter (
        (double) state.iterations() / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["frame_percent"] =
        benchmark::Counter ((double) state.iterations() * frameSeconds / 100.0,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel (std::to_string (brush.underLayer.getWidth()) + "x" +
                    std::to_string (brush.underLayer.getHeight()));
}

void BM_BrushBothLayers (benchmark::State& state)
{
    const auto twice = state.range (0) > 1;
    const auto width = twice ? 401 : 200;
    const auto height = twice ? 104 : 52;
    renderSwing (state, makeImage (width, height, false), makeImage (width, height, true));
}

void BM_BrushBothLayersShippedArt (benchmark::State& state)
{
    const kt::ArtStore store (quenbyArtSource());
    const auto scale = (float) state.range (0);
    renderSwing (state, store.find ("quenbyBrush")->image (scale),
                 store.find ("quenbyBrushMask")->image (scale));
}

class MedianCollector : public benchmark::ConsoleReporter
{
public:
    struct Result
    {
        double milliseconds = 0, percent = 0;
        std::string size;
    };
    std::map<std::pair<std::string, int>, Result> results;

    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            if (run.aggregate_name == "median")
            {
                auto& result = results[{ run.run_name.function_name, std::stoi (run.run_name.args) }];
                result.milliseconds = run.counters.at ("ms_per_render").value;
                result.percent = run.counters.at ("frame_percent").value;
                result.size = run.report_label;
            }
        ConsoleReporter::ReportRuns (runs);
    }
};
} // namespace

BENCHMARK (BM_BrushBothLayers)->Arg (1)->Arg (2)->Arg (4)->Repetitions (11)->ReportAggregatesOnly (true);
BENCHMARK (BM_BrushBothLayersShippedArt)
    ->Arg (1)
    ->Arg (2)
    ->Arg (4)
    ->Repetitions (11)
    ->ReportAggregatesOnly (true);

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);
    MedianCollector reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);

    const std::map<int, const char*> targets{ { 2, "(target <= 10 %)" }, { 4, "(target <= 30 %)" } };
    std::printf ("\nBoth bristle layers per render, median (one core, angles moving)\n");
    for (const auto& [key, result] : reporter.results)
    {
        const auto worstCase = key.first == "BM_BrushBothLayers";
        std::printf ("  %-13s display scale %d  %-9s %7.3f ms  %5.1f %% of a 60 Hz frame  %s\n",
                     worstCase ? "costliest art" : "shipped art", key.second, result.size.c_str(),
                     result.milliseconds, result.percent,
                     worstCase && targets.count (key.second) ? targets.at (key.second) : "");
    }
    benchmark::Shutdown();
    return 0;
}
