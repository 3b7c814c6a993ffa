/*
 * Redraws one line on stderr in place, using a carriage return and no newline. update() may be
 * called as often as the caller likes: it drops calls that come too early, too soon after the last
 * drawing or with no visible change.
 */
#include "ProgressBar.h"

#include <cstdio>

#if JUCE_WINDOWS
#include <io.h>
#else
#include <unistd.h>
#endif

namespace
{
bool stderrIsTerminal()
{
#if JUCE_WINDOWS
    return _isatty (_fileno (stderr)) != 0;
#else
    return isatty (STDERR_FILENO) != 0;
#endif
}

constexpr juce::uint32 quietStartMs = 500; // short renders finish before a bar would help
constexpr juce::uint32 redrawIntervalMs = 100;
constexpr int barWidth = 30;
} // namespace

ProgressBar::ProgressBar (const juce::String& labelText, bool wanted)
    : label (labelText)
    , active (wanted && stderrIsTerminal())
    , startMs (juce::Time::getMillisecondCounter())
{
}

ProgressBar::~ProgressBar()
{
    clear();
}

void ProgressBar::update (double fractionDone)
{
    if (! active)
        return;

    const auto now = juce::Time::getMillisecondCounter();
    const auto permille = juce::jlimit (0, 1000, (int) (fractionDone * 1000.0));

    // The unsigned differences stay right when the millisecond counter wraps. lastPermille starts
    // at -1, so that 0 counts as a change.
    if (now - startMs < quietStartMs || permille == lastPermille ||
        (drawn && now - lastDrawMs < redrawIntervalMs))
        return;

    // Integer division rounds down: 500 fills 15 of the 30 places, and only 1000 fills them all.
    const auto filled = permille * barWidth / 1000;
    const auto bar =
        juce::String::repeatedString ("#", filled) + juce::String::repeatedString ("-", barWidth - filled);
    std::fprintf (stderr, "\rquenby-render: [%s] %5.1f%%  %s", bar.toRawUTF8(), permille / 10.0,
                  label.toRawUTF8());
    std::fflush (stderr);

    drawn = true;
    lastDrawMs = now;
    lastPermille = permille;
}

void ProgressBar::clear()
{
    if (! drawn)
        return;

    // Goes back to the first column and erases to the end of the line.
    std::fputs ("\r\033[K", stderr);
    std::fflush (stderr);
    drawn = false;
}
