#pragma once

#include "AaxTypes.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace aaxstandin
{
class EffectParameters;

/** The plug-in's window in an AAX host: it opens the processor's own editor for an instance and
    closes it again. */
class EffectGui
{
public:
    EffectGui() = default;
    ~EffectGui();

    /** The creation procedure that the effect description hands the host. */
    static EffectGui* create();

    /** Opens the editor of `effect`'s processor, closing any editor open before; null closes. */
    void setEffect (EffectParameters* effect);

    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (EffectGui)
};
} // namespace aaxstandin
