// The LV2 binary's entry point. The framework builds the plug-in and its editor into this one binary,
// and hosts and validators expect the editor's descriptor from a binary of its own, which exports
// nothing else. So the framework's two entry points are kept inside (its `lv2_descriptor` is
// compiled under another name, its `lv2ui_descriptor` is not exported), and the plug-in's
// descriptor given out here is the framework's with one more piece of extension data: the editor's
// descriptor, which the editor's binary (lv2_ui/) asks for and hands to the host. Every other
// extension data query, the framework's own metadata writer's included, goes to the framework.

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <cstring>

extern "C" const LV2_Descriptor* QUENBY_FRAMEWORK_LV2_DESCRIPTOR (uint32_t index);

namespace
{
const void* extensionData (const char* uri)
{
    if (std::strcmp (uri, QUENBY_LV2_EDITOR_DESCRIPTOR_URI) == 0)
        return lv2ui_descriptor (0);
    return QUENBY_FRAMEWORK_LV2_DESCRIPTOR (0)->extension_data (uri);
}
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    const auto* framework = QUENBY_FRAMEWORK_LV2_DESCRIPTOR (index);
    if (framework == nullptr || index != 0)
        return framework;

    static const LV2_Descriptor descriptor = [framework]
    {
        auto copy = *framework;
        copy.extension_data = extensionData;
        return copy;
    }();
    return &descriptor;
}
