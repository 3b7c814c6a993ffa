// The page's face, drawn by the same code as the plug-in's editor: the face part compiled to
// WebAssembly behind a small C surface. The page hands it the manifest's text and the lever's
// pixels as its PNG holds them, and reads back angles, hits, key steps and painted pixels.

#include "BendPass.h"
#include "BristleSpring.h"
#include "BristlesAtRest.h"
#include "BrushGeometry.h"
#include "FaceLayout.h"
#include "FaceLever.h"
#include "FaceLeverPainter.h"
#include "FaceManifest.h"
#include "OverPass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#ifndef QUENBY_RATE_MINIMUM
#error "the Rate's range is read from the parameters' header by web/CMakeLists.txt"
#endif

#define QUENBY_EXPORT extern "C" __attribute__ ((used, visibility ("default")))

namespace
{
struct Face
{
    FaceLayout layout;
    std::unique_ptr<FaceLever> lever;
    FaceImage art; // the lever at 1x, premultiplied, for the hit test
    FaceLeverPainter painter;
    FaceImage scratch;
    int written[4] = {};

    // The bristles: their sources, the spring, the state at rest and the two layers.
    BrushGeometry geometry;
    FaceImage brush, brushMask;
    BristleSpring spring;
    BristlesAtRest rest;
    BendPass bendPass;
    FaceImage under, over, shownUnder, shownOver; // as rendered, and as handed to the page
};

Face face;

// Straight RGBA bytes, as a PNG holds them, to premultiplied ARGB words, premultiplied with the
// rounding the editor's framework uses when it loads the same PNG.
void premultiplied (const std::uint8_t* rgba, int width, int height, FaceImage& into)
{
    into.resize (width, height);

    for (size_t i = 0; i < into.words.size(); ++i)
    {
        const auto* p = rgba + 4 * i;
        std::uint32_t r = p[0], g = p[1], b = p[2];
        const std::uint32_t a = p[3];

        if (a == 0)
            r = g = b = 0;
        else if (a < 0xff)
        {
            r = (r * a + 0x7f) >> 8;
            g = (g * a + 0x7f) >> 8;
            b = (b * a + 0x7f) >> 8;
        }

        into.words[i] =
            FacePixels::argb ((std::uint8_t) a, (std::uint8_t) r, (std::uint8_t) g, (std::uint8_t) b);
    }
}
// Premultiplied ARGB words to the straight RGBA bytes a canvas takes, unpremultiplied with the
// editor's framework's rounding.
std::uint32_t straight (std::uint32_t w) noexcept
{
    const std::uint32_t a = w >> 24;
    std::uint32_t r = (w >> 16) & 0xff, g = (w >> 8) & 0xff, b = w & 0xff;

    if (a == 0)
        r = g = b = 0;
    else if (a < 0xff)
    {
        r = std::min (0xffu, r * 0xffu / a);
        g = std::min (0xffu, g * 0xffu / a);
        b = std::min (0xffu, b * 0xffu / a);
    }

    return a << 24 | b << 16 | g << 8 | r; // bytes r, g, b, a in memory
}

// ceil (extent) limited to [1, limit], as the editor sizes its layers.
int layerExtent (float extent, int limit) noexcept
{
    if (! (extent > 1.0f))
        return 1;

    if (extent >= (float) limit)
        return limit;

    return (int) std::ceil (extent);
}
} // namespace

/** Memory for the page to write into and read from. */
QUENBY_EXPORT void* face_allocate (int bytes)
{
    return std::malloc ((size_t) (bytes > 0 ? bytes : 1));
}
QUENBY_EXPORT void face_release (void* memory)
{
    std::free (memory);
}

/** Reads the manifest's UTF-8 text; 0 if it is not one. */
QUENBY_EXPORT int face_load_manifest (const char* text, int length)
{
    FaceManifest manifest;
    std::string error;

    if (! manifest.addText (std::string_view (text, (size_t) length), error))
        return 0;

    face.layout = FaceLayout::from (manifest);
    face.lever = std::make_unique<FaceLever> (face.layout, QUENBY_RATE_MINIMUM, QUENBY_RATE_MAXIMUM);
    return 1;
}

