#include "ChorusEngine.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;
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
constexpr double outputGain = 0.7296; // dry and wet each at about -2.74 dB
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
        voice.writeIndex = 0;
        voice.lfoPhase = 0.0;
        voice.toneState = 0.0;
        voice.depthPending = true;
    }

    tickCounter = 0;
    mixStep = 1.0 / (sampleRate * crossfadeSeconds);
    mix = 1.0;
    rateCoefficient = 1.0 - std::exp (-controlPeriod / (sampleRate * rateGlideSeconds));
    setRate (targetRate);
}

void ChorusEngine::setRate (double newRate)
{
    rate = newRate;
    targetRate = newRate;

    for (auto& voice : voices)
        updateModulation (voice, rate);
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

    for (int v = 0; v < numProcessedVoices; ++v)
        updateModulation (voices[(std::size_t) v], rate);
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
    bool anyWet = false;

    for (int k = 0; k < length; ++k)
    {
        if (mix != target)
            mix = target > mix ? std::min (mix + mixStep, target) : std::max (mix - mixStep, target);

        mixes[k] = mix;
        wet[k] = mix > 0.0 || on;
        anyWet = anyWet || wet[k];
    }

    // Then each voice's sweep: the delay, in samples, that every wet sample reads at. Both voices
    // of a stereo block usually carry identical modulation, so one sweep serves both channels.
    double delays[numVoices][controlPeriod];
    const auto shared = numProcessed == 2 && sameModulation (voices[0], voices[1]);
    const auto numSweeps = shared ? 1 : numProcessed;

    for (int v = 0; v < numSweeps; ++v)
    {
        auto& voice = voices[(std::size_t) v];
        const auto centre = centreDelaySeconds * voice.sampleRate;

        for (int k = 0; k < length; ++k)
        {
            if (wet[k])
            {
                voice.depth = voice.depth + (voice.targetDepth - voice.depth) * voice.depthCoefficient;
                const auto s = std::sin (twoPi * voice.lfoPhase);

                voice.lfoPhase = voice.lfoPhase + voice.lfoIncrement;
                if (voice.lfoPhase >= 1.0)
                    voice.lfoPhase -= 1.0;

                delays[v][k] = std::max (s * voice.depth + centre, 1.0);
            }
            else
            {
                voice.depth = voice.targetDepth;
            }
        }
    }

    if (shared)
    {
        voices[1].depth = voices[0].depth;
        voices[1].lfoPhase = voices[0].lfoPhase;
    }

    // Last the audio of each channel, in place.
    for (int j = 0; j < numProcessed; ++j)
    {
        auto& voice = voices[(std::size_t) j];
        const auto* sweep = delays[shared ? 0 : j];
        auto* samples = channels[j] + start;
        auto* buffer = voice.delayBuffer.data();
        const auto mask = voice.mask;
        auto writeIndex = voice.writeIndex;
        auto toneState = voice.toneState;
        const auto tonePole = voice.tonePole;

        if (! anyWet)
        {
            // Passing through: keep recording so a later switch-on starts from current history.
            for (int k = 0; k < length; ++k)
            {
                buffer[writeIndex] = samples[k];
                writeIndex = (writeIndex + 1) & mask;
            }
        }
        else
        {
            for (int k = 0; k < length; ++k)
            {
                const auto input = samples[k];
                buffer[writeIndex] = input;
                writeIndex = (writeIndex + 1) & mask;

                if (! wet[k])
                    continue;

                const auto delay = sweep[k];
                const auto whole = (int32_t) delay;
                const auto fraction = delay - whole;
                const auto a = buffer[(writeIndex - whole) & mask];
                const auto b = buffer[(writeIndex - whole - 1) & mask];
                const auto tap = (float) (a + (double) (b - a) * fraction);

                toneState = tap + (toneState - tap) * tonePole;

                // A non-finite sample would otherwise stay in the low-pass for ever; once it has
                // left the delay line the chorus must sound again.
                if (! std::isfinite (toneState))
                    toneState = 0.0;

                const double x = input;
                samples[k] = (float) (x + mixes[k] * (x * outputGain + toneState * outputGain - x));
            }
        }

        voice.writeIndex = writeIndex;
        voice.toneState = toneState;
    }
}
