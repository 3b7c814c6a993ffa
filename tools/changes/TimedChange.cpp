/*
 * Reads the text of one timed change. The text is split at its first colon: the part before it
 * must pass the plain-decimal check, and the part after it picks the kind, with a rate's number
 * going on to parseRate. Nothing is kept between calls, and `error` is written only on failure.
 */
#include "TimedChange.h"

bool TimedChange::isPlainDecimal (const juce::String& text)
{
    auto digits = 0;
    auto points = 0;

    for (auto character : text)
    {
        if (character == '.')
            ++points;
        else if (juce::CharacterFunctions::isDigit (character))
            ++digits;
        else
            return false;
    }

    // An empty text or a lone "." has no digit and fails here, as does "1.2.3" with its two
    // points; "5." passes.
    return digits > 0 && points <= 1;
}

std::optional<float> TimedChange::parseRate (const juce::String& text, juce::String& error)
{
    // The decimal check comes first and rules out a sign, so only the upper bound is left to test:
    // "10" passes, "10.5" does not.
    if (! isPlainDecimal (text) || text.getDoubleValue() > 10.0)
    {
        error = "bad rate '" + text + "' (expected a number from 0 to 10)";
        return std::nullopt;
    }

    return (float) text.getDoubleValue();
}

std::optional<TimedChange> TimedChange::parse (const juce::String& text, juce::String& error)
{
    // "2.5:rate=7" gives "2.5" and "rate=7". A second colon stays in the second part, so
    // "1:on:off" matches no word and is refused.
    const auto time = text.upToFirstOccurrenceOf (":", false, false);
    const auto what = text.fromFirstOccurrenceOf (":", false, false);
    const auto malformed = "bad --at '" + text +
                           "' (expected TIME:rate=R, TIME:on, TIME:off, TIME:bypass=on or " +
                           "TIME:bypass=off, TIME in seconds)";

    if (! text.containsChar (':') || ! isPlainDecimal (time))
    {
        error = malformed;
        return std::nullopt;
    }

    TimedChange change;
    change.seconds = time.getDoubleValue();

    if (what == "on")
        change.kind = Kind::switchOn;
    else if (what == "off")
        change.kind = Kind::switchOff;
    else if (what == "bypass=on")
        change.kind = Kind::bypassOn;
    else if (what == "bypass=off")
        change.kind = Kind::bypassOff;
    else if (what.startsWith ("rate="))
    {
        // parseRate has already put its own message in `error`, so the general one is not used
        // here.
        const auto rate = parseRate (what.fromFirstOccurrenceOf ("=", false, false), error);

        if (! rate.has_value())
            return std::nullopt;

        change.kind = Kind::rate;
        change.rate = *rate;
    }
    else
    {
        error = malformed;
        return std::nullopt;
    }

    return change;
}
