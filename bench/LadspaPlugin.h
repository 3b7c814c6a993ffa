#pragma once

#include <ladspa.h>

#include <map>
#include <string>
#include <vector>

/** Another maker's LADSPA plug-in, loaded from its published binary as a host loads it: one
    instance, its controls set by port name, its audio run in blocks. */
class LadspaPlugin
{
public:
    /** Loads the library and instantiates the plug-in of that label; `error` says why not. */
    LadspaPlugin (const std::string& library, const std::string& label, double sampleRate, int maxBlock,
                  const std::map<std::string, float>& controls, std::string& error);
    ~LadspaPlugin();

    LadspaPlugin (const LadspaPlugin&) = delete;
    LadspaPlugin& operator= (const LadspaPlugin&) = delete;

    bool isLoaded() const { return handle != nullptr; }
    int numInputs() const { return (int) inputPorts.size(); }
    int numOutputs() const { return (int) outputPorts.size(); }

    /** Runs one block: `inputs` and `outputs` hold numInputs() and numOutputs() channels. */
    void process (const float* const* inputs, float* const* outputs, int numSamples);

private:
    void* library = nullptr;
    const LADSPA_Descriptor* descriptor = nullptr;
    LADSPA_Handle handle = nullptr;
    std::vector<LADSPA_Data> controlValues;
    std::vector<unsigned long> inputPorts, outputPorts;
};
