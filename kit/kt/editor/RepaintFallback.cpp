#include "RepaintFallback.h"

namespace kt
{

namespace
{
constexpr int watchInterval = 250;
constexpr int frameInterval = 16;

// Longer than any gap between vertical blanks, even at a display's slowest refresh.
constexpr double silenceBeforeFallback = 200.0;
} // namespace

RepaintFallback::RepaintFallback (juce::Component& componentToWatch)
    : component (componentToWatch)
    , vBlank (&componentToWatch, [this] { lastVBlank = juce::Time::getMillisecondCounterHiRes(); })
    , lastVBlank (juce::Time::getMillisecondCounterHiRes())
{
    startTimer (watchInterval);
}

RepaintFallback::~RepaintFallback()
{
    stopTimer();
}

void RepaintFallback::timerCallback()
{
    if (juce::Time::getMillisecondCounterHiRes() - lastVBlank < silenceBeforeFallback)
    {
        if (getTimerInterval() != watchInterval)
            startTimer (watchInterval);

        return;
    }

    if (getTimerInterval() != frameInterval)
        startTimer (frameInterval);

    // Nothing pending paints nothing.
    if (auto* peer = component.getPeer())
        peer->performAnyPendingRepaintsNow();
}

} // namespace kt
