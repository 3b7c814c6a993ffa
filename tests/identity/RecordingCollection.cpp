/*
 * Plays the host's side of the AAX description calls and stores what it receives for tests to
 * read. A collection hands out descriptors, a descriptor components and a component property maps;
 * each keeps ownership of what it made, and callers get plain pointers. Records are copied upwards
 * when an object is added to the one above it, so it has to be filled first, and later changes do
 * not reach the copy.
 */
#include "RecordingCollection.h"

#include "EffectParameters.h"

using namespace aaxstandin;

namespace
{
class RecordingPropertyMap : public PropertyMap
{
public:
    Result addProperty (Property property, int32_t value) override
    {
        // emplace leaves an existing entry alone, so the first value wins: adding 1 and then 0 for
        // one property keeps 1 and raises duplicates to 1.
        if (! values.emplace (property, value).second)
            ++duplicates;

        return AAX_SUCCESS;
    }

    std::map<Property, int32_t> values;
    int duplicates = 0;
};

class RecordingComponent : public ComponentDescriptor
{
public:
    PropertyMap* newPropertyMap() override
    {
        maps.push_back (std::make_unique<RecordingPropertyMap>());
        // The pointer stays valid when the vector grows, because only the unique_ptrs move and not
        // the maps they own.
        return maps.back().get();
    }

    Result addSideChainIn() override
    {
        ++record.sideChainInputs;
        return AAX_SUCCESS;
    }

    Result addAuxOutputStem (StemFormat format, const char*) override
    {
        record.auxOutputStems.push_back (format);
        return AAX_SUCCESS;
    }

    Result addMidiNode (MidiNodeType type, const char*) override
    {
        record.midiNodes.push_back (type);
        return AAX_SUCCESS;
    }

    Result addMeters (const TypeId*, int numMeters) override
    {
        // Adds up over several calls, so the record holds the total number of meters.
        record.numMeters += numMeters;
        return AAX_SUCCESS;
    }

    Result addProcessProc (PropertyMap* properties) override
    {
        // Accepts a map by its address, and only one this component made; a null or foreign
        // pointer falls through to the error.
        for (auto& map : maps)
        {
            if (map.get() == properties)
            {
                // The properties count as they stand when the process procedure is declared.
                record.properties = map->values;
                // A second process procedure would replace the properties and duplicates of the
                // first, while processProcs goes on counting.
                record.duplicateProperties = map->duplicates;
                ++record.processProcs;
                return AAX_SUCCESS;
            }
        }

        return AAX_ERROR_NULL_OBJECT;
    }

    RecordingCollection::Component record;

private:
    std::vector<std::unique_ptr<RecordingPropertyMap>> maps;
};
} // namespace

class RecordingCollection::Descriptor : public EffectDescriptor
{
public:
    Result addName (const char* name) override
    {
        record.names.emplace_back (name);
        return AAX_SUCCESS;
    }

    Result addCategory (uint32_t categoryBits) override
    {
        record.categories.push_back (categoryBits);
        return AAX_SUCCESS;
    }

    Result addResourceInfo (ResourceType type, const char* file) override
    {
        record.resources.emplace_back (type, file);
        return AAX_SUCCESS;
    }

    Result addMeterDescription (TypeId meterId, const char*) override
    {
        record.meters.push_back (meterId);
        return AAX_SUCCESS;
    }

    Result addProcPtr (ProcPtr procedure, ProcPtrId id) override
    {
        // Registering an id again replaces the earlier procedure without any trace in the record.
        record.procedures[id] = procedure;
        return AAX_SUCCESS;
    }

    ComponentDescriptor* newComponentDescriptor() override
    {
        components.push_back (std::make_unique<RecordingComponent>());
        return components.back().get();
    }

    Result addComponent (ComponentDescriptor* component) override
    {
        for (auto& made : components)
        {
            if (made.get() == component)
            {
                // Copies the component as it is now, so a process procedure declared after this
                // call is missing from the effect.
                record.components.push_back (made->record);
                return AAX_SUCCESS;
            }
        }

        return AAX_ERROR_NULL_OBJECT;
    }

    Effect record;

private:
    std::vector<std::unique_ptr<RecordingComponent>> components;
};

// Constructor and destructor are defined here, where Descriptor is a complete type, because
// deleting the owned descriptors needs its full definition.
RecordingCollection::RecordingCollection() = default;
RecordingCollection::~RecordingCollection() = default;

EffectDescriptor* RecordingCollection::newDescriptor()
{
    // Lets a test act as a host that has no descriptor to give.
    if (! givesDescriptors)
        return nullptr;

    descriptors.push_back (std::make_unique<Descriptor>());
    return descriptors.back().get();
}

Result RecordingCollection::addEffect (const char* effectIdentifier, EffectDescriptor* descriptor)
{
    // Refuses before anything is stored, so effects stays empty and the caller gets the code the
    // test chose.
    if (addEffectResult != AAX_SUCCESS)
        return addEffectResult;

    for (auto& made : descriptors)
    {
        if (made.get() == descriptor)
        {
            effects.push_back (made->record);
            // The descriptor never learns its identifier, so it is filled in on the stored copy.
            effects.back().identifier = effectIdentifier;
            return AAX_SUCCESS;
        }
    }

    return AAX_ERROR_NULL_OBJECT;
}

Result RecordingCollection::setManufacturerName (const char* name)
{
    manufacturerName = name;
    return AAX_SUCCESS;
}

Result RecordingCollection::addPackageName (const char* name)
{
    packageNames.emplace_back (name);
    return AAX_SUCCESS;
}

Result RecordingCollection::setPackageVersion (uint32_t version)
{
    packageVersion = version;
    // Counts calls, since the value alone would not show whether the version was set twice or
    // never.
    ++packageVersionsSet;
    return AAX_SUCCESS;
}

std::unique_ptr<EffectParameters> RecordingCollection::instantiate() const
{
    // Returns null when nothing was described, or further down when the effect has no procedure
    // for making parameters, so callers have to check.
    if (effects.empty())
        return {};

    const auto found = effects.front().procedures.find (createEffectParametersProc);

    if (found == effects.front().procedures.end())
        return {};

    // Casts the recorded pointer back to its real signature, calls it and hands ownership of the
    // new instance to the caller.
    return std::unique_ptr<EffectParameters> (reinterpret_cast<CreateEffectParameters> (found->second)());
}
