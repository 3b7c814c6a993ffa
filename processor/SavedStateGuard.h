#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Stands between a host's saved-state block and the parameter tree: a block is read only when it
    is one that we could have written, so a corrupt or hostile project can neither crash nor freeze
    the host, nor leave behind anything that spoils a later save. A block turned away changes
    nothing. */
class SavedStateGuard final
{
public:
    /** The block's XML when it is a well-formed state for `parameters` (its root the tree's type,
        no attribute or parameter given twice, no binary data); null otherwise. The framework's
        reader sees the block only when nothing in it can trip that reader up. */
    static std::unique_ptr<juce::XmlElement> read (const void* data, int sizeInBytes,
                                                   const juce::AudioProcessorValueTreeState& parameters);

    SavedStateGuard() = delete;
};
