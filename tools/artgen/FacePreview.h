#pragma once

#include "FaceGeometry.h"

#include <map>

/** A picture of the assembled face for the documentation, laid out with the kit's own art store
    from the images just written: the panel, the lit lamp, the pressed footswitch, the bristles in
    their slot, the lever upright in its clip and the logo, each at its layout rect. */
class FacePreview
{
public:
    /** encoded: PNG bytes by resource identifier (as the embedding names them). */
    static juce::Image render (const FaceGeometry& geometry,
                               const std::map<juce::String, juce::MemoryBlock>& encoded,
                               const juce::String& manifestText, float density);
};
