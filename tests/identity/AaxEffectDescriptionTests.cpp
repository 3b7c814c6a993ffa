/*
 * Checks what the AAX library tells a host about itself, with a RecordingCollection standing in
 * for the host. Apart from the stem format test, which needs no host, each test passes one to
 * getEffectDescriptions and compares what was recorded with the full expected description, so
 * additions fail as well as omissions. The last test goes on to create an instance and a window
 * through the recorded procedures, which is why describing has to come first.
 */
#include "EffectDescription.h"
#include "EffectGui.h"
#include "EffectParameters.h"
#include "RecordingCollection.h"

#include <gtest/gtest.h>

using namespace aaxstandin;

namespace
{
// Holds only what differs between the two components; the values they share are written out in
// expectedProperties.
struct ExpectedComponent
{
    StemFormat input, output;
    TypeId nativeId, audioSuiteId;
};

// Builds the complete property map of one component. It is compared as a whole, so a missing
// property, an extra one or a changed value each fails the test.
std::map<Property, int32_t> expectedProperties (const ExpectedComponent& c)
{
    return {
        { AAX_eProperty_ManufacturerID, (int32_t) fourCharCode ("Trnw") },
        { AAX_eProperty_ProductID, (int32_t) fourCharCode ("Qnby") },
        { AAX_eProperty_CanBypass, 1 },
        { AAX_eProperty_InputStemFormat, (int32_t) c.input },
        { AAX_eProperty_OutputStemFormat, (int32_t) c.output },
        { AAX_eProperty_UsesClientGUI, 0 },
        { AAX_eProperty_PlugInID_Native, (int32_t) c.nativeId },
        { AAX_eProperty_PlugInID_AudioSuite, (int32_t) c.audioSuiteId },
        { AAX_eProperty_Constraint_MultiMonoSupport, 1 },
        { AAX_eProperty_ObservesTransportState, 1 },
    };
}
} // namespace

TEST (AaxEffectDescription, DescribesOneEffectUnderTheMakersReversedDomainWithItsPackage)
{
    RecordingCollection host;
    ASSERT_EQ (getEffectDescriptions (&host), AAX_SUCCESS);

    // An ASSERT, because front() on an empty list would be undefined.
    ASSERT_EQ (host.effects.size(), 1u);
    const auto& effect = host.effects.front();

    EXPECT_EQ (effect.identifier, "com.tarnwicksound.quenby");
    EXPECT_EQ (effect.names, std::vector<std::string>{ "Quenby" });
    EXPECT_EQ (effect.categories, std::vector<uint32_t>{ AAX_ePlugInCategory_Modulation });
    EXPECT_TRUE (effect.meters.empty());

    const std::vector<std::pair<ResourceType, std::string>> resources{ { AAX_eResourceType_PageTable,
                                                                         "QuenbyPageTables.xml" } };
    EXPECT_EQ (effect.resources, resources);

    // The size together with the two counts below means these two procedures and no others.
    EXPECT_EQ (effect.procedures.size(), 2u);
    EXPECT_EQ (effect.procedures.count (createEffectGuiProc), 1u);
    EXPECT_EQ (effect.procedures.count (createEffectParametersProc), 1u);

    EXPECT_EQ (host.manufacturerName, "Tarnwick Sound");
    EXPECT_EQ (host.packageNames, (std::vector<std::string>{ "A one-knob chorus pedal. Free.", "Quenby" }));
    EXPECT_EQ (host.packageVersionsSet, 1);
    // One byte each for minor and micro below the major number: 0.1.0 gives 0 + 256 + 0 = 256.
    EXPECT_EQ (host.packageVersion, 0u * 65536u + 1u * 256u + 0u); // 0.1.0
}

