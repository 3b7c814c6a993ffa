/*
 * Runs an installed LV2 plug-in as a small host would, looking it up by URI in the lilv world. The
 * constructor sorts the ports into audio, atom and control, settles the control values, then
 * instantiates, connects and activates. Any failure on the way fills `error` and returns with
 * `instance` still null. `process` hands the caller's audio buffers to the plug-in, resets the
 * event outputs and runs one block. The plug-in keeps raw pointers into `controlValues`,
 * `atomBuffers` and `Host`, so none of them may move or be resized while the instance exists.
 */
#include "Lv2Plugin.h"

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>

// What the plug-in is given at instantiation, and the world its description comes from. The
// features hold `this` and the addresses of sibling members, so a Host has to stay where it was
// built; the plug-in object owns it through a pointer.
struct Lv2Plugin::Host
{
    LilvWorld* world = lilv_world_new();
    std::vector<std::string> uris;
    LV2_URID_Map map{ this, [] (LV2_URID_Map_Handle self, const char* uri)
                      { return static_cast<Host*> (self)->urid (uri); } };
    LV2_URID_Unmap unmap{ this, [] (LV2_URID_Unmap_Handle self, LV2_URID id)
                          {
                              // An id is its index in `uris` plus one, so 0 and ids not yet handed
                              // out give null.
                              auto& all = static_cast<Host*> (self)->uris;
                              return id >= 1 && id <= all.size() ? all[id - 1].c_str() : nullptr;
                          } };
    LV2_Feature mapFeature{ LV2_URID__map, &map };
    LV2_Feature unmapFeature{ LV2_URID__unmap, &unmap };
    // The largest block, as hosts tell it (some plug-ins refuse to start without it).
    int32_t maxBlock = 0;
    // The second entry stays zeroed and ends the list, as the null pointer ends `features`.
    LV2_Options_Option options[2] = {};
    LV2_Feature optionsFeature{ LV2_OPTIONS__options, options };
    LV2_Feature boundedBlocksFeature{ LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[5] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedBlocksFeature,
                                       nullptr };

    Host() { lilv_world_load_all (world); }
    ~Host() { lilv_world_free (world); }

    // Returns the same id for the same URI each time, appending unknown ones: the first URI gets
    // 1, the second 2. Zero is never handed out, since LV2 reserves it for "no URID".
    LV2_URID urid (const char* uri)
    {
        for (std::size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) i + 1;
        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }
};

