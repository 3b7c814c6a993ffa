#include "PhaseSteps.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace
{
// The phase as the engine defines it: one rounded addition after another, wrapping past 1.
std::vector<double> addedOneByOne (double phase, double increment, int count)
{
    std::vector<double> phases;
    for (int k = 0; k <= count; ++k)
    {
        phases.push_back (phase);
        phase = phase + increment;
        if (phase >= 1.0)
            phase -= 1.0;
    }
    return phases;
}

// Whether PhaseSteps agrees with the additions wherever it claims to; how many spans it took.
struct Checked
{
    int taken = 0;
    int disagreements = 0;
};

void check (double phase, double increment, int count, Checked& checked)
{
    double step;
    if (! PhaseSteps::uniform (phase, increment, count, step))
        return;

    ++checked.taken;
    const auto expected = addedOneByOne (phase, increment, count);
    for (int k = 0; k <= count; ++k)
        if (! sameBits (phase + k * step, expected[(std::size_t) k]))
        {
            ++checked.disagreements;
            return;
        }
}
} // namespace

TEST (PhaseSteps, AgreesWithOneAdditionAfterAnotherWhereverItTakesASpan)
{
    // The engine's increments (0.15 Hz to 5 Hz at 22.05 to 192 kHz) from anywhere in the cycle,
    // and spans of every length a control period allows.
    std::mt19937_64 generator (17);
    std::uniform_real_distribution<double> anywhere (0.0, 1.0);
    std::uniform_real_distribution<double> hertz (0.15, 5.0);
    std::uniform_int_distribution<int> lengths (1, 64);
    Checked checked;

    for (int i = 0; i < 200000; ++i)
    {
        const auto sampleRate = i % 2 == 0 ? 48000.0 : 22050.0 * (1 + i % 8);
        check (anywhere (generator), hertz (generator) / sampleRate, lengths (generator), checked);
    }

    EXPECT_EQ (checked.disagreements, 0);
    EXPECT_GT (checked.taken, 190000); // nearly every span stays in its binade
}

TEST (PhaseSteps, RefusesSpansThatLeaveTheBinadeOrWrap)
{
    struct Case
    {
        double phase, increment;
        int count;
        const char* what;
    };

    for (const auto& c :
         { Case{ 0.0, 1e-5, 64, "the phase at zero" }, Case{ 5e-324, 1e-5, 64, "a subnormal phase" },
           Case{ 0.5 - 2e-4, 1e-5, 64, "crossing into [0.5, 1)" },
           Case{ 0.25 - 1e-5, 1e-5, 2, "crossing 0.25" }, Case{ 1.0 - 3e-4, 1e-5, 64, "wrapping past 1" },
           Case{ 1e-7, 1e-5, 1, "an increment larger than the phase" } })
    {
        double step;
        EXPECT_FALSE (PhaseSteps::uniform (c.phase, c.increment, c.count, step)) << c.what;
    }

    // Right up to the end of a binade is still one binade.
    double step;
    EXPECT_TRUE (PhaseSteps::uniform (0.5 - 64 * 1e-5 - 1e-9, 1e-5, 63, step));
    Checked checked;
    check (0.5 - 64 * 1e-5 - 1e-9, 1e-5, 63, checked);
    EXPECT_EQ (checked.disagreements, 0);
}

TEST (PhaseSteps, RefusesAnIncrementExactlyHalfwayBetweenTwoSteps)
{
    // In [0.5, 1) the doubles are 2^-53 apart. An increment of (m + 1/2) of those rounds to the
    // even neighbour, so whether it rounds up or down depends on the phase's last bit.
    const auto spacing = std::ldexp (1.0, -53);
    const auto tie = (1001.0 + 0.5) * spacing;
    const auto nearTie = std::nextafter (tie, 1.0);

    // 0.6 has an odd last bit: its additions of the tie do not all add the same.
    const auto odd = addedOneByOne (0.6, tie, 3);
    EXPECT_NE (odd[1] - odd[0], odd[2] - odd[1]);

    for (const double phase : { 0.6, std::nextafter (0.6, 1.0) })
    {
        double step;
        EXPECT_FALSE (PhaseSteps::uniform (phase, tie, 64, step)) << phase;

        // Just off the tie the rounding no longer depends on the phase.
        Checked checked;
        check (phase, nearTie, 64, checked);
        EXPECT_EQ (checked.taken, 1);
        EXPECT_EQ (checked.disagreements, 0);
    }

    // An increment smaller than half a spacing never moves the phase; exactly half is a tie too.
    double step;
    EXPECT_TRUE (PhaseSteps::uniform (0.75, 0.25 * spacing, 64, step));
    EXPECT_EQ (step, 0.0);
    EXPECT_FALSE (PhaseSteps::uniform (0.75, 0.5 * spacing, 64, step));
}
