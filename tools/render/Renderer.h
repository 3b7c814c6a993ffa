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

    /** Returns a one-line description of what went wrong, or ok. An input whose header claims more
        frames than the file holds renders the frames it holds: that is ok, with missing frames. */
    juce::Result run();

    /** After run: the frames the input's header claims beyond those its file holds. */
    juce::int64 getMissingFrames() const noexcept { return missingFrames; }

    /** After run: the frames rendered into the output. */
    juce::int64 getRenderedFrames() const noexcept { return renderedFrames; }

private:
    RenderOptions options;
    juce::int64 missingFrames = 0;
    juce::int64 renderedFrames = 0;
};
