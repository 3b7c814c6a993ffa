/*
 * Builds art sources from resources held in memory, along with the PNG bytes and plain test images
 * that fill them. Adding appends an entry and returns the object for chaining; source() then makes
 * a table of pointers to the entry names and a callback that searches the entries and counts its
 * calls.
 */
#include "TestArtSource.h"

TestArtSource& TestArtSource::add (const std::string& name, const juce::MemoryBlock& bytes)
{
    entries.push_back ({ name, bytes, true });
    return *this;
}

TestArtSource& TestArtSource::addText (const std::string& name, const juce::String& text)
{
    const auto utf8 = text.toStdString();
    return add (name, juce::MemoryBlock (utf8.data(), utf8.size()));
}

TestArtSource& TestArtSource::addImage (const std::string& name, const juce::Image& image)
{
    return add (name, pngBytes (image));
}

TestArtSource& TestArtSource::addMissing (const std::string& name)
{
    entries.push_back ({ name, {}, false });
    return *this;
}

kt::ArtSource TestArtSource::source()
{
    // Rebuilt on each call, since an entry added since the last one may have moved the strings the
    // old pointers referred to.
    names.clear();

    for (const auto& entry : entries)
        names.push_back (entry.name.c_str());

    kt::ArtSource result;
    result.resourceNames = names.data();
    result.resourceCount = (int) names.size();
    result.getResource = [this] (const char* name, int& size) -> const char*
    {
        ++lookupCount;
        // Cleared before the search, so a failed lookup gives null with a size of 0.
        size = 0;

        for (const auto& entry : entries)
        {
            // The null test must come first, as a std::string cannot be compared with a null
            // pointer. Among equal names the first present entry wins.
            if (name != nullptr && entry.present && entry.name == name)
            {
                size = (int) entry.bytes.getSize();
                return static_cast<const char*> (entry.bytes.getData());
            }
        }

        return nullptr;
    };
    return result;
}

juce::MemoryBlock pngBytes (const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return stream.getMemoryBlock();
}

juce::Image solidImage (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    image.clear (image.getBounds(), colour);
    return image;
}

juce::Image stripImage (int cellWidth, int height, const std::vector<juce::Colour>& colours)
{
    juce::Image image (juce::Image::ARGB, cellWidth * (int) colours.size(), height, true,
                       juce::SoftwareImageType());

    for (size_t i = 0; i < colours.size(); ++i)
        image.clear ({ (int) i * cellWidth, 0, cellWidth, height }, colours[i]);

    return image;
}
