#include "ChorusEngine.h"

#include "PhaseSine.h"
#include "PhaseSteps.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double lfoSpeedRatio = 33.333333333333336; // 5 Hz / 0.15 Hz
constexpr double depthRatio = 0.19999999999999998;   // 0.6 ms / 3 ms
constexpr double slowestLfoHz = 0.15;
constexpr double widestDepthMs = 3.0;
constexpr double centreDelaySeconds = 0.007;           // the chorus sits 7 ms behind the dry signal
constexpr double delayHeadroomSeconds = 0.01;          // centre plus the widest sweep
constexpr double toneCornerRadians = 43982.2971502571; // 2 pi x 7 kHz: a gentle darkening of the tap
constexpr double depthGlideSeconds = 0.05;
constexpr double rateGlideSeconds = 0.02;
constexpr double crossfadeSeconds = 0.01;
constexpr double rateSnapDistance = 0.00001;
} // namespace

void ChorusEngine::prepare (double sampleRate)
{
    const auto needed = (int) std::ceil (sampleRate * delayHeadroomSeconds) + 12;

    for (auto& voice : voices)
    {
        voice.sampleRate = sampleRate;

        int32_t length = 1;
        while (length < needed)
            length *= 2;

        voice.delayBuffer.assign ((std::size_t) length, 0.0f);
        voice.mask = length - 1;
        voice.tonePole = std::exp (-toneCornerRadians / sampleRate);
        voice.depthCoefficient = 1.0 - std::exp (-1.0 / (sampleRate * depthGlideSeconds));
    }

    kernels = EngineKernels::best (widerKernelsAllowed);
    mixStep = 1.0 / (sampleRate * crossfadeSeconds);
    rateCoefficient = 1.0 - std::exp (-controlPeriod / (sampleRate * rateGlideSeconds));
    reset();
    mix = 1.0;
}

void ChorusEngine::start (double sampleRate, double startRate, bool on)
{
    // The target first, so that the prepare's own snap to it lands on the starting Rate.
    setTargetRate (startRate);
    prepare (sampleRate);
    setRate (startRate);
    setMix (on ? 1.0 : 0.0);
}

void ChorusEngine::reset() noexcept
{
    for (auto& voice : voices)
    {
        std::fill (voice.delayBuffer.begin(), voice.delayBuffer.end(), 0.0f);
        voice.writeIndex = 0;
        voice.lfoPhase = 0.0;
        voice.toneState = 0.0;
        voice.depthPending = true;
    }

    tickCounter = 0;
    setRate (targetRate);
}

void ChorusEngine::setRate (double newRate) noexcept
{
    rate = newRate;
    targetRate = newRate;

    for (std::size_t v = 0; v < voices.size(); ++v)
    {
        updateModulation (voices[v], rate);
        modulatedRate[v] = rate;
    }
}

void ChorusEngine::updateModulation (ChorusVoice& voice, double rateValue) noexcept
{
    const auto u = std::clamp (rateValue * 0.1, 0.0, 1.0);
    voice.lfoIncrement = std::pow (lfoSpeedRatio, u) * slowestLfoHz / voice.sampleRate;
    voice.targetDepth = std::pow (depthRatio, u) * widestDepthMs * 0.001 * voice.sampleRate;

    if (voice.depthPending)
    {
        voice.depth = voice.targetDepth;
        voice.depthPending = false;
    }
}

void ChorusEngine::controlTick (int numProcessedVoices) noexcept
{
    const auto distance = targetRate - rate;

    if (std::abs (distance) < rateSnapDistance)
        rate = targetRate;
    else
        rate = rate + distance * rateCoefficient;

    // At a steady Rate the modulation would come out the same again: skip the two pow calls.
    for (std::size_t v = 0; v < (std::size_t) numProcessedVoices; ++v)
    {
        if (modulatedRate[v] != rate || voices[v].depthPending)
        {
            updateModulation (voices[v], rate);
            modulatedRate[v] = rate;
        }
    }
}

bool ChorusEngine::sameModulation (const ChorusVoice& a, const ChorusVoice& b) noexcept
{
    return a.lfoPhase == b.lfoPhase && a.lfoIncrement == b.lfoIncrement && a.depth == b.depth &&
           a.targetDepth == b.targetDepth && a.depthCoefficient == b.depthCoefficient &&
           a.sampleRate == b.sampleRate && a.depthPending == b.depthPending;
}

void ChorusEngine::process (float* const* channels, int numChannels, int numSamples, bool on) noexcept
{
    if (numSamples <= 0)
        return;

    const auto numProcessed = std::clamp (numChannels, 0, numVoices);

    for (int start = 0; start < numSamples;)
    {
        if (tickCounter == 0)
            controlTick (numProcessed);

        // Up to the next control tick nothing changes the voices' modulation targets.
        const auto length = (int) std::min<int64_t> (numSamples - start, controlPeriod - tickCounter);
        tickCounter = (tickCounter + length) % controlPeriod;

        processSpan (channels, numProcessed, start, length, on);
        start += length;
    }
}

