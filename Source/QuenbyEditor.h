#pragma once

#include "QuenbyProcessor.h"

#include "kit/editor/EditorBase.h"

/** The plug-in's window: the pedal scene drawn from the embedded art on the kit's editor base, in a
    560 x 600 design that the window scales and centres. */
class QuenbyEditor : public kt::EditorBase
{
public:
    explicit QuenbyEditor (QuenbyProcessor& processorToEdit);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuenbyEditor)
};
