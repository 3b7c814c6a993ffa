#pragma once

#include "KitTestSupport.h"
#include "kt/editor/EditorBase.h"

/** The test processor with a continuous "depth" (0 to 10, default 3, shown with one decimal,
    index 0) and a "bright" switch (index 1). */
class EditorTestProcessor : public TestProcessor
{
public:
    EditorTestProcessor();
};

/** What the test editors say they are: the kit shows whatever product the plug-in hands over. */
kt::Product testProduct();

/** The editor base as a plug-in would derive from it, recording what the base tells it. */
class TestEditor : public kt::EditorBase
{
public:
    TestEditor (juce::AudioProcessor& processor, MemoryArt& art, int designWidth = 560,
                int designHeight = 600);
    ~TestEditor() override;

    void layoutContent (juce::Rectangle<int> content) override;

    int layoutCalls = 0;
    juce::Rectangle<int> lastContent;
    float scaleAtLayout = 0.0f;
};