void ChorusEngine::processSpan (float* const* channels, int numProcessed, int start, int length,
                                bool on) noexcept
{
    // The crossfade first: it is the same for every channel.
    const auto target = on ? 1.0 : 0.0;
    double mixes[controlPeriod];
    bool wet[controlPeriod];
    int numWet = 0;

    // Settled: the common case, with nothing to step (and, fully on, nothing to mix by: the
    // stereo kernel takes no crossfade then).
    const auto settled = mix == target;
    const auto fillSettled = [&]
    {
        std::fill (mixes, mixes + length, mix);
        std::fill (wet, wet + length, mix > 0.0 || on);
    };

    if (settled)
    {
        numWet = mix > 0.0 || on ? length : 0;
    }
    else
    {
        for (int k = 0; k < length; ++k)
        {
            if (mix != target)
                mix = target > mix ? std::min (mix + mixStep, target) : std::max (mix - mixStep, target);

            mixes[k] = mix;
            wet[k] = mix > 0.0 || on;
            numWet += wet[k] ? 1 : 0;
        }
    }

    // Then each voice's sweep: where every wet sample reads its tap. Both voices of a stereo block
    // usually carry identical modulation, so one sweep then serves both channels.
    EngineKernels::Sweep sweeps[numVoices];
    const auto shared = numProcessed == 2 && sameModulation (voices[0], voices[1]);
    const auto numSweeps = shared ? 1 : numProcessed;

    if (settled && numWet == 0)
        fillSettled(); // the sweep of a dry span reads the flags

    for (int v = 0; v < numSweeps; ++v)
        sweepVoice (voices[(std::size_t) v], sweeps[v], wet, length, numWet == length);

    if (shared)
    {
        voices[1].depth = voices[0].depth;
        voices[1].lfoPhase = voices[0].lfoPhase;
    }

    // Last the audio of each channel, in place.
    if (numWet == 0)
    {
        // Passing through: keep recording so a later switch-on starts from current history.
        for (int j = 0; j < numProcessed; ++j)
            recordOnly (voices[(std::size_t) j], channels[j] + start, length);
    }
    else if (shared && numWet == length)
    {
        // Settled and wet means fully on.
        kernels.renderPair (voices[0], voices[1], sweeps[0], settled ? nullptr : mixes, channels[0] + start,
                            channels[1] + start, length);
    }
    else
    {
        if (settled)
            fillSettled(); // fully on: the voice kernel reads the flags and mixes all the same

        for (int j = 0; j < numProcessed; ++j)
            kernels.renderVoice (voices[(std::size_t) j], sweeps[shared ? 0 : j], mixes, wet,
                                 channels[j] + start, length);
    }
}

void ChorusEngine::sweepVoice (ChorusVoice& voice, EngineKernels::Sweep& sweep, const bool* wet, int length,
                               bool allWet) const noexcept
{
    const auto centre = centreDelaySeconds * voice.sampleRate;
    double phases[controlPeriod], depths[controlPeriod];
    EngineKernels::SpanLfo lfo;

    // The glide settles onto a value it no longer moves, and most spans keep the phase within one
    // binade, where the additions come out as exact multiples of one step: then the kernel needs
    // no more than the first phase, the step and the depth.
    double step;
    const auto settled =
        voice.depth + (voice.targetDepth - voice.depth) * voice.depthCoefficient == voice.depth;

    if (allWet && settled && PhaseSteps::uniform (voice.lfoPhase, voice.lfoIncrement, length, step))
    {
        lfo.phase = voice.lfoPhase;
        lfo.step = step;
        lfo.depth = voice.depth;
        voice.lfoPhase = voice.lfoPhase + length * step;
    }
    else
    {
        // The sine reads the phase before this sample's advance.
        for (int k = 0; k < length; ++k)
        {
            if (allWet || wet[k])
            {
                voice.depth = voice.depth + (voice.targetDepth - voice.depth) * voice.depthCoefficient;
                depths[k] = voice.depth;
                phases[k] = voice.lfoPhase;
                voice.lfoPhase = voice.lfoPhase + voice.lfoIncrement;
                if (voice.lfoPhase >= 1.0)
                    voice.lfoPhase -= 1.0;
            }
            else
            {
                voice.depth = voice.targetDepth;
                depths[k] = 0.0;
                phases[k] = 0.0;
            }
        }

        lfo.phases = phases;
        lfo.depths = depths;
    }

    // Independent per sample from here on: loops the compiler vectorises. The LFO crosses a
    // quadrant only four times a cycle, and the phase only grows within a span that does not wrap,
    // so when its two ends share a quadrant every sample does and one polynomial serves them all.
    using Polynomial = EngineKernels::Polynomial;
    int firstQuadrant, lastQuadrant;
    const auto firstPhase = lfo.phaseAt (0), lastPhase = lfo.phaseAt (length - 1);
    PhaseSine::reduce (firstPhase, firstQuadrant);
    PhaseSine::reduce (lastPhase, lastQuadrant);
    const auto oneQuadrant = lastPhase >= firstPhase && firstQuadrant == lastQuadrant;
    const auto polynomial =
        ! oneQuadrant ? Polynomial::both : ((firstQuadrant & 1) == 0 ? Polynomial::sine : Polynomial::cosine);

    kernels.sweepDelays (polynomial, lfo, firstQuadrant, length, centre, sweep);
}

void ChorusEngine::recordOnly (ChorusVoice& voice, const float* samples, int length) noexcept
{
    auto* buffer = voice.delayBuffer.data();
    auto writeIndex = voice.writeIndex;

    for (int k = 0; k < length; ++k)
    {
        buffer[writeIndex] = samples[k];
        writeIndex = (writeIndex + 1) & voice.mask;
    }

    voice.writeIndex = writeIndex;
}
