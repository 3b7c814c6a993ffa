#pragma once

#include "Collection.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

/** A host that records everything a plug-in describes into it, for tests to read back. */
class RecordingCollection : public aaxstandin::Collection
{
public:
    struct Component
    {
        std::map<aaxstandin::Property, int32_t> properties;
        int duplicateProperties = 0;
        int sideChainInputs = 0;
        std::vector<aaxstandin::StemFormat> auxOutputStems;
        std::vector<aaxstandin::MidiNodeType> midiNodes;
        int numMeters = 0;
        int processProcs = 0;
    };

    struct Effect
    {
        std::string identifier;
        std::vector<std::string> names;
        std::vector<uint32_t> categories;
        std::vector<std::pair<aaxstandin::ResourceType, std::string>> resources;
        std::vector<aaxstandin::TypeId> meters;
        std::map<aaxstandin::ProcPtrId, aaxstandin::ProcPtr> procedures;
        std::vector<Component> components;
    };

    RecordingCollection();
    ~RecordingCollection() override;

    aaxstandin::EffectDescriptor* newDescriptor() override;
    aaxstandin::Result addEffect (const char* effectIdentifier,
                                  aaxstandin::EffectDescriptor* descriptor) override;
    aaxstandin::Result setManufacturerName (const char* name) override;
    aaxstandin::Result addPackageName (const char* name) override;
    aaxstandin::Result setPackageVersion (uint32_t version) override;

    /** An instance made through the first effect's parameter-creation procedure, as a host makes
        one; null when none was described. */
    std::unique_ptr<aaxstandin::EffectParameters> instantiate() const;

    // What a test can change about this host.
    bool givesDescriptors = true;
    aaxstandin::Result addEffectResult = aaxstandin::AAX_SUCCESS;

    // What the plug-in described.
    std::vector<Effect> effects;
    std::string manufacturerName;
    std::vector<std::string> packageNames;
    uint32_t packageVersion = 0;
    int packageVersionsSet = 0;

private:
    class Descriptor;
    std::vector<std::unique_ptr<Descriptor>> descriptors;

    JUCE_DECLARE_NON_COPYABLE (RecordingCollection)
};
