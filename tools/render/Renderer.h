#pragma once

#include "RenderOptions.h"

/** Renders one file through a fresh QuenbyProcessor, the way a host's offline pass drives it:
    layout and parameters first, then a non-realtime prepare, blocks in order, release. The
    result goes to a temporary file beside the output, which replaces the output only when the
    whole render succeeded. */
class Renderer
{
public:
    explicit Renderer (const RenderOptions& options);

    /** Returns a one-line description of what went wrong, or ok. */
    juce::Result run();

private:
    RenderOptions options;
};
