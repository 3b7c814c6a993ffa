/*
 * Looks up the fixed pieces once at construction and leaves other stems to a search on demand.
 */
#include "KitArt.h"

namespace kt
{

KitArt::KitArt (ArtStore& storeToUse)
    : knob (storeToUse.find ("knob"))
    , toggle (storeToUse.find ("toggle"))
    , button (storeToUse.find ("button"))
    , lamp (storeToUse.find ("lamp"))
    , bezel (storeToUse.find ("bezel"))
    , glyphs (storeToUse.find ("glyphs"))
    , panel (storeToUse.find ("panel"))
    , lettering (storeToUse.find ("lettering"))
    , selector (storeToUse.find ("selector"))
    , manifest (storeToUse.getManifest())
    , store (&storeToUse)
{
}

ArtPiece* KitArt::piece (const juce::String& stem) const
{
    return store != nullptr ? store->find (stem) : nullptr;
}

float KitArt::displayScale (const juce::Graphics& g) const
{
    // An editor scale of 1.5 on a 200 % display gives 2 * 1.5 = 3 device pixels per design pixel.
    return g.getInternalContext().getPhysicalPixelScaleFactor() * scale;
}

} // namespace kt
