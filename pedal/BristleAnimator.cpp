/*
 * Clocks the bristle animation: start arms the timer, each tick calls onTick, and takeElapsed
 * measures the step.
 */
#include "BristleAnimator.h"

namespace
{
// 60 ticks a second.
constexpr int periodMs = 1000 / 60;
constexpr double longestStep = 0.05;

double now()
{
    return juce::Time::getMillisecondCounterHiRes() * 0.001;
}
} // namespace

void BristleAnimator::start()
{
    if (isTimerRunning())
        return;

    lastTime = now();
    startTimer (periodMs);
}

double BristleAnimator::takeElapsed()
{
    const auto time = now();
    const auto elapsed = juce::jlimit (0.0, longestStep, time - lastTime);
    // Moves on by the full gap even when the result was clipped: after 0.2 s the caller gets 0.05
    // and the rest is dropped.
    lastTime = time;
    return elapsed;
}

void BristleAnimator::timerCallback()
{
    if (onTick)
        onTick();
}