/** The Rate parameter as the plug-in declares it. */
QUENBY_EXPORT float face_rate_minimum()
{
    return QUENBY_RATE_MINIMUM;
}
QUENBY_EXPORT float face_rate_maximum()
{
    return QUENBY_RATE_MAXIMUM;
}
QUENBY_EXPORT float face_rate_interval()
{
    return QUENBY_RATE_INTERVAL;
}
QUENBY_EXPORT float face_rate_default()
{
    return QUENBY_RATE_DEFAULT;
}

/** The lever's angle for a Rate, degrees clockwise from upright. */
QUENBY_EXPORT float face_degrees_at (float rate)
{
    return face.lever ? face.lever->degreesAt (rate) : 0.0f;
}

/** The Rate a key asks for: 0 and 1 step up and down, 2 and 3 page up and down, 4 lowest, 5 highest. */
QUENBY_EXPORT double face_after_key (int key, double rate)
{
    if (! face.lever || key < 0 || key > 5)
        return rate;

    return face.lever->afterKey ((FaceLever::Key) key, rate);
}

/** The disc round the pivot, in design pixels, where the bristles stand in for the stem. */
QUENBY_EXPORT float face_stem_radius()
{
    return face.layout.lipRadius + BrushGeometry{}.tipDepth * face.layout.bristleSize;
}

/** The lever's 1x art, straight RGBA, for the hit test. */
QUENBY_EXPORT void face_set_lever_art (const std::uint8_t* rgba, int width, int height)
{
    premultiplied (rgba, width, height, face.art);
}

/** Whether a design point takes the lever when it stands at `degrees`. */
QUENBY_EXPORT int face_hits (float x, float y, float degrees)
{
    return face.lever && face.lever->hits ({ x, y }, degrees, face.art.pixels()) ? 1 : 0;
}

/** The lever's image at the density it is drawn from, straight RGBA. */
QUENBY_EXPORT void face_set_lever_image (const std::uint8_t* rgba, int width, int height)
{
    FaceImage image;
    premultiplied (rgba, width, height, image);
    face.painter.setImage (image.pixels());
}

/** Paints the lever at `degrees` for the device pixels of the mask, a byte of coverage a pixel
    (the slot, less the stem's disc) whose top left is at (maskX, maskY) device pixels, with
    `scale` device pixels a design pixel. Returns the straight RGBA pixels, mask-sized, or null;
    face_written says which part holds anything. */
QUENBY_EXPORT std::uint8_t* face_paint_lever (float degrees, const std::uint8_t* mask, int maskWidth,
                                              int maskHeight, int maskX, int maskY, float scale)
{
    if (! face.lever || mask == nullptr || maskWidth <= 0 || maskHeight <= 0 || ! (scale > 0.0f))
        return nullptr;

    auto& out = face.scratch;
    out.resize (maskWidth, maskHeight);
    const FaceLeverPainter::Area area{ maskX, maskY, maskWidth, maskHeight };
    const auto got = face.painter.render (
        { face.layout.lever, face.layout.leverPivot, FaceLever::toRadians (degrees) },
        { mask, maskWidth, maskHeight, maskWidth }, maskX, maskY, scale, area,
        [] (FaceLeverPainter::Area) { return true; }, out.pixels());
    face.written[0] = got.x;
    face.written[1] = got.y;
    face.written[2] = got.width;
    face.written[3] = got.height;

    for (int row = got.y; row < got.y + got.height; ++row)
    {
        auto* line = out.pixels().line (row);

        for (int column = got.x; column < got.x + got.width; ++column)
            line[column] = straight (line[column]);
    }

    return reinterpret_cast<std::uint8_t*> (out.words.data());
}

/** x, y, width, height of the last paint's written part, in the returned pixels. */
QUENBY_EXPORT const int* face_written()
{
    return face.written;
}

