/*
 * Turns the argument list into render options, a request for help or one error message. A first
 * pass looks only for help; a second sorts arguments into options and operands, handing values to
 * the small parsers above it; last, the operands are counted and resolved to files. `error` is
 * what steers this: the parsers fill it in on a mistake, and once it is set the loop ends and the
 * later steps are skipped. Nothing is printed here and the files are not checked.
 */
#include "RenderOptions.h"

namespace
{
// A refused text leaves `rate` at the value it had, because value_or falls back to it.
bool parseRate (const juce::String& text, float& rate, juce::String& error)
{
    const auto parsed = TimedChange::parseRate (text, error);
    rate = parsed.value_or (rate);
    return parsed.has_value();
}

bool parseBlockSize (const juce::String& text, int& blockSize, juce::String& error)
{
    // The limit of six digits keeps the number well inside an int before it is converted. Leading
    // zeros count towards it: "000512" gives 512, while "0000512" is refused.
    const auto isWhole = text.isNotEmpty() && text.length() <= 6 && text.containsOnly ("0123456789");
    const auto value = isWhole ? text.getIntValue() : 0;

    // Text that is not a whole number arrives here as 0, which is below the minimum, so it gets
    // the same message as a number out of range.
    if (value < RenderOptions::minBlockSize || value > RenderOptions::maxBlockSize)
    {
        error = "bad block size '" + text + "' (expected a whole number from " +
                juce::String (RenderOptions::minBlockSize) + " to " +
                juce::String (RenderOptions::maxBlockSize) + ")";
        return false;
    }

    blockSize = value;
    return true;
}

// Matches exact words, so "32" is refused: 32-bit output is asked for as "float". On a mistake
// `format` keeps its value.
bool parseFormat (const juce::String& text, RenderOptions::OutputFormat& format, juce::String& error)
{
    if (text == "float")
        format = RenderOptions::OutputFormat::float32;
    else if (text == "16")
        format = RenderOptions::OutputFormat::pcm16;
    else if (text == "24")
        format = RenderOptions::OutputFormat::pcm24;
    else
    {
        error = "bad output format '" + text + "' (expected float, 16 or 24)";
        return false;
    }

    return true;
}

} // namespace

ParsedCommandLine RenderOptions::parse (const juce::StringArray& arguments)
{
    ParsedCommandLine parsed;
    auto& options = parsed.options;
    auto& error = parsed.error;
    juce::StringArray operands;
    auto optionsEnded = false;

    // --help wins wherever it stands among the options, even after a mistake.
    for (const auto& argument : arguments)
    {
        // What follows "--" is an operand, so a file that is really named "--help" can still be
        // given there.
        if (argument == "--")
            break;

        // This pass does not know which options take values, so "--rate --help" shows the help
        // instead of complaining about the rate.
        if (argument == "--help" || argument == "-h")
        {
            parsed.wantsHelp = true;
            return parsed;
        }
    }

    // The test on `error` stops the loop after the first mistake, so a later one cannot overwrite
    // its message; the `continue` after each error below relies on it.
    for (auto index = 0; index < arguments.size() && error.isEmpty(); ++index)
    {
        const auto& argument = arguments[index];

        // Testing `optionsEnded` first lets names such as "-x.wav" through after "--", and makes a
        // second "--" an operand too. A lone "-" is taken as a file name.
        if (optionsEnded || ! argument.startsWith ("-") || argument == "-")
        {
            operands.add (argument);
            continue;
        }

        if (argument == "--")
        {
            optionsEnded = true;
            continue;
        }

        // Both "--rate 7" and "--rate=7".
        auto name = argument.upToFirstOccurrenceOf ("=", false, false);
        // Kept apart from the value itself, because "--rate=" has an empty value, which is then
        // refused, while "--rate" takes the next argument. Splitting at the first "=" leaves later
        // ones alone: "--at=1:rate=7" gives the name "--at" and the value "1:rate=7".
        const auto hasInlineValue = argument.containsChar ('=');
        auto inlineValue = argument.fromFirstOccurrenceOf ("=", false, false);

        // The names listed here must agree with the chain at the end of the loop, whose last
        // branch treats whatever is left as --at.
        auto takesValue = [&]
        { return name == "--rate" || name == "--block" || name == "--bits" || name == "--at"; };

        if (! takesValue())
        {
            if (hasInlineValue)
                error = name + " takes no value";
            else if (name == "--off")
                options.startOn = false;
            else if (name == "--bypass")
                options.bypass = true;
            else if (name == "--quiet")
                options.quiet = true;
            else
                error = "unknown option " + name + " (see --help)";
            continue;
        }

        juce::String value;

        // Without an inline value the next argument is used up whatever it looks like, so it is
        // not read again as an option: "--rate --quiet" fails as a bad rate.
        if (hasInlineValue)
            value = inlineValue;
        else if (index + 1 < arguments.size())
            value = arguments[++index];
        else
        {
            error = name + " needs a value (see --help)";
            continue;
        }

        // The parsers' return values can be ignored because a failure also sets `error`, which
        // ends the loop. When an option is repeated the last value wins, except that each --at
        // adds a change.
        if (name == "--rate")
            parseRate (value, options.rate, error);
        else if (name == "--block")
            parseBlockSize (value, options.blockSize, error);
        else if (name == "--bits")
            parseFormat (value, options.format, error);
        else if (const auto change = TimedChange::parse (value, error))
            options.changes.push_back (*change);
    }

    // Operands are counted only after a clean pass, since a loop that stopped early may not have
    // reached them all.
    if (error.isEmpty())
    {
        if (operands.size() < 2)
            error = (operands.isEmpty() ? "missing INPUT and OUTPUT" : "missing OUTPUT") +
                    juce::String (" (usage: quenby-render [options] INPUT OUTPUT)");
        else if (operands.size() > 2)
            error = "unexpected operand '" + operands[2] + "' (usage: quenby-render [options] INPUT OUTPUT)";
    }

    if (error.isEmpty())
    {
        // Relative names are resolved against the working directory; getChildFile takes an
        // absolute path as it is. After an error both files stay empty.
        const auto here = juce::File::getCurrentWorkingDirectory();
        options.input = here.getChildFile (operands[0]);
        options.output = here.getChildFile (operands[1]);
    }

    return parsed;
}

