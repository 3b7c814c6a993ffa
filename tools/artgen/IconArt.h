#pragma once

#include "Canvas.h"
#include "LeverArt.h"

/** The application icon: the heron lever on a tile of the pedal's enamel. Small sizes drop the
    relief and keep a clear silhouette. */
class IconArt
{
public:
    explicit IconArt (const LeverArt& lever);

    juce::Image render (int pixels) const;

private:
    const LeverArt& lever;
};
