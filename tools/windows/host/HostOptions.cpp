/*
 * Turns the command line into a HostOptions in one pass from left to right, handing problems back
 * as text in the caller's error string. Arguments that start with "--" fill fields as they are
 * met, while the rest are collected as operands and become files only once the whole line has been
 * accepted. The first error stops the pass, so the options returned with it may be partly filled,
 * and the caller has to look at error before using them.
 */
#include "HostOptions.h"

HostOptions HostOptions::parse (const juce::StringArray& arguments, juce::String& error)
{
    HostOptions options;
    juce::StringArray operands;

    // error must come in empty: text already in it keeps the loop from running at all.
    for (auto index = 0; index < arguments.size() && error.isEmpty(); ++index)
    {
        const auto& argument = arguments[index];

        if (! argument.startsWith ("--"))
        {
            operands.add (argument);
            continue;
        }

        if (argument == "--off" || argument == "--on")
        {
            options.on = argument == "--on";
            continue;
        }

        if (argument == "--bypass")
        {
            options.bypass = true;
            continue;
        }

        if (index + 1 >= arguments.size())
        {
            error = argument + " needs a value";
            break;
        }

        // Steps past the value so that the loop does not read it as an argument; it is taken
        // whatever it looks like, even when it starts with "--".
        const auto value = arguments[++index];

        if (argument == "--rate")
            options.rate = TimedChange::parseRate (value, error);
        else if (argument == "--block")
        {
            // getIntValue alone would read "12k" as 12, so anything but digits becomes 0, which
            // the range check below refuses.
            options.blockSize = value.containsOnly ("0123456789") ? value.getIntValue() : 0;
            if (options.blockSize < 1 || options.blockSize > 65536)
                error = "bad block size '" + value + "'";
        }
        else if (argument == "--at")
        {
            if (const auto change = TimedChange::parse (value, error))
                options.changes.push_back (*change);
        }
        else if (argument == "--load-state")
            options.loadState = juce::File (value);
        else if (argument == "--save-state")
            options.saveState = juce::File (value);
        else if (argument == "--report")
            options.report = juce::File (value);
        else
            error = "unknown option " + argument;
    }

    // Two operands would be an input with no output.
    if (error.isEmpty() && operands.size() != 1 && operands.size() != 3)
        error = "expected PLUGIN, or PLUGIN INPUT OUTPUT";

    if (error.isEmpty())
    {
        options.plugin = juce::File (operands[0]);

        if (operands.size() == 3)
        {
            options.input = juce::File (operands[1]);
            options.output = juce::File (operands[2]);
        }
    }

    return options;
}

juce::String HostOptions::usage()
{
    return "usage: quenby-vst3-host [options] PLUGIN.vst3 [INPUT.wav OUTPUT.wav]\n"
           "  Loads a VST3 with JUCE's hosting classes, then in this order: restores a state,\n"
           "  sets the parameters, reports them, renders INPUT into a 32-bit float OUTPUT\n"
           "  (fresh prepare, blocks on a grid from the file's start), saves the state.\n"
           "  --load-state FILE    restore the plug-in's state from FILE\n"
           "  --rate R, --on, --off  set Rate (0 to 10) and On\n"
           "  --bypass             engage the host's bypass throughout\n"
           "  --report FILE        write the plug-in's parameters to FILE\n"
           "  --block N            block size, 1 to 65536 (default 512)\n"
           "  --at TIME:rate=R|on|off|bypass=on|bypass=off\n"
           "                       a change at TIME seconds into the render\n"
           "  --save-state FILE    save the plug-in's state into FILE\n";
}