Lv2Plugin::Lv2Plugin (const std::string& uri, double sampleRate, int maxBlock,
                      const std::map<std::string, float>& controls, std::string& error)
    : host (std::make_unique<Host>())
{
    host->maxBlock = maxBlock;
    // The option carries a pointer to `maxBlock`, not its value, which is why the number lives in
    // Host and is set before instantiation.
    host->options[0] = { LV2_OPTIONS_INSTANCE,
                         0,
                         host->urid (LV2_BUF_SIZE__maxBlockLength),
                         sizeof (int32_t),
                         host->urid (LV2_ATOM__Int),
                         &host->maxBlock };

    auto* world = host->world;
    auto* uriNode = lilv_new_uri (world, uri.c_str());
    const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode);
    lilv_node_free (uriNode);
    if (plugin == nullptr)
    {
        error = "no installed LV2 plug-in " + uri;
        return;
    }

    auto* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
    auto* controlClass = lilv_new_uri (world, LV2_CORE__ControlPort);
    auto* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
    auto* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);

    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<float> defaults (numPorts, 0.0f), minima (numPorts, 0.0f);
    lilv_plugin_get_port_ranges_float (plugin, minima.data(), nullptr, defaults.data());
    controlValues.assign (numPorts, 0.0f);

    struct AtomPort
    {
        uint32_t index;
        bool input;
    };
    std::vector<AtomPort> atoms;
    // Names are struck off this copy as ports claim them; whatever remains matches no control port
    // and fails the load.
    auto unset = controls;

    for (uint32_t i = 0; i < numPorts; ++i)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, i);
        const auto input = lilv_port_is_a (plugin, port, inputClass);
        const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));

        if (lilv_port_is_a (plugin, port, audioClass))
            (input ? inputPorts : outputPorts).push_back (i);
        else if (lilv_port_is_a (plugin, port, atomClass))
            atoms.push_back ({ i, input });
        else if (lilv_port_is_a (plugin, port, controlClass))
        {
            // Lilv reports a missing default or minimum as NaN. With no default and a minimum of
            // 0.5 the control starts at 0.5; with neither, at 0.
            controlValues[i] =
                std::isnan (defaults[i]) ? (std::isnan (minima[i]) ? 0.0f : minima[i]) : defaults[i];
            const auto named = unset.find (symbol);
            if (named != unset.end())
            {
                controlValues[i] = named->second;
                unset.erase (named);
            }
        }
    }

    lilv_node_free (audioClass);
    lilv_node_free (controlClass);
    lilv_node_free (atomClass);
    lilv_node_free (inputClass);

    if (! unset.empty())
    {
        error = uri + " has no control port " + unset.begin()->first;
        return;
    }

    instance = lilv_plugin_instantiate (plugin, sampleRate, host->features);
    if (instance == nullptr)
    {
        error = uri + " refused to instantiate";
        return;
    }

    // Every port first points at its own float, so none is left unconnected; atom ports are
    // redirected below and audio ports on each `process` call.
    for (uint32_t i = 0; i < numPorts; ++i)
        lilv_instance_connect_port (instance, i, &controlValues[i]);

    // Event ports get an empty sequence in, and room for one out.
    chunkType = host->urid (LV2_ATOM__Chunk);
    const auto sequenceType = host->urid (LV2_ATOM__Sequence);
    // 64-bit elements give the 8-byte alignment atoms need; 1024 of them make 8192 bytes per port.
    atomBuffers.resize (atoms.size(), std::vector<uint64_t> (1024));
    for (std::size_t a = 0; a < atoms.size(); ++a)
    {
        auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (atomBuffers[a].data());
        sequence->atom.type = sequenceType;
        // A size covering the body header alone means a sequence without events.
        sequence->atom.size = sizeof (LV2_Atom_Sequence_Body);
        sequence->body.unit = 0;
        sequence->body.pad = 0;
        if (! atoms[a].input)
            atomOutputs.push_back ((uint32_t) a);
        lilv_instance_connect_port (instance, atoms[a].index, sequence);
    }

    lilv_instance_activate (instance);
}

Lv2Plugin::~Lv2Plugin()
{
    // Reaching a non-null instance means it was also activated, so both calls are due. They run
    // before the members are destroyed, while `host` still exists.
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
}

// Needs a successfully loaded plug-in, and `numSamples` no larger than the `maxBlock` promised at
// construction.
void Lv2Plugin::process (const float* const* inputs, float* const* outputs, int numSamples)
{
    for (std::size_t i = 0; i < inputPorts.size(); ++i)
        lilv_instance_connect_port (instance, inputPorts[i], const_cast<float*> (inputs[i]));
    for (std::size_t i = 0; i < outputPorts.size(); ++i)
        lilv_instance_connect_port (instance, outputPorts[i], outputs[i]);

    // The plug-in overwrites this header with what it wrote, so the capacity is announced afresh
    // before each run: 8192 bytes less the 8-byte atom header, 8184.
    for (const auto a : atomOutputs)
    {
        auto* atom = reinterpret_cast<LV2_Atom*> (atomBuffers[a].data());
        atom->type = chunkType;
        atom->size = (uint32_t) (atomBuffers[a].size() * sizeof (uint64_t) - sizeof (LV2_Atom));
    }

    lilv_instance_run (instance, (uint32_t) numSamples);
}
