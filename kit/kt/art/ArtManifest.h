#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

namespace kt
{

/** The parsed art manifests, kit defaults first and the plug-in's own last. A value is found by a
    dotted key ("layout.lever", "frames.lamp"); the last manifest that has the key wins, key by key,
    so a plug-in overrides one default without repeating its siblings. Copies share the parsed
    objects. */
class ArtManifest final
{
public:
    ArtManifest() = default;

    /** Appends a parsed manifest; anything but a JSON object is ignored. */
    void add (const juce::var& parsed);

    int size() const noexcept { return (int) manifests.size(); }
    bool isEmpty() const noexcept { return manifests.empty(); }

    /** The value at a dotted key, or void when no manifest has it (a JSON null counts as missing). */
    juce::var get (const juce::String& dottedKey) const;

    /** layout.<name> as [x, y, width, height]; fallback unless it is an array of at least 4. */
    juce::Rectangle<float> rect (const juce::String& name, juce::Rectangle<float> fallback) const;
    bool hasRect (const juce::String& name) const;

    /** frames.<name>, at least 1 when present. */
    int frameCount (const juce::String& name, int fallback) const;

    /** glyphs.order: the characters of the glyph strip, cell by cell. */
    juce::String glyphOrder (const juce::String& fallback) const;

    /** knob.startDegrees and knob.endDegrees in radians, the end never before the start. */
    std::pair<float, float> knobRange (std::pair<float, float> fallback) const;

    /** design.width and design.height. */
    std::pair<int, int> designSize (std::pair<int, int> fallback) const;

    /** The parsed manifests, in the order they were added. */
    const std::vector<juce::var>& parsed() const noexcept { return manifests; }

private:
    std::vector<juce::var> manifests;
};

} // namespace kt
