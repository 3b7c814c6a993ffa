// The LV2 editor's binary: the only thing it exports is `lv2ui_descriptor`, and what that returns
// is the editor the framework builds into the plug-in's binary. The plug-in's binary lies beside
// this one in the bundle; it is opened from there, which gives the copy the host has already
// loaded for the plug-in (the editor reaches that plug-in instance directly), and asked for the
// editor's descriptor through the plug-in descriptor's extension data.

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <dlfcn.h>

#include <cstdio>
#include <string>

namespace
{
// The plug-in's binary, held open while this one is loaded: the descriptor lives in it.
class PluginBinary
{
public:
    PluginBinary()
    {
        Dl_info self{};
        if (dladdr (reinterpret_cast<const void*> (&lv2ui_descriptor), &self) == 0 ||
            self.dli_fname == nullptr)
        {
            std::fprintf (stderr, "Quenby LV2 editor: cannot tell which file it was loaded from\n");
            return;
        }
        std::string path = self.dli_fname;
        path.erase (path.find_last_of ('/') + 1);
        path += QUENBY_LV2_PLUGIN_BINARY;

        handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
        {
            std::fprintf (stderr, "Quenby LV2 editor: %s\n", dlerror());
            return;
        }
        const auto entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (handle, "lv2_descriptor"));
        const auto* plugin = entry != nullptr ? entry (0) : nullptr;
        if (plugin != nullptr && plugin->extension_data != nullptr)
            editor = static_cast<const LV2UI_Descriptor*> (
                plugin->extension_data (QUENBY_LV2_EDITOR_DESCRIPTOR_URI));
        if (editor == nullptr)
            std::fprintf (stderr, "Quenby LV2 editor: %s offers no editor\n", path.c_str());
    }

    ~PluginBinary()
    {
        if (handle != nullptr)
            dlclose (handle);
    }

    PluginBinary (const PluginBinary&) = delete;
    PluginBinary& operator= (const PluginBinary&) = delete;

    const LV2UI_Descriptor* editor = nullptr;

private:
    void* handle = nullptr;
};
} // namespace

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;
    static const PluginBinary plugin;
    return plugin.editor;
}
