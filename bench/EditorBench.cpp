// What the pedal face costs the message thread, measured on the real editor and processor:
//
//   open        from createEditor to the first complete paint into an image, cold (the first
//               editor of a fresh process, each run in a process of its own) and warm (while
//               another editor is open, so that the art is decoded already)
//   drag        the lever dragged back and forth by the mouse, 120 motion events a second
//   automation  a host thread sweeping Rate continuously, 94 changes a second (512-sample blocks
//               at 48 kHz)
//   rest        the editor open with nothing happening
//
// each at the design size (1x, 560 x 600) and at twice it (2x, 1120 x 1200). The editor sits in a
// window whose platform peer is a stand-in: mouse events go in through it, and once per 60 Hz
// frame it paints exactly the region the editor asked to repaint, as the Linux peer does (the blit
// to the screen, the platform's own work, is left out). Times are the message thread's own CPU
// time, so that other programs on a shared machine count as little as they can: per paint, and
// over the wall time of the run in percent of one core. Each case runs `repeats` times; the table
// gives the median run.
//
// Run: quenby_editor_bench [seconds per case, default 4] [open|drag|automation|rest|1x|1.21x|2x ...]
// (every case and scale when none is named). Prints one table.

#include "QuenbyEditor.h"
#include "QuenbyProcessor.h"
#include "TestAccess.h"
#include "TestWindow.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <numeric>
#include <thread>
#include <vector>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr int designWidth = 560;
constexpr int designHeight = 600;
constexpr double frameRate = 60.0;
constexpr double mouseRate = 120.0;
constexpr double automationRate = 48000.0 / 512.0;
constexpr int coldRuns = 7;
constexpr int warmRuns = 15;
constexpr int runsPerCase = 3;

double milliseconds()
{
    return juce::Time::getMillisecondCounterHiRes();
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;

    std::sort (values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

QuenbyProcessor::EditorFactory pedalFace()
{
    return [] (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters) {
        return std::make_unique<QuenbyEditor> (processor, parameters, kt::Product{ "Quenby", "bench" });
    };
}

void setRate (QuenbyProcessor& processor, float rate)
{
    auto* parameter = processor.parameters.getParameter (QuenbyParameters::Rate::id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (rate));
}

//==============================================================================
// Opening: the host asks for the editor, sizes it and shows it; done once its first paint is
// complete.
double openAndPaint (QuenbyProcessor& processor, float scale)
{
    const auto start = milliseconds();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    editor->setSize (juce::roundToInt ((float) designWidth * scale),
                     juce::roundToInt ((float) designHeight * scale));
    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), false);
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
    }
    return milliseconds() - start;
}

double coldOpen (float scale)
{
    std::vector<double> times;

    for (int run = 0; run < coldRuns; ++run)
    {
        juce::ChildProcess child;
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);

        if (! child.start (juce::StringArray{ self.getFullPathName(), "--open-cold", juce::String (scale) }))
            return -1.0;

        times.push_back (child.readAllProcessOutput().getDoubleValue());
        child.waitForProcessToFinish (10000);
    }

    return median (times);
}

double warmOpen (float scale)
{
    QuenbyProcessor alreadyOpen (pedalFace());
    std::unique_ptr<juce::AudioProcessorEditor> other (alreadyOpen.createEditorIfNeeded());
    std::vector<double> times;

    for (int run = 0; run < warmRuns; ++run)
    {
        QuenbyProcessor processor (pedalFace());
        times.push_back (openAndPaint (processor, scale));
    }

    return median (times);
}

//==============================================================================
struct Measured
{
    std::vector<double> paintMs;
    double seconds = 0.0;
    double cpuSeconds = 0.0;
    int repaintRequests = 0;
    bool timerRunningAtEnd = false;
};

/** The message loop for a while: `onEvent` at its rate, a frame painted every 1/60 s, timers and
    asynchronous updates in between, as they arrive. */
