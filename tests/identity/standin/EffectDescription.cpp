/*
 * Describes the plug-in to a host's collection by questioning a processor instance and passing the
 * answers to descriptors the host supplies. Control runs from getEffectDescriptions through
 * describePlugIn, which handles what the whole effect shares, to describeComponent, called once
 * per accepted pair of main stem formats. One FirstError passes through all three, so a failed
 * call is remembered while later steps still run. The effect is added to the collection only after
 * its descriptor has been filled.
 */
#include "EffectDescription.h"

#include "EffectGui.h"
#include "EffectParameters.h"
#include "PlugInFactory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace aaxstandin
{
namespace
{
/** Keeps the first failure of a sequence of host calls. */
struct FirstError
{
    Result result = AAX_SUCCESS;

    // Answers for this call alone, while `result` holds the earliest failure. After success, -6
    // and -1 the answers are true, false and false, and `result` stays -6.
    bool operator() (Result r) noexcept
    {
        if (result == AAX_SUCCESS)
            result = r;

        return r == AAX_SUCCESS;
    }
};

// Selects the parameters that report levels back to the host, by JUCE's meter categories.
// Parameters in other categories get no meter ID.
bool isMeter (const juce::AudioProcessorParameter& parameter)
{
    const auto category = parameter.getCategory();
    return category == juce::AudioProcessorParameter::inputMeter ||
           category == juce::AudioProcessorParameter::outputMeter ||
           category == juce::AudioProcessorParameter::compressorLimiterGainReductionMeter ||
           category == juce::AudioProcessorParameter::expanderGateGainReductionMeter ||
           category == juce::AudioProcessorParameter::analysisMeter ||
           category == juce::AudioProcessorParameter::otherMeter;
}

void describeComponent (ComponentDescriptor& component, const juce::AudioProcessor& plugin,
                        const juce::AudioProcessor::BusesLayout& layout, StemFormat input, StemFormat output,
                        const std::vector<TypeId>& meterIds, FirstError& check)
{
    auto* properties = component.newPropertyMap();

    // Without a property map there is nothing to describe the component with, so the error is
    // recorded and the nodes are left out too.
    if (! check (properties != nullptr ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT))
        return;

    const auto mainInput = layout.getMainInputChannelSet();
    const auto mainOutput = layout.getMainOutputChannelSet();

    check (properties->addProperty (AAX_eProperty_ManufacturerID, JucePlugin_AAXManufacturerCode));
    check (properties->addProperty (AAX_eProperty_ProductID, JucePlugin_AAXProductId));
    // The build setting says "disable" and the property says "can", so the value is inverted: a
    // setting of 0 gives 1.
    check (properties->addProperty (AAX_eProperty_CanBypass, JucePlugin_AAXDisableBypass ? 0 : 1));
    check (properties->addProperty (AAX_eProperty_InputStemFormat, (int32_t) input));
    check (properties->addProperty (AAX_eProperty_OutputStemFormat, (int32_t) output));

    // The plug-in draws its own editor rather than the host's generic controls.
    check (properties->addProperty (AAX_eProperty_UsesClientGUI, 0));

    // Derived from the main formats, so that hosts keep finding saved instances by these IDs.
    check (properties->addProperty (AAX_eProperty_PlugInID_Native,
                                    plugin.getAAXPluginIDForMainBusConfig (mainInput, mainOutput, false)));
#if ! JucePlugin_AAXDisableAudioSuite
    check (properties->addProperty (AAX_eProperty_PlugInID_AudioSuite,
                                    plugin.getAAXPluginIDForMainBusConfig (mainInput, mainOutput, true)));
#endif
    check (properties->addProperty (AAX_eProperty_Constraint_MultiMonoSupport,
                                    JucePlugin_AAXDisableMultiMono ? 0 : 1));
    check (properties->addProperty (AAX_eProperty_ObservesTransportState, 1));

    // Only a mono second input bus counts as a side chain. With a missing, disabled or wider bus,
    // neither the input nor its property is added, so the two stay in step.
    if (layout.getChannelSet (true, 1) == juce::AudioChannelSet::mono())
    {
        check (component.addSideChainIn());
        check (properties->addProperty (AAX_eProperty_SupportsSideChainInput, 1));
    }

    // Starts at 1 because bus 0 is the main output, already covered by the output stem format. A
    // bus with no matching stem format is left out.
    for (int bus = 1; bus < layout.outputBuses.size(); ++bus)
    {
        const auto format = stemFormatFor (layout.getChannelSet (false, bus));

        if (format != StemFormat::None)
            check (component.addAuxOutputStem (format, plugin.getBus (false, bus)->getName().toRawUTF8()));
    }

#if JucePlugin_WantsMidiInput || JucePlugin_IsMidiEffect
    check (component.addMidiNode (AAX_eMIDINodeType_LocalInput, JucePlugin_Name));
#endif
#if JucePlugin_ProducesMidiOutput || JucePlugin_IsSynth || JucePlugin_IsMidiEffect
    check (component.addMidiNode (AAX_eMIDINodeType_LocalOutput, JucePlugin_Name " Out"));
#endif

    if (! meterIds.empty())
        check (component.addMeters (meterIds.data(), (int) meterIds.size()));

    // Comes last because the side-chain step may still add to the same property map.
    check (component.addProcessProc (properties));
}

void describePlugIn (EffectDescriptor& descriptor, FirstError& check)
{
    const auto plugin = createPlugInProcessor();

    // The main name goes in front before duplicates are removed, so it stays first and an
    // alternate spelled the same disappears. The comparison is case-sensitive, so "ABC" and "Abc"
    // both remain.
    auto names = plugin->getAlternateDisplayNames();
    names.insert (0, JucePlugin_Name);
    names.removeDuplicates (false);

    for (auto& name : names)
        check (descriptor.addName (name.toRawUTF8()));

    check (descriptor.addCategory (JucePlugin_AAXCategory));

    std::vector<TypeId> meterIds;

    for (auto* parameter : plugin->getParameters())
    {
        if (isMeter (*parameter))
        {
            // IDs count up from 'Metr' in parameter order, so the second meter is 'Mets'.
            // Reordering the meter parameters therefore changes which ID each one has.
            meterIds.push_back (fourCharCode ("Metr") + (TypeId) meterIds.size());
            check (descriptor.addMeterDescription (meterIds.back(), parameter->getName (1024).toRawUTF8()));
        }
    }

#ifdef JucePlugin_AAXPageTableFile
    check (descriptor.addResourceInfo (AAX_eResourceType_PageTable, JucePlugin_AAXPageTableFile));
#endif

    // The cast drops the function's type, so the ID passed beside it must name the matching kind;
    // the host relies on it to cast back before calling.
    check (descriptor.addProcPtr (reinterpret_cast<ProcPtr> (&EffectGui::create), createEffectGuiProc));
    check (descriptor.addProcPtr (reinterpret_cast<ProcPtr> (&EffectParameters::create),
                                  createEffectParametersProc));

    // One component for every pair of stem formats the processor accepts as it stands.
    const auto hasInputs = plugin->getBusCount (true) > 0;
    const auto hasOutputs = plugin->getBusCount (false) > 0;
    const auto& formats = describedStemFormats();

    // A side without buses still needs one pass, with StemFormat::None, or the other side's
    // formats would never be tried. An effect with no inputs and n output formats thus tries n
    // pairs.
    for (size_t i = 0; i < (hasInputs ? formats.size() : 1); ++i)
    {
        const auto input = hasInputs ? formats[i] : StemFormat::None;

        for (size_t o = 0; o < (hasOutputs ? formats.size() : 1); ++o)
        {
            const auto output = hasOutputs ? formats[o] : StemFormat::None;
            const auto layout = layoutForMainBuses (*plugin, channelSetFor (input), channelSetFor (output));

            // The processor doesn't accept this pair, which is an expected outcome and not
            // recorded as an error.
            if (! layout.has_value())
                continue;

            auto* component = descriptor.newComponentDescriptor();

            // A missing component is recorded as an error, but the remaining pairs are still
            // tried.
            if (! check (component != nullptr ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT))
                continue;

            describeComponent (*component, *plugin, *layout, input, output, meterIds, check);
            check (descriptor.addComponent (component));
        }
    }
}
} // namespace

Result getEffectDescriptions (Collection* collection)
{
    if (collection == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    // Starts JUCE before the processor is created and, as a local of this function, keeps it
    // running until the description is finished.
    const juce::ScopedJuceInitialiser_GUI libraryInitialiser;

    auto* descriptor = collection->newDescriptor();

    if (descriptor == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    FirstError check;
    describePlugIn (*descriptor, check);

    // Reached even when describing failed, so the collection still receives the effect and package
    // details, and the error is reported through the return value.
    check (collection->addEffect (JUCE_STRINGIFY (JucePlugin_AAXIdentifier), descriptor));
    check (collection->setManufacturerName (JucePlugin_Manufacturer));
    check (collection->addPackageName (JucePlugin_Desc));
    check (collection->addPackageName (JucePlugin_Name));
    check (collection->setPackageVersion (JucePlugin_VersionCode));

    // Gives the earliest failure, which later ones can't replace, or AAX_SUCCESS if there was
    // none.
    return check.result;
}
} // namespace aaxstandin
