#pragma once

#include "kit/art/ArtSource.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <string>
#include <vector>

/** An art source made in memory: named resources added one by one, in table order, and a count of
    how often the store asked for bytes (so a test can tell whether a store was built again). */
class TestArtSource
{
public:
    TestArtSource& add (const std::string& name, const juce::MemoryBlock& bytes);
    TestArtSource& addText (const std::string& name, const juce::String& text);
    TestArtSource& addImage (const std::string& name, const juce::Image& image);

    /** A name in the table whose lookup returns nothing. */
    TestArtSource& addMissing (const std::string& name);

    /** Valid only while this object lives and no resource is added afterwards. */
    kt::ArtSource source();

    int lookups() const noexcept { return lookupCount.load(); }

private:
    struct Entry
    {
        std::string name;
        juce::MemoryBlock bytes;
        bool present = true;
    };

    std::vector<Entry> entries;
    std::vector<const char*> names;
    std::atomic<int> lookupCount{ 0 };
};

juce::MemoryBlock pngBytes (const juce::Image& image);

/** A software ARGB image filled with one colour. */
juce::Image solidImage (int width, int height, juce::Colour colour);

/** A horizontal strip of equal cells, cell i filled with colours[i]. */
juce::Image stripImage (int cellWidth, int height, const std::vector<juce::Colour>& colours);