Measured run (TestWindow& window, double seconds, double eventRate,
              const std::function<void (double)>& onEvent)
{
    Measured m;
    const auto start = milliseconds();
    const auto cpuStart = threadCpuSeconds();
    auto nextFrame = start;
    auto nextEvent = start;

    for (auto now = start; now < start + seconds * 1000.0; now = milliseconds())
    {
        if (onEvent && now >= nextEvent)
        {
            onEvent ((now - start) * 0.001);
            nextEvent += 1000.0 / eventRate;
        }

        if (now >= nextFrame)
        {
            const auto paintStart = threadCpuSeconds();
            if (! window.paintPendingRepaints().isEmpty())
                m.paintMs.push_back ((threadCpuSeconds() - paintStart) * 1000.0);
            nextFrame += 1000.0 / frameRate;
        }

        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }

        const auto wake = onEvent ? std::min (nextEvent, nextFrame) : nextFrame;
        const auto wait = wake - milliseconds();

        if (wait > 0.0)
            std::this_thread::sleep_for (std::chrono::microseconds ((int) (wait * 1000.0)));
    }

    m.seconds = (milliseconds() - start) * 0.001;
    m.cpuSeconds = threadCpuSeconds() - cpuStart;
    return m;
}

struct Shown
{
    explicit Shown (float scale)
        : processor (pedalFace())
    {
        editor.reset (static_cast<QuenbyEditor*> (processor.createEditorIfNeeded()));
        editor->setSize (juce::roundToInt ((float) designWidth * scale),
                         juce::roundToInt ((float) designHeight * scale));
        window.show (*editor);
        editor->repaint(); // its first paint decodes the art: not part of what is measured
        window.paintPendingRepaints();
    }

    ~Shown()
    {
        window.removeFromDesktop();
        window.removeChildComponent (editor.get());
        editor.reset();
    }

    QuenbyProcessor processor;
    std::unique_ptr<QuenbyEditor> editor;
    TestWindow window;
};

// A point on the lever's drawn shape, in window pixels.
juce::Point<float> leverGrip (QuenbyEditor& editor, float scale)
{
    auto& slider = TestAccess::leverKnob (editor).slider;

    for (int y = 40; y < 150; y += 2)
        for (int x = 200; x < 380; x += 2)
        {
            const auto at = (juce::Point<float> ((float) x, (float) y) * scale).roundToInt();
            if (editor.getComponentAt (at) == &slider)
                return at.toFloat();
        }

    return {};
}

Measured drag (float scale, double seconds)
{
    Shown shown (scale);
    setRate (shown.processor, 5.0f);
    runMessagesUntil ([&] { return ! TestAccess::animator (*shown.editor).isTimerRunning(); }, 3000);
    shown.window.paintPendingRepaints();

    const auto grip = leverGrip (*shown.editor, scale);
    shown.window.move (grip);
    shown.window.press (grip);

    // Back and forth, 100 pixels either way (Rate 1 to 9) every 2 seconds.
    auto m = run (shown.window, seconds, mouseRate,
                  [&] (double t)
                  {
                      const auto phase = std::fmod (t / 2.0, 1.0);
                      const auto triangle = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
                      shown.window.drag (grip + juce::Point<float> ((float) (100.0 * triangle), 0.0f));
                  });

    shown.window.release (grip);
    return m;
}

Measured automation (float scale, double seconds)
{
    Shown shown (scale);
    std::atomic<bool> going{ true };

    std::thread host (
        [&]
        {
            const auto start = milliseconds();
            auto next = start;

            while (going)
            {
                const auto t = (milliseconds() - start) * 0.001;
                setRate (shown.processor,
                         (float) (5.0 - 4.5 * std::cos (t * juce::MathConstants<double>::pi)));
                next += 1000.0 / automationRate;
                std::this_thread::sleep_for (
                    std::chrono::microseconds ((int) (std::max (0.0, next - milliseconds()) * 1000.0)));
            }
        });

    auto m = run (shown.window, seconds, 0.0, nullptr);
    going = false;
    host.join();
    return m;
}

