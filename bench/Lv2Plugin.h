#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

/** An LV2 plug-in, loaded from its installed bundle through lilv as a bare host loads it: one
    instance, its control ports set by symbol, its audio run in blocks, its event ports given an
    empty sequence in and room for events out. */
class Lv2Plugin
{
public:
    /** Finds the plug-in of that URI among the installed bundles and instantiates it; `error`
        says why not. */
    Lv2Plugin (const std::string& uri, double sampleRate, int maxBlock,
               const std::map<std::string, float>& controls, std::string& error);
    ~Lv2Plugin();

    Lv2Plugin (const Lv2Plugin&) = delete;
    Lv2Plugin& operator= (const Lv2Plugin&) = delete;

    bool isLoaded() const { return instance != nullptr; }
    int numInputs() const { return (int) inputPorts.size(); }
    int numOutputs() const { return (int) outputPorts.size(); }

    /** Runs one block: `inputs` and `outputs` hold numInputs() and numOutputs() channels. */
    void process (const float* const* inputs, float* const* outputs, int numSamples);

private:
    struct Host; // the world, the URID map and the features a host offers
    std::unique_ptr<Host> host;
    struct LilvInstanceImpl* instance = nullptr;
    std::vector<float> controlValues;
    std::vector<uint32_t> inputPorts, outputPorts, atomOutputs;
    std::vector<std::vector<uint64_t>> atomBuffers; // 8-byte aligned, as atoms must be
    uint32_t chunkType = 0;
};
