#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Quenby's two host parameters, written down once: their IDs, names, ranges and defaults, the
    layout the processor builds its parameter tree from, and typed references into such a tree.
    The processor, the pedal face, the tools and the tests all read them from here.

    Hosts save projects and automation against the IDs, so they never change. The Rate lever's ID
    is "speed", the name it had before it was called Rate: code that means the ID says Rate::id,
    and everything else calls it Rate. */
struct QuenbyParameters
{
    struct Rate
    {
        static constexpr const char* id = "speed";
        static constexpr int version = 1;
        static constexpr const char* name = "Rate";
        static constexpr float minimum = 0.0f;
        static constexpr float maximum = 10.0f;
        static constexpr float interval = 0.01f;
        static constexpr float defaultValue = 3.0f;

        /** As hosts show it: always one decimal ("0.0", "3.0", "10.0"). */
        static juce::String toText (float value) { return juce::String (value, 1); }
    };

    struct On
    {
        static constexpr const char* id = "on";
        static constexpr int version = 1;
        static constexpr const char* name = "On";
        static constexpr bool defaultValue = true;
    };

    /** The type of the parameter tree, the root element of a saved state. */
    static constexpr const char* stateType = "STATE";

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID{ Rate::id, Rate::version }, Rate::name,
            juce::NormalisableRange<float> (Rate::minimum, Rate::maximum, Rate::interval, 1.0f),
            Rate::defaultValue,
            juce::AudioParameterFloatAttributes().withStringFromValueFunction (
                [] (float value, int) { return Rate::toText (value); })));
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ On::id, On::version },
                                                                On::name, On::defaultValue));
        return layout;
    }

    /** The two parameters of a tree built from createLayout(). */
    explicit QuenbyParameters (juce::AudioProcessorValueTreeState& tree)
        : rate (*dynamic_cast<juce::AudioParameterFloat*> (tree.getParameter (Rate::id)))
        , on (*dynamic_cast<juce::AudioParameterBool*> (tree.getParameter (On::id)))
    {
    }

    juce::AudioParameterFloat& rate;
    juce::AudioParameterBool& on;
};
