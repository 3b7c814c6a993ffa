#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** A parameter change at a point of the input, in seconds from its start: what an offline tool's
    `--at TIME:...` asks for. quenby-render and quenby-vst3-host read the same words, so that the
    same command line renders the same file through the processor and through the built plug-in. */
struct TimedChange
{
    enum class Kind
    {
        rate,
        switchOn,
        switchOff,
        bypassOn,
        bypassOff
    };

    double seconds = 0.0;
    Kind kind = Kind::rate;
    float rate = 0.0f; // only for Kind::rate

    /** Reads TIME:rate=R, TIME:on, TIME:off, TIME:bypass=on or TIME:bypass=off (TIME in seconds).
        On a mistake, returns nothing and says in `error` what is wrong. */
    static std::optional<TimedChange> parse (const juce::String& text, juce::String& error);

    /** Reads a Rate from 0 to 10, written as a plain decimal ("3", "7.25", ".5"). On a mistake,
        returns nothing and says in `error` what is wrong. */
    static std::optional<float> parseRate (const juce::String& text, juce::String& error);

    /** Digits with at most one point: no sign, exponent, hex, "inf" or "nan", so that a typo is
        refused instead of being read as some other number. */
    static bool isPlainDecimal (const juce::String& text);
};
