#pragma once

#include "BrushBend.h"

/** Bristles set up with the geometry of the shipped manifest (pivot, stalk, lip and area), for
    the tests and the benchmark that drive BrushBend without an editor. */
inline BrushBend brushWithShippedGeometry()
{
    BrushBend brush;
    brush.active = true;
    brush.pivot = { 273.78f, 305.61f };
    brush.stalkHalfWidth = 9.7f;
    brush.lipRadius = 166.6f;
    brush.size = 2.365f;
    brush.area = { 175.5f, 113.5f, 200.5f, 52.0f };
    return brush;
}