Measured rest (float scale, double seconds)
{
    Shown shown (scale);
    runMessagesUntil ([] { return false; }, 200); // whatever opening left pending
    shown.window.paintPendingRepaints();

    auto m = run (shown.window, seconds, 0.0, nullptr);
    m.repaintRequests = (int) m.paintMs.size();
    m.timerRunningAtEnd = TestAccess::animator (*shown.editor).isTimerRunning();
    return m;
}

// The run of a case whose CPU share is the median of `runsPerCase`.
Measured medianRun (const std::function<Measured()>& once)
{
    std::vector<Measured> runs;
    for (int i = 0; i < runsPerCase; ++i)
        runs.push_back (once());

    std::sort (runs.begin(), runs.end(),
               [] (const Measured& a, const Measured& b)
               { return a.cpuSeconds / a.seconds < b.cpuSeconds / b.seconds; });
    return runs[runs.size() / 2];
}

juce::String scaleName (float scale)
{
    return juce::String (scale, 2).trimCharactersAtEnd ("0").trimCharactersAtEnd (".") + "x";
}

void printRow (const char* name, float scale, const Measured& m)
{
    const auto paints = (double) m.paintMs.size();
    const auto mean = paints > 0 ? std::accumulate (m.paintMs.begin(), m.paintMs.end(), 0.0) / paints : 0.0;
    const auto largest = paints > 0 ? *std::max_element (m.paintMs.begin(), m.paintMs.end()) : 0.0;
    std::printf ("%-11s %-4s %8.1f  %9.2f  %7.2f  %7.2f  %6.1f %%\n", name, scaleName (scale).toRawUTF8(),
                 paints / m.seconds, median (m.paintMs), mean, largest, 100.0 * m.cpuSeconds / m.seconds);
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;

    if (argc == 3 && juce::String (argv[1]) == "--open-cold")
    {
        QuenbyProcessor processor (pedalFace());
        std::printf ("%.3f\n", openAndPaint (processor, juce::String (argv[2]).getFloatValue()));
        return 0;
    }

    const auto seconds = argc > 1 ? juce::String (argv[1]).getDoubleValue() : 4.0;
    juce::StringArray cases, scales;
    for (int i = 2; i < argc; ++i)
        (juce::String (argv[i]).endsWith ("x") ? scales : cases).add (argv[i]);
    const auto wanted = [&] (const char* name) { return cases.isEmpty() || cases.contains (name); };
    const auto atScale = [&] (float scale)
    { return scales.isEmpty() || scales.contains (scaleName (scale)); };

    if (wanted ("open"))
    {
        std::printf ("opening, ms (median; cold of %d processes, warm of %d editors)\n", coldRuns, warmRuns);
        for (const auto scale : { 1, 2 })
            std::printf ("  %dx  cold %7.2f   warm %7.2f\n", scale, coldOpen ((float) scale),
                         warmOpen ((float) scale));
    }

    std::printf ("\n%-11s %-3s %9s %10s %8s %8s %8s\n", "case", "", "paints/s", "ms median", "mean", "max",
                 "CPU");

    // The default window on a 1920 x 1080 display is 1.21 times the design size.
    for (const auto scale : { 1.0f, 1.21f, 2.0f })
        if (wanted ("drag") && atScale (scale))
            printRow ("drag", scale, medianRun ([&] { return drag (scale, seconds); }));

    for (const auto scale : { 1.0f, 1.21f, 2.0f })
        if (wanted ("automation") && atScale (scale))
            printRow ("automation", scale, medianRun ([&] { return automation (scale, seconds); }));

    for (const auto scale : { 1.0f, 2.0f })
        if (wanted ("rest") && atScale (scale))
        {
            const auto m = medianRun ([&] { return rest (scale, seconds); });
            printRow ("rest", scale, m);
            std::printf ("            at rest: %d repaints, animation timer %s\n", m.repaintRequests,
                         m.timerRunningAtEnd ? "RUNNING" : "stopped");
        }

    return 0;
}
