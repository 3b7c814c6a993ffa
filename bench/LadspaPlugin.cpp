/*
 * Loads one LADSPA plug-in from a shared library and runs it block by block. The constructor finds
 * the descriptor by label, settles the control values, then instantiates, connects and activates.
 * A failure on the way sets `error` and returns early, so `error` must be checked before `process`
 * is called, which uses the handle unconditionally.
 */
#include "LadspaPlugin.h"

#include <dlfcn.h>

LadspaPlugin::LadspaPlugin (const std::string& path, const std::string& label, double sampleRate, int,
                            const std::map<std::string, float>& controls, std::string& error)
{
    library = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        error = "cannot load " + path;
        return;
    }

    const auto find = reinterpret_cast<LADSPA_Descriptor_Function> (dlsym (library, "ladspa_descriptor"));
    // Ends on the matching descriptor, or on null once the library's list runs out.
    for (unsigned long i = 0; find != nullptr && (descriptor = find (i)) != nullptr; ++i)
        if (label == descriptor->Label)
            break;

    if (descriptor == nullptr)
    {
        error = path + " has no plug-in labelled " + label;
        return;
    }

    // Sized once, before connecting: the plug-in keeps pointers to these elements, so a later
    // resize would leave them dangling.
    controlValues.resize (descriptor->PortCount);
    // Each name found among the ports is struck off this copy; whatever remains matches no control
    // port.
    auto unset = controls;
    for (unsigned long port = 0; port < descriptor->PortCount; ++port)
    {
        const auto kind = descriptor->PortDescriptors[port];
        const auto& hint = descriptor->PortRangeHints[port];

        if (LADSPA_IS_PORT_AUDIO (kind))
        {
            (LADSPA_IS_PORT_INPUT (kind) ? inputPorts : outputPorts).push_back (port);
            continue;
        }

        // Controls nobody names start at their lower bound (or 0); output controls are just read.
        auto value = LADSPA_IS_HINT_BOUNDED_BELOW (hint.HintDescriptor) ? hint.LowerBound : 0.0f;
        const auto named = unset.find (descriptor->PortNames[port]);
        if (named != unset.end())
        {
            value = named->second;
            unset.erase (named);
        }
        controlValues[port] = value;
    }

    if (! unset.empty())
    {
        error = label + " has no control called " + unset.begin()->first;
        return;
    }

    handle = descriptor->instantiate (descriptor, (unsigned long) sampleRate);
    if (handle == nullptr)
    {
        error = label + " refused to instantiate";
        return;
    }

    for (unsigned long port = 0; port < descriptor->PortCount; ++port)
        if (LADSPA_IS_PORT_CONTROL (descriptor->PortDescriptors[port]))
            descriptor->connect_port (handle, port, &controlValues[port]);

    if (descriptor->activate != nullptr)
        descriptor->activate (handle);
}

LadspaPlugin::~LadspaPlugin()
{
    if (handle != nullptr)
    {
        if (descriptor->deactivate != nullptr)
            descriptor->deactivate (handle);
        descriptor->cleanup (handle);
    }
    // Last, because the descriptor and its functions live inside the library.
    if (library != nullptr)
        dlclose (library);
}

void LadspaPlugin::process (const float* const* inputs, float* const* outputs, int numSamples)
{
    // Buffers may change between blocks, so audio ports are reconnected every time. Channels
    // follow port order: with audio inputs at ports 1 and 3, `inputs[1]` goes to port 3.
    for (std::size_t i = 0; i < inputPorts.size(); ++i)
        descriptor->connect_port (handle, inputPorts[i], const_cast<float*> (inputs[i]));
    for (std::size_t i = 0; i < outputPorts.size(); ++i)
        descriptor->connect_port (handle, outputPorts[i], outputs[i]);
    descriptor->run (handle, (unsigned long) numSamples);
}
