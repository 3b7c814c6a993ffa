#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** The bristles' 60 Hz animation clock; runs only while their spring moves. */
class BristleAnimator final : public juce::Timer
{
public:
    /** Starts the ticks, and the clock they read, unless they run already. */
    void start();

    /** Seconds since the previous tick (or the start), at most 50 ms: a stalled message thread
        catches up by one short step, a clock that goes back by nothing. */
    double takeElapsed();

    void timerCallback() override;

    std::function<void()> onTick;

private:
    double lastTime = 0.0;
};