// The defaults and limits are spelled out in this text, not taken from the constants, so a change
// to a default, the block size range or the Rate limit has to be made here as well.
juce::String RenderOptions::usage()
{
    return "Usage: quenby-render [options] INPUT OUTPUT\n"
           "\n"
           "Renders a mono or stereo WAV or AIFF file through the Quenby chorus and writes a WAV\n"
           "file with the same sample rate and channel count. OUTPUT is replaced only when the\n"
           "whole render succeeds.\n"
           "\n"
           "Options:\n"
           "  --rate R          Rate from 0 to 10 at the start (default 3)\n"
           "  --off             start switched off, passing the input through (default on)\n"
           "  --bypass          start in the host's bypass: every block is processed as a\n"
           "                    host's bypass does, until --at TIME:bypass=off\n"
           "  --block N         block size in samples, 1 to 65536 (default 512)\n"
           "  --bits B          output samples: float (32-bit float, the default), 16 or 24\n"
           "                    (integer PCM, rounded to the nearest step, no dither)\n"
           "  --at TIME:rate=R  glide to Rate R from TIME seconds on\n"
           "  --at TIME:on      switch on at TIME seconds (a 10 ms fade in)\n"
           "  --at TIME:off     switch off at TIME seconds (a 10 ms fade out)\n"
           "  --at TIME:bypass=on  engage the host's bypass at TIME seconds (a 10 ms fade out)\n"
           "  --at TIME:bypass=off release the host's bypass at TIME seconds (a 10 ms fade in\n"
           "                    when on)\n"
           "                    --at may be repeated; each change takes effect exactly at the\n"
           "                    sample nearest to TIME, changes at the same time in order given\n"
           "  --quiet           no progress bar (one is drawn on a terminal for long renders)\n"
           "  --help            show this text\n"
           "\n"
           "Values may also be written --rate=R. --rate and --off set the values the processor\n"
           "is prepared with (so --off is dry from the first sample); an --at change, even at\n"
           "0, is a change during the render.\n"
           "\n"
           "Exit status: 0 when the whole input was rendered; 1 when nothing was written (the\n"
           "reason is printed); 2 for a bad command line; 3 when the input ends before the\n"
           "frames its header claims: OUTPUT then holds the frames the file does have, and the\n"
           "message says how many are missing.\n";
}
