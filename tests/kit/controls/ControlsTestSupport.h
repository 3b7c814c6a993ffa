#pragma once

#include "KitTestSupport.h"
#include "kt/art/ArtStore.h"
#include "kt/art/KitArt.h"

#include <memory>
#include <string>
#include <vector>

/** The test processor with a continuous "depth" (index 0), a three-way "voicing" choice
    Soft / Warm / Hard at Warm (index 1) and a "bright" switch, off (index 2). */
class ControlsTestProcessor : public TestProcessor
{
public:
    ControlsTestProcessor();
};

/** Art made in memory, as MemoryArt makes it, with the kit's art over it built on the first call
    to kit(); nothing may be added after that. */
class TestArt : public MemoryArt
{
public:
    kt::KitArt& kit();

private:
    std::unique_ptr<kt::ArtStore> store;
    std::unique_ptr<kt::KitArt> kitArt;
};

/** Everything a host would see of one parameter: gesture starts and ends and value changes, in
    order ("begin", "end", or the new value in the parameter's own units). */
class ParameterLog : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterLog (juce::RangedAudioParameter& parameterToWatch);
    ~ParameterLog() override;

    std::vector<std::string> events;

private:
    void parameterValueChanged (int, float newValue) override;
    void parameterGestureChanged (int, bool gestureIsStarting) override;

    juce::RangedAudioParameter& parameter;
};
