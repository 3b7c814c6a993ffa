/*
 * Supplies the processor, product and editor that the editor tests share. The editor adds nothing
 * to the base but a record of its content layouts, which tests read back after a resize.
 */
#include "EditorTestSupport.h"

namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout editorTestLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Added first and so given index 0, with the switch at 1; the AAX tests expect these numbers.
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID{ "depth", 1 }, "Depth", juce::NormalisableRange<float> (0.0f, 10.0f, 0.01f), 3.0f,
        juce::AudioParameterFloatAttributes().withStringFromValueFunction (
            [] (float value, int) { return juce::String (value, 1); })));
    layout.add (
        std::make_unique<juce::AudioParameterBool> (juce::ParameterID{ "bright", 1 }, "Bright", false));
    return layout;
}
} // namespace

EditorTestProcessor::EditorTestProcessor()
    : TestProcessor ("Editor test", editorTestLayout())
{
}

//==============================================================================
kt::Product testProduct()
{
    return { "Test Pedal", "2.5.1" };
}

TestEditor::TestEditor (juce::AudioProcessor& processorToEdit, MemoryArt& art, int designWidthToUse,
                        int designHeightToUse)
    : EditorBase (processorToEdit, art.source(), testProduct(), designWidthToUse, designHeightToUse)
{
}

TestEditor::~TestEditor() = default;

void TestEditor::layoutContent (juce::Rectangle<int> content)
{
    ++layoutCalls;
    lastContent = content;
    // Copied during the call, so a scale that the base updates only afterwards shows up as a wrong
    // value.
    scaleAtLayout = kitArt.scale;
}
