#pragma once

#include "Canvas.h"

/** The maker's round badge, shared by every plug-in of the catalogue: a tarn under a moon in dark
    enamel, in a polished rim, with its own soft shadow. Drawn on a 44 x 44 design square. */
class LogoArt
{
public:
    static Canvas render (float density);
};
