#include "QuenbyEditor.h"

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

void QuenbyEditor::Animator::start()
{
    if (isTimerRunning())
        return;

    lastTime = now();
    startTimer (periodMs);
}

double QuenbyEditor::Animator::takeElapsed()
{
    const auto time = now();
    const auto elapsed = juce::jlimit (0.0, longestStep, time - lastTime);
    lastTime = time;
    return elapsed;
}

void QuenbyEditor::Animator::timerCallback()
{
    if (onTick)
        onTick();
}
