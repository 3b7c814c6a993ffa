#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

/** A new empty folder under the system's temporary folder, deleted with everything in it. Made
    with mkdtemp, so test programs running at the same time never share one. */
class ScratchFolder
{
public:
    ScratchFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("quenby-identity-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        if (::mkdtemp (pattern.data()) != nullptr)
            folder = juce::File (pattern);
    }

    ~ScratchFolder()
    {
        if (folder != juce::File())
            folder.deleteRecursively();
    }

    const juce::File& get() const noexcept { return folder; }
    juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }

private:
    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScratchFolder)
};
