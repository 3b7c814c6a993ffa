#pragma once

#include <cstdint>

/** A stand-in for the few AAX host and descriptor interfaces that describing, hosting and
    restoring Quenby needs. It lets the tests drive the plug-in the way an AAX host does without the
    AAX SDK, which is not on these machines. Written for these tests only: the names follow the
    AAX vocabulary, the values are this stand-in's own. */
namespace aaxstandin
{
/** A four-character code such as 'Trnw', first character in the most significant byte. */
using TypeId = uint32_t;

constexpr TypeId fourCharCode (const char (&code)[5]) noexcept
{
    return ((TypeId) (unsigned char) code[0] << 24) | ((TypeId) (unsigned char) code[1] << 16) |
           ((TypeId) (unsigned char) code[2] << 8) | (TypeId) (unsigned char) code[3];
}

enum Result : int32_t
{
    AAX_SUCCESS = 0,
    AAX_ERROR_NULL_OBJECT = -1,
    AAX_ERROR_INVALID_CHUNK_ID = -2,
    AAX_ERROR_INVALID_CHUNK_INDEX = -3,
    AAX_ERROR_INVALID_PARAMETER_ID = -4,
    AAX_ERROR_UNIMPLEMENTED = -5,
    AAX_ERROR_INVALID_ARGUMENT = -6
};

/** Component properties that the description sets. */
enum Property : int32_t
{
    AAX_eProperty_ManufacturerID,
    AAX_eProperty_ProductID,
    AAX_eProperty_CanBypass,
    AAX_eProperty_InputStemFormat,
    AAX_eProperty_OutputStemFormat,
    AAX_eProperty_UsesClientGUI,
    AAX_eProperty_PlugInID_Native,
    AAX_eProperty_PlugInID_AudioSuite,
    AAX_eProperty_Constraint_MultiMonoSupport,
    AAX_eProperty_ObservesTransportState,
    AAX_eProperty_SupportsSideChainInput
};

/** Category bits, in the encoding that JUCE's CMake gives JucePlugin_AAXCategory. */
enum PlugInCategory : uint32_t
{
    AAX_ePlugInCategory_None = 0,
    AAX_ePlugInCategory_EQ = 1u << 0,
    AAX_ePlugInCategory_Dynamics = 1u << 1,
    AAX_ePlugInCategory_PitchShift = 1u << 2,
    AAX_ePlugInCategory_Reverb = 1u << 3,
    AAX_ePlugInCategory_Delay = 1u << 4,
    AAX_ePlugInCategory_Modulation = 1u << 5,
    AAX_ePlugInCategory_Harmonic = 1u << 6,
    AAX_ePlugInCategory_NoiseReduction = 1u << 7,
    AAX_ePlugInCategory_Dither = 1u << 8,
    AAX_ePlugInCategory_SoundField = 1u << 9,
    AAX_ePlugInCategory_HWGenerators = 1u << 10,
    AAX_ePlugInCategory_SWGenerators = 1u << 11,
    AAX_ePlugInCategory_WrappedPlugin = 1u << 12,
    AAX_ePlugInCategory_Effect = 1u << 13
};

enum ResourceType : int32_t
{
    AAX_eResourceType_PageTable,
    AAX_eResourceType_PageTableDir
};

enum MidiNodeType : int32_t
{
    AAX_eMIDINodeType_LocalInput,
    AAX_eMIDINodeType_LocalOutput
};

/** What a procedure handed to the host creates. */
enum ProcPtrId : int32_t
{
    createEffectGuiProc,
    createEffectParametersProc
};

/** Procedures cross the interface untyped, as in AAX; the host casts them back by their ProcPtrId. */
using ProcPtr = void (*)();

class EffectGui;
class EffectParameters;
using CreateEffectGui = EffectGui* (*) ();
using CreateEffectParameters = EffectParameters* (*) ();
} // namespace aaxstandin
