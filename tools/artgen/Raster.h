#pragma once

#include "Canvas.h"

#include <functional>
#include <vector>

/** Pixel-level helpers the vector drawing cannot do by itself: blur, soft shadows, noise for
    texture. Everything is deterministic, so running the generator twice gives the same files. */
namespace Raster
{
float smoothstep (float edge0, float edge1, float x);

/** Value noise in [-1, 1], smooth, with features about one unit apart. */
float noise (float x, float y, int seed);

/** Noise summed over octaves, features about one unit apart at the coarsest. */
float fractalNoise (float x, float y, int octaves, int seed);

/** A hash of a lattice point in [0, 1). */
float hash (int x, int y, int seed);

/** Gaussian blur (three box passes) of an ARGB image, sigma in pixels. */
void blur (juce::Image& image, float sigmaPixels);

/** A soft shadow of path (design pixels) cast onto the canvas: offset and blur in design pixels. */
void castShadow (Canvas& canvas, const juce::Path& path, juce::Point<float> offset, float blurDesign,
                 juce::Colour colour);

/** An empty ARGB image the size of the canvas, for a layer drawn in design pixels. */
Canvas layerLike (const Canvas& canvas);

/** Visits every pixel with its design point; the callback may change the (premultiplied) pixel. */
void forEachPixel (Canvas& canvas, const std::function<void (juce::Point<float>, juce::PixelARGB&)>& visit);

/** Draws a layer of the same size over the canvas. */
void composite (Canvas& canvas, const Canvas& layer, float opacity = 1.0f);

/** Multiplies each pixel's alpha (and so its colour) by coverage(design point) in [0, 1]. */
void maskBy (Canvas& canvas, const std::function<float (juce::Point<float>)>& coverage);

/** The closed outline of a band between two sides traced the same way: along left, then back
    along right. */
juce::Path outlineBetween (const std::vector<juce::Point<float>>& left,
                           const std::vector<juce::Point<float>>& right);

/** The union of several outlines: every sub-path turned the same way round, so that overlapping
    parts fill (with the non-zero rule) instead of cancelling. */
juce::Path unionOf (const std::vector<juce::Path>& parts);

/** Writes an image as PNG, creating folders; false with a message when it fails. */
bool writePng (const juce::Image& image, const juce::File& file, juce::String& error);
} // namespace Raster

/** How a raised shape of some material takes the moon's light. */
struct Material
{
    juce::Colour dark, base, light, specular;
    float shininess = 24.0f;
    float specularStrength = 0.8f;
    float bevel = 3.0f;     // design pixels over which an edge rounds off
    float steepness = 2.0f; // how upright the rounded edges stand
    float sheen = 0.15f;    // brighter towards the top, like polished metal reflecting the sky
    float chrome = 0.0f;    // how much the surface mirrors the night around it instead of scattering
};

namespace Raster
{
/** Draws shape (design pixels) onto the canvas as a raised, rounded relief lit from the upper left;
    grooves, if not empty, are cut into it as engraved lines. */
void emboss (Canvas& canvas, const juce::Path& shape, const juce::Path& grooves, const Material& material,
             float grooveDepth = 0.35f);
} // namespace Raster