TEST (AaxEffectDescription, ListsExactlyAMonoAndAStereoComponentWithEveryProperty)
{
    RecordingCollection host;
    ASSERT_EQ (getEffectDescriptions (&host), AAX_SUCCESS);
    ASSERT_EQ (host.effects.size(), 1u);
    const auto& components = host.effects.front().components;

    // No surround, no mono-to-stereo, no side-chain configuration: only the two the processor takes.
    const ExpectedComponent expected[] = {
        { StemFormat::Mono, StemFormat::Mono, fourCharCode ("jcbb"), fourCharCode ("jybb") },
        { StemFormat::Stereo, StemFormat::Stereo, fourCharCode ("jccc"), fourCharCode ("jycc") },
    };
    // Must stop the test on a mismatch, since the loop below indexes expected by the number of
    // recorded components.
    ASSERT_EQ (components.size(), std::size (expected));

    for (size_t i = 0; i < components.size(); ++i)
    {
        SCOPED_TRACE ("component " + std::to_string (i));
        const auto& component = components[i];

        EXPECT_EQ (component.properties, expectedProperties (expected[i]));
        // A map keeps one value per key, so a property added twice would not show in the
        // comparison above.
        EXPECT_EQ (component.duplicateProperties, 0);
        EXPECT_EQ (component.processProcs, 1);
        EXPECT_EQ (component.sideChainInputs, 0);
        EXPECT_TRUE (component.auxOutputStems.empty());
        EXPECT_TRUE (component.midiNodes.empty());
        EXPECT_EQ (component.numMeters, 0);
    }
}

TEST (AaxEffectDescription, TheStemFormatsTriedAreThirtyFourDistinctLayoutsMonoAndStereoFirst)
{
    const auto& formats = describedStemFormats();
    ASSERT_EQ (formats.size(), 34u);
    EXPECT_EQ (formats[0], StemFormat::Mono);
    EXPECT_EQ (formats[1], StemFormat::Stereo);

    for (size_t i = 0; i < formats.size(); ++i)
    {
        const auto set = channelSetFor (formats[i]);
        EXPECT_FALSE (set.isDisabled()) << i;
        // The way back can return one format per layout, so if two formats shared a layout, one of
        // them would fail here.
        EXPECT_EQ (stemFormatFor (set), formats[i]) << i; // also: no two formats share a layout
    }
}

TEST (AaxEffectDescription, FailsWithTheHostsResultCodeWhenTheHostGivesNothingOrRefuses)
{
    struct Case
    {
        const char* name;
        bool withCollection, givesDescriptors;
        Result addEffectResult, expected;
    };
    const Case cases[] = {
        { "no collection", false, true, AAX_SUCCESS, AAX_ERROR_NULL_OBJECT },
        { "no descriptor", true, false, AAX_SUCCESS, AAX_ERROR_NULL_OBJECT },
        { "effect refused", true, true, AAX_ERROR_INVALID_ARGUMENT, AAX_ERROR_INVALID_ARGUMENT },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RecordingCollection host;
        host.givesDescriptors = c.givesDescriptors;
        host.addEffectResult = c.addEffectResult;

        EXPECT_EQ (getEffectDescriptions (c.withCollection ? &host : nullptr), c.expected);
        // A refused effect must not be left half registered, whatever the reason for the failure.
        EXPECT_TRUE (host.effects.empty());

        if (! c.givesDescriptors)
        {
            EXPECT_EQ (host.packageVersionsSet, 0);
        }
    }
}

TEST (AaxEffectDescription, TheCreationProceduresMakeAnInstanceAndAWindowShowingItsEditor)
{
    RecordingCollection host;
    ASSERT_EQ (getEffectDescriptions (&host), AAX_SUCCESS);
    ASSERT_EQ (host.effects.size(), 1u);

    const auto instance = host.instantiate();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getProcessor().getName(), "Quenby");
    EXPECT_EQ (instance->getProcessor().wrapperType, juce::AudioProcessor::wrapperType_AAX);

    // The procedures are recorded under a common pointer type, so this one is cast back to its
    // real signature before the call.
    const auto createGui =
        reinterpret_cast<CreateEffectGui> (host.effects.front().procedures.at (createEffectGuiProc));
    // The window is declared after the instance and so is destroyed before it.
    const std::unique_ptr<EffectGui> gui (createGui());
    ASSERT_NE (gui, nullptr);

    gui->setEffect (instance.get());
    ASSERT_NE (gui->getEditor(), nullptr);
    EXPECT_EQ (instance->getProcessor().getActiveEditor(), gui->getEditor());

    // Detaching must delete the editor, not just hide it: JUCE expects an editor to be gone before
    // its processor is.
    gui->setEffect (nullptr);
    EXPECT_EQ (instance->getProcessor().getActiveEditor(), nullptr);
}