/** The bristles' image and mask at the density they are drawn from, straight RGBA. Returns 1 if
    the face has bristles to bend, as the editor's does. */
QUENBY_EXPORT int face_set_bristles (const std::uint8_t* brushRgba, int brushWidth, int brushHeight,
                                     const std::uint8_t* maskRgba, int maskWidth, int maskHeight)
{
    premultiplied (brushRgba, brushWidth, brushHeight, face.brush);
    premultiplied (maskRgba, maskWidth, maskHeight, face.brushMask);
    face.rest.valid = false;

    auto& geometry = face.geometry;
    geometry.stalkHalfWidth = face.layout.stalkHalfWidth;
    geometry.lipRadius = face.layout.lipRadius;
    geometry.size = face.layout.bristleSize;
    geometry.pivot = face.layout.leverPivot;
    geometry.area = face.layout.bristles;
    return geometry.isUsable() && face.brush.isValid() && face.brushMask.isValid() ? 1 : 0;
}

/** Puts the spring at rest with the lever at `degrees`. */
QUENBY_EXPORT void face_spring_rest (float degrees)
{
    face.spring.rest (FaceLever::toRadians (degrees));
}

/** Moves the spring on by `seconds` towards the lever at `degrees`; returns 1 while it still moves,
    0 once it has come to rest there, as the editor's animation stops. */
QUENBY_EXPORT int face_spring_step (float degrees, double seconds)
{
    const auto target = FaceLever::toRadians (degrees);

    if (seconds > 0.0)
        face.spring.advance (target, seconds);

    return face.spring.settleIfAtRest (target, face.geometry.lipRadius, face.geometry.size) ? 0 : 1;
}

/** The spring's state: its angle (radians) and velocity (radians a second). */
QUENBY_EXPORT float face_spring_angle()
{
    return face.spring.angle;
}
QUENBY_EXPORT float face_spring_velocity()
{
    return face.spring.velocity;
}
QUENBY_EXPORT void face_spring_set (float angle, float velocity)
{
    face.spring.angle = angle;
    face.spring.velocity = velocity;
}

/** Renders the two bristle layers for the lever at `degrees` and the spring as it stands, at
    `scale` device pixels a design pixel, as straight RGBA: face_bristle_layer (0) the under layer,
    drawn before the lever, (1) the over layer, after it; both are face_written's width and height
    and go stretched over the bristles' rect. Returns 0 without bristles. */
QUENBY_EXPORT int face_paint_bristles (float degrees, float scale)
{
    const auto& area = face.geometry.area;

    if (! face.geometry.isUsable() || ! face.brush.isValid() || ! face.brushMask.isValid())
        return 0;

    const auto width = layerExtent (scale * area.getWidth(), 2048);
    const auto height = layerExtent (scale * area.getHeight(), 1024);

    if (face.under.width != width || face.under.height != height)
    {
        face.under.resize (width, height);
        face.over.resize (width, height);
        face.shownUnder.resize (width, height);
        face.shownOver.resize (width, height);
        face.rest.valid = false;
    }

    if (! face.rest.valid)
        face.rest.prepare (face.brush.pixels(), face.brushMask.pixels(), area, width, height);

    const auto target = FaceLever::toRadians (degrees);
    face.bendPass.render (face.rest, face.brush.pixels(), face.geometry, target, face.spring.angle,
                          face.under.pixels());
    OverPass::render (face.rest, face.under.pixels(), face.brushMask.pixels(), face.geometry, target,
                      face.over.pixels());

    for (size_t i = 0; i < face.under.words.size(); ++i)
    {
        face.shownUnder.words[i] = straight (face.under.words[i]);
        face.shownOver.words[i] = straight (face.over.words[i]);
    }

    face.written[0] = 0;
    face.written[1] = 0;
    face.written[2] = width;
    face.written[3] = height;
    return 1;
}

QUENBY_EXPORT const std::uint8_t* face_bristle_layer (int which)
{
    return reinterpret_cast<const std::uint8_t*> (which == 0 ? face.shownUnder.words.data()
                                                             : face.shownOver.words.data());
}
