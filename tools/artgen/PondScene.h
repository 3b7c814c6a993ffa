#pragma once

#include "Canvas.h"
#include "FaceGeometry.h"

/** The night around the pedal: sky and moon (the one light, upper left), the far shore, the pond
    with its reflections and reeds, and the spit of bank the pedal stands on. */
class PondScene
{
public:
    explicit PondScene (const FaceGeometry& geometry);

    /** Sky, moon, far shore and open water. */
    void paintBackdrop (Canvas& canvas) const;

    /** The reeds standing in the water, with their reflections. */
    void paintReeds (Canvas& canvas) const;

    /** The bank under the pedal, drawn into a layer of its own (it is reflected with the pedal). */
    void paintBank (Canvas& layer) const;

    /** Mirrors the standing layer (bank and pedal) into the water in front of them. */
    void paintReflection (Canvas& canvas, const Canvas& standing) const;

    /** Where the pond's surface meets the front of the bank. */
    float waterline() const { return waterY; }

    juce::Path bankPath() const;

private:
    struct Reed
    {
        juce::Point<float> base;
        float height, lean, width;
        bool cattail;
    };

    void paintSky (Canvas& canvas) const;
    void paintMoon (Canvas& canvas) const;
    void paintShore (Canvas& canvas) const;
    void paintWater (Canvas& canvas) const;
    juce::Path reedPath (const Reed& reed) const;
    juce::Path cattailPath (const Reed& reed) const;

    const FaceGeometry& geo;
    juce::Point<float> moon;
    float moonRadius;
    float horizonY, waterY;
    std::vector<Reed> reeds;
};
